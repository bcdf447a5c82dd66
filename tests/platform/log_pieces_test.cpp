/*
 * Checks that long log text is cut into pieces without splitting a character or losing a byte, and
 * that the pieces are written in order. The first tests call the splitter directly with the
 * default limit or a tiny one. The last one sends pieces through a fake platform log, where a
 * failing write must end the run.
 */
#include "platform/log_pieces.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace qm::test {
namespace {

using platform::splitForLog;

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(LogPieces, CutsAtNineHundredCharactersNeverInsideOne) {
  const std::string han = "专";          // 3 bytes, 1 character
  const std::string emoji = "\xF0\x9F\x8D\x85";  // U+1F345, 4 bytes, 2 UTF-16 units
  struct Case {
    const char* name;
    std::string text;
    // Sizes are in bytes although the limit counts UTF-16 units: 901 three-byte characters give
    // 2700 bytes, then 3. An emoji takes two units, so after 899 letters it would reach 901 and
    // moves whole into the next piece; after 898 it ends exactly at 900.
    std::vector<size_t> pieceBytes;
  };
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"short", "abc", {3}},
      {"exactly 900", std::string(900, 'a'), {900}},
      {"901", std::string(901, 'a'), {900, 1}},
      {"1800 ascii", std::string(1800, 'a'), {900, 900}},
      {"han counts one each", repeat(han, 901), {2700, 3}},
      {"mixed on the boundary", std::string(899, 'a') + han + han, {899 + 3, 3}},
      {"emoji would straddle the limit", std::string(899, 'a') + emoji, {899, 4}},
      {"emoji fits exactly", std::string(898, 'a') + emoji + "b", {898 + 4, 1}},
      {"stray bytes count one each", std::string(899, 'a') + "\xff\xfe", {900, 1}},
      {"truncated sequence at the end", std::string(900, 'a') + "\xe4\xb8", {900, 2}},
  };
  for (const auto& c : cases) {
    auto pieces = splitForLog(c.text);
    std::vector<size_t> sizes;
    std::string joined;
    for (const auto& p : pieces) {
      sizes.push_back(p.size());
      joined += p;
    }
    EXPECT_EQ(sizes, c.pieceBytes) << c.name;
    // Joining the pieces must give back the input byte for byte, invalid bytes included.
    EXPECT_EQ(joined, c.text) << c.name;
  }
}

TEST(LogPieces, EveryPieceIsValidUtf8WhenTheTextIs) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += (i % 3 == 0) ? "繁" : (i % 3 == 1 ? "\xF0\x9F\x98\x80" : "x");
  for (const auto& piece : splitForLog(text, 7)) {
    // A UTF-8 continuation byte has the form 10xxxxxx, so masking with 0xC0 gives 0x80. Mixing
    // one-unit and two-unit characters makes the limit of 7 fall at varying places.
    const auto first = static_cast<unsigned char>(piece.front());
    EXPECT_NE(first & 0xC0, 0x80) << "piece starts inside a character";
  }
}

TEST(LogPieces, TinyLimitsStillMakeProgress) {
  EXPECT_EQ(splitForLog("ab", 1), (std::vector<std::string>{"a", "b"}));
  // The emoji needs two units and the limit is 1, so a piece may exceed the limit rather than stay
  // empty forever. A limit of 0 behaves like 1.
  EXPECT_EQ(splitForLog("\xF0\x9F\x98\x80z", 1), (std::vector<std::string>{"\xF0\x9F\x98\x80", "z"}));
  EXPECT_EQ(splitForLog("ab", 0), (std::vector<std::string>{"a", "b"}));
}

TEST(LogPieces, WritesPiecesInOrderAndStopsAtTheFirstFailure) {
  platform::FakePlatform fake;
  const std::string text = std::string(900, 'a') + std::string(900, 'b') + "c";
  platform::printlnInPieces(fake.log(), platform::Log::WARN, "FocusAd", text);
  auto lines = fake.logLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].msg, std::string(900, 'a'));
  EXPECT_EQ(lines[2].msg, "c");
  EXPECT_EQ(lines[1].priority, platform::Log::WARN);
  EXPECT_EQ(lines[1].tag, "FocusAd");

  platform::FakePlatform failing;
  failing.throwOn("Log.println", "log gone", "java.lang.RuntimeException", 1);
  // The text would need three writes; a count of one shows that the exception left the loop at the
  // first piece.
  EXPECT_THROW(platform::printlnInPieces(failing.log(), platform::Log::INFO, "LocDiag", text),
               platform::JavaException);
  EXPECT_EQ(failing.countCalls("Log.println"), 1u) << "nothing after the failed piece";
}

}  // namespace
}  // namespace qm::test
