/*
 * Keeps, in the preference store, which culture wrote which saved date texts, and uses that to
 * turn the texts back into dates. The memory is a short text of runs, parsed, changed and joined
 * again on every update. A reader looks up the writer of a record and passes it to ReadTexts,
 * which trusts it only if it reproduces the texts exactly. Otherwise the known cultures are ranked
 * by how well they explain the texts.
 */
#include "core/saved_date_text.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/base_manager.h"
#include "core/dotnet/culture_data.h"
#include "core/dotnet/date_format.h"
#include "engine/prefs.h"

namespace qm::saved_dates {
namespace {

constexpr std::string_view kInvariantId = "invariant";

// The preference store as this run found it on disk. A new run (ResetManagersForTests in tests) reads it
// again, as the managers read the save files again.
Prefs& store() {
  // The reset clears this flag too, so the first use in the next run registers again.
  static bool resetRegistered = false;
  if (!resetRegistered) {
    resetRegistered = true;
    RegisterManagerReset([] {
      Prefs::resetForTests();
      resetRegistered = false;
    });
  }
  return prefs();
}

// The invariant culture has an empty name, which cultureById takes as no culture, so it is stored
// under a word of its own.
std::string cultureId(const dotnet::CultureInfo& culture) {
  return culture.Name().empty() ? std::string(kInvariantId) : culture.Name();
}

const dotnet::CultureInfo* cultureById(std::string_view id) {
  if (id == kInvariantId) return &dotnet::CultureInfo::InvariantCulture();
  if (id.empty()) return nullptr;
  return dotnet::CultureInfo::GetCultureInfo(id);
}

struct Run {
  std::int32_t first = 0;
  std::string culture;
};

// "0=zh-TW;3=en-US" in order of first record; pieces that do not read are skipped.
std::vector<Run> parseRuns(std::string_view text) {
  std::vector<Run> runs;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view piece = text.substr(0, end);
    // Clamped because the last piece has no ';' after it, and removing more than is left is
    // undefined.
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) continue;
    Run run;
    const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + eq, run.first);
    // The number must fill everything before '=': "3x=en-US" is skipped, as is a number too large
    // for 32 bits.
    if (ec != std::errc() || ptr != piece.data() + eq) continue;
    run.culture = std::string(piece.substr(eq + 1));
    runs.push_back(std::move(run));
  }
  // RememberedWriter and RememberWriter both rely on ascending starts. Runs with equal starts keep
  // their text order, so the later one wins a lookup.
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
  return runs;
}

std::string joinRuns(const std::vector<Run>& runs) {
  std::string text;
  for (const Run& run : runs) {
    if (!text.empty()) text += ';';
    text += std::to_string(run.first) + "=" + run.culture;
  }
  return text;
}

// Remembered first, then the device's culture, the others with data, the invariant culture last.
std::vector<const dotnet::CultureInfo*> candidates(const dotnet::CultureInfo* remembered) {
  std::vector<const dotnet::CultureInfo*> order;
  auto add = [&order](const dotnet::CultureInfo* c) {
    if (!c) return;
    for (const dotnet::CultureInfo* seen : order)
      if (seen->Name() == c->Name()) return;
    order.push_back(c);
  };
  add(remembered);
  add(&dotnet::CultureInfo::CurrentCulture());
  for (const dotnet::CultureInfo& c : dotnet::detail::KnownCultures())
    if (!c.Name().empty()) add(&c);
  add(&dotnet::CultureInfo::InvariantCulture());
  return order;
}

Reading readAs(std::span<const std::string> texts, const dotnet::CultureInfo& culture) {
  Reading reading;
  reading.culture = &culture;
  reading.exact = true;
  for (const std::string& text : texts) {
    const std::optional<dotnet::DateTime> date = dotnet::ParseDateTime(text, culture);
    reading.dates.push_back(date);
    // Parsing alone proves little, since several cultures may accept the same text; writing the
    // date back must give the identical string. One missing date or one difference makes the whole
    // reading inexact.
    reading.exact = reading.exact && date && dotnet::FormatDateTime(*date, "G", culture) == text;
  }
  return reading;
}

}  // namespace

std::string WriteInDeviceCulture(const dotnet::DateTime& value) { return dotnet::ToString(value); }

void RememberWriter(const char* prefKey, const dotnet::CultureInfo& culture, std::int32_t firstRecord) {
  Prefs& prefs = store();
  const std::string before = prefs.getString(prefKey);
  std::vector<Run> runs = parseRuns(before);
  // With "0=zh-TW;3=en-US", en-US writing from record 2 drops the second run and gives
  // "0=zh-TW;2=en-US". Writing from record 5 instead changes nothing, because the last run is
  // already en-US, and the store is not touched.
  std::erase_if(runs, [firstRecord](const Run& run) { return run.first >= firstRecord; });
  const std::string id = cultureId(culture);
  if (runs.empty() || runs.back().culture != id) runs.push_back(Run{firstRecord, id});
  const std::string after = joinRuns(runs);
  if (after == before) return;
  prefs.setString(prefKey, after);  // a failed write is logged; the texts are then read by search
}

const dotnet::CultureInfo* RememberedWriter(const char* prefKey, std::int32_t record) {
  const std::vector<Run> runs = parseRuns(store().getString(prefKey));
  const dotnet::CultureInfo* writer = nullptr;
  for (const Run& run : runs)
    if (run.first <= record) writer = cultureById(run.culture);
  return writer;
}

std::optional<Reading> ReadTexts(std::span<const std::string> texts, const dotnet::CultureInfo* remembered,
                                 const Fits& fits) {
  if (texts.empty()) return std::nullopt;
  if (remembered) {
    Reading reading = readAs(texts, *remembered);
    // Returned without asking `fits`: an exact match by the remembered writer outweighs a date
    // that looks implausible.
    if (reading.exact) return reading;
  }
  // Ranks: 0 exact and fitting, 1 exact, 2 parsed and fitting, 3 parsed (the first text at least).
  std::optional<Reading> best;
  int bestRank = 4;
  for (const dotnet::CultureInfo* culture : candidates(remembered)) {
    Reading reading = readAs(texts, *culture);
    if (!reading.dates.front()) continue;
    const bool fit = !fits || fits(reading.dates);
    // Exactness outweighs fit: exact but not fitting is 1, parsed and fitting is 2. Without a
    // remembered writer, "07/01/2026 10:30:00" read in March 2026 ranks 0 as British (7 January)
    // and 1 as invariant (1 July, still to come).
    const int rank = (reading.exact ? 0 : 2) + (fit ? 0 : 1);
    // Strictly less, so on a tie the culture tried earlier stays.
    if (rank < bestRank) {
      bestRank = rank;
      best = std::move(reading);
      if (rank == 0) break;
    }
  }
  return best;
}

std::optional<Reading> ReadPastMoment(std::string_view text, const dotnet::CultureInfo* remembered) {
  const std::string texts[] = {std::string(text)};
  // Taken once, so all cultures are judged against the same moment.
  const dotnet::DateTime now = dotnet::DateTime::Now();
  return ReadTexts(texts, remembered, [now](std::span<const std::optional<dotnet::DateTime>> dates) {
    return dates.front() && *dates.front() <= now;
  });
}

std::string CultureLabel(const dotnet::CultureInfo& culture) { return cultureId(culture); }

}  // namespace qm::saved_dates
