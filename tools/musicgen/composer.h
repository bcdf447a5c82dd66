#pragma once
// Turns a recipe into a finished mono loop: pad chords, a bass line, a pentatonic melody in four-bar
// phrases, an optional arpeggio and shaker, a background texture, and a small room.
#include <vector>

#include "recipe.h"

namespace musicgen {

// Samples at kSampleRate, -1..1; the length is exactly the recipe's bars.
std::vector<float> composeTrack(const Recipe& recipe);

}  // namespace musicgen
