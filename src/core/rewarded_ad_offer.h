#pragma once
// The watch-an-ad-for-a-bonus flow as screens below the rewards layer reach it (the focus reward screen):
// the rewards layer registers a maker at start-up, and a screen asks for a flow of its own, kept for the
// screen's life. None when no maker is registered (tests of a single screen) or the screen has no entry in
// the ad screens' table; the screen's watch button then does nothing. Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace qm {

class Component;

class RewardedAdOffer {
 public:
  virtual ~RewardedAdOffer() = default;
  // The watch button: `grant` runs once, when the ad network reports the reward as verified; an ad not
  // watched to the end, a load failure or an SDK that never starts grants nothing.
  virtual void Play(std::function<void()> grant) = 0;
  // The screen is going away: stops a wait for the SDK and destroys a shown ad, so nothing is granted later.
  virtual void OnScreenDestroyed() = 0;

  // `screen` runs the flow's routines and is the screen named `screenName` in the ad screens' table.
  using Maker = std::function<std::unique_ptr<RewardedAdOffer>(Component& screen, const std::string& screenName)>;
  static void SetMaker(Maker maker);
  static std::unique_ptr<RewardedAdOffer> Make(Component& screen, const std::string& screenName);
};

}  // namespace qm
