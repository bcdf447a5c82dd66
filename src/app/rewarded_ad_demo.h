#pragma once
// A rewarded ad on demand, for automation and for trying the ad SDK on the desktop: the script command
//   ad watch
// runs the same flow as the reward screens on a small scene object of its own ("RewardedAdDemo"): it starts
// the SDK when needed, loads and shows a rewarded video and logs the outcome: "[RewardedAdDemo] reward
// verified" when the ad was watched to the end, the flow's not-verified line otherwise.
namespace qm::app {

// Adds the command to every script runner of this process. Calling it again changes nothing.
void registerRewardedAdDemoCommand();

}  // namespace qm::app
