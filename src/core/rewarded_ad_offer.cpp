/*
 * Keeps one maker function for the whole process and calls it for each offer; while none is set,
 * Make returns null.
 */
#include "core/rewarded_ad_offer.h"

#include <utility>

namespace qm {

namespace {
RewardedAdOffer::Maker& maker() {
  static RewardedAdOffer::Maker instance;
  return instance;
}
}  // namespace

void RewardedAdOffer::SetMaker(Maker m) { maker() = std::move(m); }

std::unique_ptr<RewardedAdOffer> RewardedAdOffer::Make(Component& screen, const std::string& screenName) {
  return maker() ? maker()(screen, screenName) : nullptr;
}

}  // namespace qm
