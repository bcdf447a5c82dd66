#pragma once
// The recipes of the generated tracks, read from a tab-separated file (see tracks.tsv).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace musicgen {

enum class Lead { EPiano, Bell, Flute, Marimba, Harp };
enum class Texture { None, Rain, Breeze, Birds };

struct Recipe {
  std::string folder;  // "Focus" or "BK"
  std::string name;
  double bpm = 0;
  int bars = 0;
  int key = 0;                   // MIDI note of the tonic
  std::vector<int> progression;  // major-scale degrees 1..7
  int barsPerChord = 1;
  Lead lead = Lead::EPiano;
  double density = 0;
  double arp = 0;
  Texture texture = Texture::None;
  double shaker = 0;
  std::uint64_t seed = 0;

  double seconds() const { return bars * 4 * 60.0 / bpm; }
};

struct RecipeList {
  std::vector<Recipe> recipes;
  std::vector<std::string> errors;  // "<file>:<line>: <message>"
};

RecipeList parseRecipes(std::string_view text, std::string_view fileName);

// "C4" = 60, "F#3" = 54, "Eb3" = 51; -1 when malformed.
int parseNoteName(std::string_view name);

}  // namespace musicgen
