#pragma once
// UTF-8 to code points and back, forgiving of bad input: texts come from data tables and translations, and
// a stray byte must show as a replacement character rather than stop the drawing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at `pos` and moves `pos` past it. An invalid, overlong or cut sequence
// yields U+FFFD and consumes one byte, so decoding always advances.
char32_t next(std::string_view text, std::size_t& pos);

std::u32string decode(std::string_view text);
void append(std::string& out, char32_t cp);
std::string encode(std::u32string_view text);

}  // namespace qm::utf8
