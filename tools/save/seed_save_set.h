#pragma once
// A returning player's save set, for measuring and trying the app as it is used after some months: consent
// given, English chosen by hand, a full backpack and shelves, cooking queues, 300 focus records, 60 wheel
// results and 40 to-do items, a quarter of them done.
#include <string>

namespace qm::tools {

// Writes the set into the data folder of appPaths() (replacing its save files), reading the tables from its
// assets folder; false with `error` when a save failed. Managers are forgotten before and after.
bool seedReturningPlayer(std::string& error);

}  // namespace qm::tools
