/*
 * Splits a source and a destination rect into matching 3x3 grids. nineSlice fits each pair of
 * opposite borders to its rect, derives four cut lines per axis, and pairs the cells between
 * neighbouring lines.
 */
#include "engine/render/nine_slice.h"

#include <algorithm>

namespace qm {

namespace {

// Cuts a pair of borders to fit `size`, shrinking both evenly.
void fit(float& a, float& b, float size) {
  a = std::max(0.f, a);
  b = std::max(0.f, b);
  // Borders 30 and 10 in a size of 20 get factor 0.5 and become 15 and 5. Testing the sum against
  // 0 prevents a division by zero when `size` is negative.
  if (a + b > size && a + b > 0) {
    float factor = std::max(0.f, size) / (a + b);
    a *= factor;
    b *= factor;
  }
}

}  // namespace

std::vector<SlicePiece> nineSlice(const Rect& source, Insets sb, const Rect& dest, Insets db) {
  fit(sb.left, sb.right, source.w);
  fit(sb.top, sb.bottom, source.h);
  fit(db.left, db.right, dest.w);
  fit(db.top, db.bottom, dest.h);
  const float sx[4] = {source.x, source.x + sb.left, source.right() - sb.right, source.right()};
  const float sy[4] = {source.y, source.y + sb.top, source.bottom() - sb.bottom, source.bottom()};
  const float dx[4] = {dest.x, dest.x + db.left, dest.right() - db.right, dest.right()};
  const float dy[4] = {dest.y, dest.y + db.top, dest.bottom() - db.bottom, dest.bottom()};
  std::vector<SlicePiece> pieces;
  pieces.reserve(9);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      // A cell empty on either side is dropped, so zero borders leave only the middle piece.
      if (s.empty() || d.empty()) continue;
      pieces.push_back({s, d});
    }
  }
  return pieces;
}

}  // namespace qm
