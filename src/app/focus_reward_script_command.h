#pragma once
// An automation-script command that puts the focus reward screen up as the end of a focus period does,
// for tests of what the reward screen saves and of an app ended while it is up:
//
//   reward show ITEM QUANTITY MINUTES    the reward screen of a finished period of MINUTES (1 to 1440) on
//                                        QUANTITY (1 to 9) of the product ITEM
namespace qm::app {

// Adds the command to every script runner of this process. Calling it again changes nothing.
void registerFocusRewardScriptCommand();

}  // namespace qm::app
