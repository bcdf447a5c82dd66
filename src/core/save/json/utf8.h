#pragma once
// UTF-8 decoding and encoding for the JSON text, with damaged bytes mapped to U+FFFD rather than refused:
// one bad byte in a name must not cost the player the whole record.
#include <cstddef>
#include <string>
#include <string_view>

namespace qm::json {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at `pos`, moving `pos` past it. An ill-formed sequence gives U+FFFD and moves past
// its longest well-formed beginning (at least one byte), so a damaged sequence costs one replacement and the
// byte that broke it is read again as the start of the next character. Overlong forms, surrogates and values
// above U+10FFFF are ill-formed. `pos` must be before the end.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

// Appends `cp` as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace qm::json
