/*
 * Checks the conversion between UTF-8 bytes and code points, and that bad input in either
 * direction turns into U+FFFD instead of failing.
 */
#include "engine/render/utf8.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Utf8, DecodesEveryLength) {
  EXPECT_EQ(utf8::decode("a\xC3\xA9\xE4\xB8\x93\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x4E13, 0x1F600}));
  EXPECT_EQ(utf8::encode(U"Focus 专注 😀"), "Focus 专注 😀");
}

// Each byte that cannot be used is replaced by itself, so decoding picks up again at the next byte
// and a valid "a" after a bad one survives. The last case would encode 0x110000, one past the
// highest code point.
TEST(Utf8, BadBytesBecomeOneReplacementEach) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"\xFF" "a", {utf8::kReplacement, U'a'}},                  // invalid lead byte
      {"\xE4\xB8", {utf8::kReplacement, utf8::kReplacement}},    // cut at the end
      {"\xC0\xAF", {utf8::kReplacement, utf8::kReplacement}},    // overlong '/'
      {"\xED\xA0\x80", {utf8::kReplacement, utf8::kReplacement, utf8::kReplacement}},  // surrogate
      {"\xE4" "a", {utf8::kReplacement, U'a'}},                  // continuation missing
      {"\xF4\x90\x80\x80", {utf8::kReplacement, utf8::kReplacement, utf8::kReplacement, utf8::kReplacement}},
  };
  for (const auto& c : cases) {
    // The bytes are not valid UTF-8, so they are printed in escaped form.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8::decode(c.bytes), c.expected);
  }
}

TEST(Utf8, EncodingAnInvalidCodePointWritesTheReplacement) {
  std::string out;
  utf8::append(out, 0xD800);
  utf8::append(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qm
