#include "platform/log_pieces.h"

namespace qm::platform {
namespace {

// Length in bytes of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one.
size_t sequenceLength(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  size_t len = 0;
  unsigned min = 0;
  unsigned cp = 0;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return 0;
  if (s.size() < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::vector<std::string> splitForLog(std::string_view text, std::size_t maxChars) {
  std::vector<std::string> pieces;
  size_t pieceStart = 0;
  size_t units = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t len = sequenceLength(text.substr(pos));
    size_t charUnits = len == 4 ? 2 : 1;
    if (len == 0) len = 1;  // a stray byte travels on its own
    // A piece holds at least one character, even one wider than a tiny limit.
    if (units > 0 && units + charUnits > maxChars) {
      pieces.emplace_back(text.substr(pieceStart, pos - pieceStart));
      pieceStart = pos;
      units = 0;
    }
    units += charUnits;
    pos += len;
  }
  if (pos > pieceStart) pieces.emplace_back(text.substr(pieceStart));
  return pieces;
}

void printlnInPieces(Log& log, int priority, const std::string& tag, std::string_view msg, std::size_t maxChars) {
  for (const std::string& piece : splitForLog(msg, maxChars)) log.println(priority, tag, piece);
}

}  // namespace qm::platform
