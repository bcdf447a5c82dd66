#pragma once
// A returning player's save set, for measuring and trying the app as it is used after some months: consent
// given, English chosen by hand, a full backpack and shelves, cooking queues, 300 focus records, 60 wheel
// results and 40 to-do items, a quarter of them done.
#include <filesystem>
#include <string>

namespace qm::tools {

// Writes the set into `dataDir` (replacing its save files); false with `error` when a save failed.
bool seedReturningPlayer(const std::filesystem::path& dataDir, std::string& error);

}  // namespace qm::tools
