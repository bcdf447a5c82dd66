#pragma once
// Automation-script commands that move goods through the player data as the village will, for tests of
// what the saves keep when the app is killed. Each move is one change of two files, saved as one set.
//
//   goods add ITEM AMOUNT              puts AMOUNT of ITEM into the backpack
//   goods shuttle ITEM AMOUNT TIMES    moves AMOUNT of ITEM from the backpack onto the shelf stock and
//                                      back, TIMES moves in all; the two together always hold the same
namespace qm::app {

// Adds the commands to every script runner of this process. Calling it again changes nothing.
void registerGoodsScriptCommands();

}  // namespace qm::app
