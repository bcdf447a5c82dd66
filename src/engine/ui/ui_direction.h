#pragma once
// The way a slider or a scrollbar runs from its low end to its high end.
#include <string_view>

namespace qm {

enum class UiDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

inline bool horizontalAxis(UiDirection d) { return d == UiDirection::LeftToRight || d == UiDirection::RightToLeft; }
// Whether the value grows against the canvas axis (leftwards, or upwards on the y-down canvas).
inline bool reversed(UiDirection d) { return d == UiDirection::RightToLeft || d == UiDirection::BottomToTop; }

// "leftToRight", "rightToLeft", "bottomToTop", "topToBottom"; `fallback` for anything else.
inline UiDirection parseUiDirection(std::string_view text, UiDirection fallback) {
  if (text == "leftToRight") return UiDirection::LeftToRight;
  if (text == "rightToLeft") return UiDirection::RightToLeft;
  if (text == "bottomToTop") return UiDirection::BottomToTop;
  if (text == "topToBottom") return UiDirection::TopToBottom;
  return fallback;
}

}  // namespace qm
