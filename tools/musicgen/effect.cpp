/*
 * Reads the table of sound effects and renders each recipe to one-shot samples. parseEffects
 * checks a row cell by cell, collects messages instead of stopping, and keeps just the rows
 * without errors. renderEffect layers a few synthesized notes at fixed offsets in a growing
 * buffer, then trims it and scales it to its peak. The random stream starts from the recipe's
 * seed, so a recipe renders the same way each time.
 */
#include "effect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>

#include "recipe.h"
#include "recipe_rows.h"
#include "synth.h"

namespace musicgen {
namespace {

// The position here is the index passed to cell(), so the two must change together.
const std::vector<std::string_view> kColumns{"name", "kind", "key", "gain", "seconds", "seed"};

// Converts seconds to a sample index: negative times become 0 and fractions are cut off.
std::size_t at(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate); }

// Adds `sound` into `out` from `start` seconds on, growing `out` as needed (effects do not loop).
void place(std::vector<float>& out, double start, const std::vector<float>& sound, double gain) {
  const std::size_t from = at(start);
  if (out.size() < from + sound.size()) out.resize(from + sound.size(), 0.0f);
  for (std::size_t i = 0; i < sound.size(); ++i) out[from + i] += static_cast<float>(sound[i] * gain);
}

// Cuts to `seconds` with a short cosine fade, so the file ends at silence without a click.
void trim(std::vector<float>& out, double seconds) {
  // Only shortens: a sound that ends before `seconds` is not padded.
  const std::size_t length = std::min(out.size(), at(seconds));
  out.resize(length);
  // A sound shorter than 0.04 s fades over its whole length; an empty one skips the loop, so
  // nothing is divided by zero.
  const std::size_t fade = std::min(length, at(0.04));
  for (std::size_t i = 0; i < fade; ++i) {
    const double t = static_cast<double>(i) / fade;  // 0 at the fade's start
    out[length - fade + i] *= static_cast<float>(0.5 * (1 + std::cos(t * std::numbers::pi)));
  }
}

void peakNormalize(std::vector<float>& out, double peak) {
  float top = 0;
  for (float s : out) top = std::max(top, std::abs(s));
  // Silence has no peak to scale from, and dividing by it would fail.
  if (top <= 0) return;
  const float scale = static_cast<float>(peak / top);
  for (float& s : out) s *= scale;
}

}  // namespace

EffectList parseEffects(std::string_view text, std::string_view fileName) {
  EffectList list;
  auto fail = [&](std::size_t line, const std::string& message) {
    list.errors.push_back(std::string(fileName) + ":" + std::to_string(line) + ": " + message);
  };
  std::map<std::string, std::size_t, std::less<>> seen;
  readRecipeRows(text, fileName, kColumns, list.errors, [&](std::size_t line, const CellReader& cell) {
    // Remembers the error count, so that a row can report every bad cell and still be dropped as a
    // whole below.
    const std::size_t before = list.errors.size();
    EffectRecipe e;
    e.name = std::string(cell(0));
    if (e.name.empty() || e.name.find_first_of("/\\. ") != std::string::npos) fail(line, "name must be one word");
    static const std::map<std::string, EffectKind, std::less<>> kinds{
        {"tick", EffectKind::Tick}, {"coin", EffectKind::Coin}, {"arpeggio", EffectKind::Arpeggio}, {"chime", EffectKind::Chime}};
    if (auto k = kinds.find(cell(1)); k != kinds.end()) e.kind = k->second;
    else fail(line, "unknown kind \"" + std::string(cell(1)) + "\" (tick, coin, arpeggio or chime)");
    e.key = parseNoteName(cell(2));
    // parseNoteName returns -1 for unreadable text, so the lower bound catches that too. C3 is 48
    // and C7 is 96.
    if (e.key < 48 || e.key > 96) fail(line, "key must be a note from C3 to C7, like C5 or F#5");
    auto gain = number(cell(3));
    if (!gain || *gain <= 0 || *gain > 1) fail(line, "gain must be above 0 and at most 1");
    else e.gain = *gain;
    auto seconds = number(cell(4));
    if (!seconds || *seconds < 0.05 || *seconds > 3) fail(line, "seconds must be 0.05..3");
    else e.seconds = *seconds;
    auto seed = integer<std::uint64_t>(cell(5));
    if (!seed) fail(line, "seed must be a non-negative integer");
    else e.seed = *seed;
    if (list.errors.size() != before) return;
    // Reached by valid rows only, so a rejected row does not reserve its name. emplace keeps the
    // earlier entry, which supplies the first line number.
    if (auto [it, added] = seen.emplace(e.name, line); !added) {
      fail(line, "duplicate effect " + e.name + " (first on line " + std::to_string(it->second) + ")");
      return;
    }
    list.effects.push_back(std::move(e));
  });
  return list;
}

std::vector<float> renderEffect(const EffectRecipe& r) {
  Rng rng(r.seed);
  std::vector<float> out;
  const double k = r.key;
  switch (r.kind) {
    case EffectKind::Tick:
      // A marimba struck and damped at once, with a quieter octave for the wood's knock.
      place(out, 0, renderVoice(Voice::Marimba, k, 0.01, 0.9, rng), 1.0);
      place(out, 0, renderVoice(Voice::Marimba, k + 12, 0.005, 0.6, rng), 0.4);
      break;
    case EffectKind::Coin:
      place(out, 0, renderVoice(Voice::Bell, k, 0.06, 0.8, rng), 0.8);
      // Starts 75 ms after the first bell, over its tail, and five semitones higher.
      place(out, 0.075, renderVoice(Voice::Bell, k + 5, 0.25, 0.9, rng), 1.0);
      break;
    case EffectKind::Arpeggio: {
      const int steps[] = {0, 4, 7, 12};
      for (int i = 0; i < 4; ++i) place(out, i * 0.06, renderVoice(Voice::Harp, k + steps[i], 0.1, 0.8, rng), 0.9);
      // Enters 60 ms after the last harp note, two octaves above the key.
      place(out, 0.24, renderVoice(Voice::Bell, k + 24, 0.15, 0.6, rng), 0.35);
      break;
    }
    case EffectKind::Chime: {
      const int steps[] = {-12, 0, 4, 7};
      for (int i = 0; i < 4; ++i) place(out, i * 0.045, renderVoice(Voice::Bell, k + steps[i], 0.4, 0.7, rng), 0.7);
      break;
    }
  }
  // Trimming comes first so the peak is measured on the part that is kept. A gain of 0.5 then
  // gives a peak of 0.425.
  trim(out, r.seconds);
  peakNormalize(out, 0.85 * r.gain);
  return out;
}

}  // namespace musicgen
