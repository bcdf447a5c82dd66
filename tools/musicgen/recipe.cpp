/*
 * Reads the table of music tracks into recipes and turns note names into MIDI numbers. Each row
 * passes three stages: single cells, then rules that combine several cells, then the check for
 * duplicates. A row that fails one stage adds its messages to the list's errors and does not reach
 * the next, while reading goes on with the following rows. The caller therefore gets the good
 * recipes and the errors together and has to look at both.
 */
#include "recipe.h"

#include "recipe_rows.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <optional>

namespace musicgen {
namespace {

// cell() takes positions in this list, so inserting a column shifts the indexes used in
// parseRecipes.
const std::vector<std::string_view> kColumns{"folder", "name",    "bpm",     "bars",   "key",    "progression", "barsPerChord",
                                             "lead",   "density", "arp",     "texture", "shaker", "seed"};

}  // namespace

// Gives the MIDI number, or -1 if the name is malformed; letters must be capitals. F#3 is 5 + 1 +
// 4 * 12 = 54 and Eb3 is 4 - 1 + 48 = 51. The lowest valid result is 11, for Cb0, so -1 cannot be
// mistaken for a note.
int parseNoteName(std::string_view name) {
  static const std::map<char, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  // Ensures a character is left for front() once the letter is removed.
  if (name.size() < 2) return -1;
  auto letter = letters.find(name[0]);
  if (letter == letters.end()) return -1;
  int pitch = letter->second;
  name.remove_prefix(1);
  if (name.front() == '#') pitch += 1, name.remove_prefix(1);
  else if (name.front() == 'b') pitch -= 1, name.remove_prefix(1);
  auto octave = integer<int>(name);
  if (!octave || *octave < 0 || *octave > 8) return -1;
  return (*octave + 1) * 12 + pitch;
}

RecipeList parseRecipes(std::string_view text, std::string_view fileName) {
  RecipeList list;
  auto fail = [&](std::size_t line, const std::string& message) {
    list.errors.push_back(std::string(fileName) + ":" + std::to_string(line) + ": " + message);
  };
  std::map<std::string, std::size_t, std::less<>> seenNames;
  readRecipeRows(text, fileName, kColumns, list.errors, [&](std::size_t line, const CellReader& cell) {
    Recipe r;
    std::size_t before = list.errors.size();
    r.folder = std::string(cell(0));
    if (r.folder != "Focus" && r.folder != "BK") fail(line, "folder must be Focus or BK");
    r.name = std::string(cell(1));
    // The name becomes the WAV file's name within its folder, so separators, dots and spaces are
    // refused.
    if (r.name.empty() || r.name.find_first_of("/\\. ") != std::string::npos) fail(line, "name must be one word");
    auto bpm = number(cell(2));
    if (!bpm || *bpm < 40 || *bpm > 160) fail(line, "bpm must be 40..160");
    else r.bpm = *bpm;
    auto bars = integer<int>(cell(3));
    // The melody is written in four-bar phrases, so the bars must divide into them.
    if (!bars || *bars < 4 || *bars % 4 != 0) fail(line, "bars must be a positive multiple of 4");
    else r.bars = *bars;
    r.key = parseNoteName(cell(4));
    if (r.key < 36 || r.key > 72) fail(line, "key must be a note from C2 to C5, like F3 or Eb3");
    for (auto degree : split(cell(5), ' ')) {
      auto d = integer<int>(degree);
      if (!d || *d < 1 || *d > 7) {
        fail(line, "progression must be degrees 1..7 separated by spaces");
        // Stops at the first bad degree, so the cell is reported once.
        break;
      }
      r.progression.push_back(*d);
    }
    auto perChord = integer<int>(cell(6));
    if (!perChord || *perChord < 1 || *perChord > 4) fail(line, "barsPerChord must be 1..4");
    else r.barsPerChord = *perChord;
    static const std::map<std::string, Lead, std::less<>> leads{
        {"epiano", Lead::EPiano}, {"bell", Lead::Bell}, {"flute", Lead::Flute}, {"marimba", Lead::Marimba}, {"harp", Lead::Harp}};
    if (auto l = leads.find(cell(7)); l != leads.end()) r.lead = l->second;
    else fail(line, "unknown lead \"" + std::string(cell(7)) + "\"");
    auto density = number(cell(8));
    if (!density || *density < 0 || *density > 1) fail(line, "density must be 0..1");
    else r.density = *density;
    auto arp = number(cell(9));
    if (!arp || *arp < 0 || *arp > 1) fail(line, "arp must be 0..1");
    else r.arp = *arp;
    static const std::map<std::string, Texture, std::less<>> textures{
        {"none", Texture::None}, {"rain", Texture::Rain}, {"breeze", Texture::Breeze}, {"birds", Texture::Birds}};
    if (auto t = textures.find(cell(10)); t != textures.end()) r.texture = t->second;
    else fail(line, "unknown texture \"" + std::string(cell(10)) + "\"");
    auto shaker = number(cell(11));
    if (!shaker || *shaker < 0 || *shaker > 1) fail(line, "shaker must be 0..1");
    else r.shaker = *shaker;
    auto seed = integer<std::uint64_t>(cell(12));
    if (!seed) fail(line, "seed must be a non-negative integer");
    else r.seed = *seed;
    // The checks below combine several cells, and a rejected cell has left its field at the
    // default, so they would report misleading errors.
    if (list.errors.size() != before) return;

    // Two bars per chord and four degrees make a round of 8 bars: 24 bars pass, 20 leave 4 over
    // and are refused.
    if (!r.progression.empty() && r.bars % (r.barsPerChord * static_cast<int>(r.progression.size())) != 0) {
      fail(line, "bars must hold whole rounds of the progression, so the loop point falls on its start");
      return;
    }
    // At 80 bpm a bar lasts 3 s, so a Focus track of 24 bars runs 72 s and fits its 60..90.
    const double lo = r.folder == "Focus" ? 60 : 30, hi = r.folder == "Focus" ? 90 : 120;
    if (r.seconds() < lo || r.seconds() > hi) {
      fail(line, r.folder + " tracks last " + std::to_string(int(lo)) + ".." + std::to_string(int(hi)) +
                        " s; this one " + std::to_string(r.seconds()) + " s");
      return;
    }
    // The folder is part of the key, so Focus and BK may each have a track of the same name;
    // within one folder the second would overwrite the first one's file.
    std::string id = r.folder + "/" + r.name;
    if (auto [it, added] = seenNames.emplace(id, line); !added) {
      fail(line, "duplicate track " + id + " (first on line " + std::to_string(it->second) + ")");
      return;
    }
    list.recipes.push_back(std::move(r));
  });
  return list;
}

}  // namespace musicgen
