/*
 * Plugs the rewarded-ad flow into the core offer interface: the registered maker looks up the
 * screen's table entry and wraps a new flow around it, or returns null when there is no usable
 * entry.
 */
#include "rewards/rewarded_ad_offers.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/rewarded_ad_offer.h"
#include "rewards/rewarded_ad_flow.h"

namespace qm::rewards {

namespace {

class FlowOffer : public RewardedAdOffer {
 public:
  FlowOffer(Component& screen, RewardedAdScreenTable table) : flow_(screen, std::move(table)) {}
  // LogArgs stays empty here, so the SDK's started flag is the first value an entry text can name.
  void Play(std::function<void()> grant) override { flow_.Play({{}, std::move(grant)}); }
  void OnScreenDestroyed() override { flow_.OnScreenDestroyed(); }

 private:
  RewardedAdFlow flow_;
};

}  // namespace

void registerRewardedAdOffers() {
  RewardedAdOffer::SetMaker([](Component& screen, const std::string& screenName) -> std::unique_ptr<RewardedAdOffer> {
    std::optional<RewardedAdScreenTable> table = RewardedAdScreenTable::ForScreen(screenName);
    if (!table) return nullptr;  // ForScreen has logged what is missing
    return std::make_unique<FlowOffer>(screen, std::move(*table));
  });
}

}  // namespace qm::rewards
