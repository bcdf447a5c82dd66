#pragma once
// The pieces of a 9-slice draw: corners keep their size, edges stretch one way, the middle both ways.
#include <vector>

#include "engine/render/types.h"

namespace qm {

struct Insets {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

struct SlicePiece {
  Rect source;
  Rect dest;
};

// `sourceBorder` is in source units, `destBorder` the same edges in destination units. Borders wider than
// their rect are cut to it; when the destination is narrower (or lower) than its two borders together,
// both shrink by the same factor, as a stretched frame should. Pieces of no size are left out.
std::vector<SlicePiece> nineSlice(const Rect& source, Insets sourceBorder, const Rect& dest, Insets destBorder);

}  // namespace qm
