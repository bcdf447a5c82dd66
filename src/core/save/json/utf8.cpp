/*
 * Converts between UTF-8 bytes and code points one character at a time. Both directions replace
 * what is not a valid code point with U+FFFD and report no error, so callers can loop without a
 * failure path.
 */
#include "core/save/json/utf8.h"

namespace qm::json {

namespace {

bool inRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

}  // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // The allowed range of the second byte depends on the lead (this rules out overlong forms, surrogates and
  // values beyond U+10FFFF); every later byte is 80..BF.
  std::size_t length = 0;
  unsigned char secondLow = 0x80, secondHigh = 0xBF;
  char32_t cp = 0;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (inRange(lead, 0xC2, 0xDF)) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (inRange(lead, 0xE0, 0xEF)) {
    length = 3;
    cp = lead & 0x0Fu;
    // A smaller second byte would encode a value below U+0800, which fits in two bytes.
    if (lead == 0xE0) secondLow = 0xA0;
    // ED A0 would begin U+D800, the first surrogate.
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (inRange(lead, 0xF0, 0xF4)) {
    length = 4;
    cp = lead & 0x07u;
    if (lead == 0xF0) secondLow = 0x90;
    // F4 90 would begin U+110000, just past the last code point.
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    ++pos;
    return kReplacementCharacter;
  }
  std::size_t i = 1;
  for (; i < length; ++i) {
    if (pos + i >= text.size()) break;
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    const bool fits = i == 1 ? inRange(byte, secondLow, secondHigh) : inRange(byte, 0x80, 0xBF);
    if (!fits) break;
    cp = (cp << 6) | (byte & 0x3Fu);
  }
  // Here i counts the bytes that fitted. For E2 82 41 it is 2, so the result is one U+FFFD and the
  // 41 is read next as "A".
  pos += i;
  return i == length ? cp : kReplacementCharacter;
}

void appendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace qm::json
