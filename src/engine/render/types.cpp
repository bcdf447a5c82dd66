/*
 * Turns "#" followed by 3, 4, 6 or 8 hex digits of either case into a colour, and gives nullopt
 * for other text.
 */
#include "engine/render/types.h"

namespace qm {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> Color::fromHex(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  int digits[8];
  if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    digits[i] = hexDigit(text[i]);
    if (digits[i] < 0) return std::nullopt;
  }
  // Channels the text leaves out stay 255, so three or six digits give an opaque colour.
  int channels[4] = {255, 255, 255, 255};
  bool shortForm = text.size() <= 4;
  size_t count = shortForm ? text.size() : text.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    // Times 17 repeats a digit: "8" gives 136, the same as "88" (8 * 16 + 8).
    channels[i] = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
  }
  return rgba8(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace qm
