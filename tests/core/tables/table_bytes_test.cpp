/*
 * Checks the lowest layer of the table format: lossy UTF-8 decoding, and the writer and reader for
 * little-endian values. The decoding cases run through one parameterized test that also ties the
 * validity check to the decoder. The reader tests take bytes from the writer or from a literal and
 * read them back in the same order, since nothing in the bytes marks a value's type.
 */
#include "core/tables/table_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::test {
namespace {

struct Utf8Case {
  const char* name;
  std::string in;
  std::string out;
};
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

// Each maximal invalid piece becomes one replacement character, as the platform's text decoder does.
TEST_P(Utf8Decoding, ReplacesEachBrokenPieceOnce) {
  const auto& c = GetParam();
  EXPECT_EQ(decodeUtf8Lossy(c.in), c.out);
  // Text is valid exactly when decoding leaves it unchanged, so one table of cases covers both
  // functions.
  EXPECT_EQ(isValidUtf8(c.in), c.in == c.out);
}

const std::string kFffd = "\xEF\xBF\xBD";

// A cut but well-started sequence such as E4 B8 counts as one piece. ED A0 80 gives three, because
// A0 may not follow ED and each byte then stands alone. The literal "a\x80" "b" is split because b
// is a hex digit and would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    ::testing::Values(Utf8Case{"Ascii", "Milk", "Milk"}, Utf8Case{"Chinese", "繁體中文", "繁體中文"},
                      Utf8Case{"Empty", "", ""}, Utf8Case{"FourBytes", "\xF0\x9F\x8C\xA7", "\xF0\x9F\x8C\xA7"},
                      Utf8Case{"StrayContinuation", "a\x80" "b", "a" + kFffd + "b"},
                      Utf8Case{"InvalidLead", "\xFF", kFffd},
                      Utf8Case{"CutSequenceAtTheEnd", "x\xE4\xB8", "x" + kFffd},
                      Utf8Case{"CutSequenceBeforeAscii", "\xE4\xB8z", kFffd + "z"},
                      Utf8Case{"Overlong", "\xC0\xAF", kFffd + kFffd},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
                      Utf8Case{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ByteReader, ReadsLittleEndianValuesAndRefusesToRunPastTheEnd) {
  ByteWriter w;
  w.writeInt32(-2);
  w.writeInt64(0x0102030405060708LL);
  w.writeFloat(1.5f);
  w.writeBool(true);
  w.writeString("提示");
  std::string bytes = w.take();
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFE\xFF\xFF\xFF", 4));
  EXPECT_EQ(bytes.substr(4, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));

  ByteReader r(bytes);
  EXPECT_EQ(r.readInt32(), -2);
  EXPECT_EQ(r.readInt64(), 0x0102030405060708LL);
  EXPECT_EQ(r.readFloat(), 1.5f);
  EXPECT_TRUE(r.readBool());
  EXPECT_EQ(r.readString(), "提示");
  EXPECT_EQ(r.remaining(), 0u);
  try {
    r.readBool();
    FAIL() << "read past the end";
  } catch (const TableFormatError& e) {
    // The offset is the sum of what was written: 4 + 8 + 4 + 1, then 4 for the string length and 6
    // for two three-byte characters, making 27.
    EXPECT_STREQ(e.what(), "read past the end: 1 bytes wanted at offset 27, 0 left");
  }
}

TEST(ByteReader, AnyNonZeroByteIsTrue) {
  // The explicit length is needed because the first byte is zero and would otherwise end the
  // literal.
  const std::string bytes("\x00\x01\x7F\xFF", 4);
  ByteReader r(bytes);
  EXPECT_FALSE(r.readBool());
  EXPECT_TRUE(r.readBool());
  EXPECT_TRUE(r.readBool());
  EXPECT_TRUE(r.readBool());
}

}  // namespace
}  // namespace qm::test
