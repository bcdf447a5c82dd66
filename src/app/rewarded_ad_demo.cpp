/*
 * Runs the reward screens' ad flow from a script command. The first "ad watch" creates a scene
 * object that owns the flow, and later ones find it by name and play through the same flow.
 */
#include "app/rewarded_ad_demo.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/script/script.h"
#include "rewards/rewarded_ad_flow.h"

namespace qm::app {

namespace {

constexpr const char* kDemoScreen = "RewardedAdDemo";

// Owns the flow for as long as its object lives, as a reward screen does.
class RewardedAdDemo : public Component {
 public:
  // Must run before Watch, which uses flow_ without a test; demo() calls it right after adding the
  // component.
  void Setup(rewards::RewardedAdScreenTable table) { flow_ = std::make_unique<rewards::RewardedAdFlow>(*this, std::move(table)); }
  void Watch() {
    flow_->Play({{}, [] { log::info("[RewardedAdDemo] reward verified"); }});
  }
  // Ends the flow when the object is destroyed, without waiting for the component's own
  // destructor, as the flow was built with a reference to this component.
  void onDestroy() override { flow_.reset(); }

 private:
  std::unique_ptr<rewards::RewardedAdFlow> flow_;
};

RewardedAdDemo* demo(std::string& error) {
  // Inactive objects are searched too, so a switched-off demo object is reused and no second one
  // is made.
  if (GameObject* o = GameObject::findIncludingInactive(kDemoScreen))
    if (auto* existing = o->getComponent<RewardedAdDemo>()) return existing;
  // The table is fetched before the object is created, so a missing table leaves nothing behind
  // and the next command tries again.
  std::optional<rewards::RewardedAdScreenTable> table = rewards::RewardedAdScreenTable::ForScreen(kDemoScreen);
  if (!table) return error = std::string("ad: no table for ") + kDemoScreen + " in " +
                             rewards::RewardedAdScreenTable::AssetPath,
               nullptr;
  GameObject* o = GameObject::create(kDemoScreen);
  o->dontDestroyOnLoad();
  auto* d = o->addComponent<RewardedAdDemo>();
  d->Setup(std::move(*table));
  return d;
}

bool adCheck(const std::vector<std::string>& args, std::string& error) {
  return (args.size() == 1 && args[0] == "watch") || (error = "usage: ad watch", false);
}

// Success means that the flow was asked to play; whether the reward was verified shows in the log
// only, not in the command's result.
bool adCommand(const std::vector<std::string>&, std::string& error) {
  RewardedAdDemo* d = demo(error);
  if (!d) return false;
  d->Watch();
  return true;
}

}  // namespace

void registerRewardedAdDemoCommand() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ScriptRunner::addCommand("ad",
                           "ad watch                    start the ad SDK if needed, show a rewarded ad, log the outcome",
                           adCommand, adCheck);
}

}  // namespace qm::app
