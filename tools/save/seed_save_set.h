#pragma once
// A returning player's save set, for measuring and trying the app as it is used after some months: consent
// given, English chosen by hand, a full backpack and shelves, cooking queues, 300 focus records, 60 wheel
// results and 40 to-do items, a quarter of them done.
#include <optional>
#include <string>

namespace qm::tools {

struct SeedOptions {
  // The culture in which the dates that the app writes in the device culture are written (a name such as
  // "en-GB"); none keeps the culture the platform reports, as the app reads it.
  std::optional<std::string> culture;
};

// Writes the set into the data folder of appPaths() (replacing its save files), reading the tables from its
// assets folder; false with `error` when a save failed. Every date is taken back from the engine clock's
// now: the focus records over the hundred days before it, the wheel results on the sixty evenings before it.
// Managers are forgotten before and after.
bool seedReturningPlayer(std::string& error, const SeedOptions& options = {});

}  // namespace qm::tools
