#pragma once
// Short one-shot sound effects (Music/Sound), read from effects.tsv next to tracks.tsv and built from the
// same voices as the music, so they sit in the same sound world.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace musicgen {

// tick: a dry wooden click; coin: two quick bell notes a fourth apart; arpeggio: a rising major arpeggio
// on the harp with a bell on top; chime: a soft bell chord struck from the bottom up.
enum class EffectKind { Tick, Coin, Arpeggio, Chime };

struct EffectRecipe {
  std::string name;
  EffectKind kind = EffectKind::Tick;
  int key = 0;        // MIDI note the effect is built on
  double gain = 1.0;  // 0..1, before mastering to the common level
  double seconds = 0; // hard length; the tail is faded out to silence at this point
  std::uint64_t seed = 0;
};

struct EffectList {
  std::vector<EffectRecipe> effects;
  std::vector<std::string> errors;  // "<file>:<line>: <message>"
};

// Columns: name, kind, key, gain, seconds, seed (any order, named by the header line).
EffectList parseEffects(std::string_view text, std::string_view fileName);

// Mono samples at kSampleRate, -1..1, starting and ending at silence.
std::vector<float> renderEffect(const EffectRecipe& recipe);

}  // namespace musicgen
