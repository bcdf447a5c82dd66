// The exact bytes of "PlayerData.json" as the writer produces them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/player_data.h"
#include "core/save/json/json_reader.h"
#include "core/save/json/json_writer.h"

namespace qm::test {
namespace {

// Written out by hand from the record's field table: every member, in declaration order, compact.
constexpr const char* kDefaultRecord =
    "{\"coin\":100,\"gem\":10,\"level\":1,\"experience\":0,"
    "\"language\":\"\\u7B80\\u4F53\\u4E2D\\u6587\","
    "\"followSystemLanguage\":true,\"privacyPolicyAccepted\":false,\"dataVersion\":2,"
    "\"focusMusic\":0.5,\"gameSound\":0.5,\"gameMusic\":0.5,\"isMember\":-1,\"todoDeleteDays\":0,"
    "\"mStorage\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
    "\"marketTime\":null,"
    "\"prices\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
    "\"amounts\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
    "\"cooperativePrices\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
    "\"cooperativeAmounts\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
    "\"levelIsReceived\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
    "\"focusItem\":-1,\"focusNum\":0,\"AdvTime\":\"\",\"WatchAdvCount_Gem\":0,\"WatchAdvCount_Coin\":0,"
    "\"unlockedProducts\":[]}";

// `text` with the first occurrence of `from` replaced; the test fails if it is not there.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // Only the first match is replaced, so callers include the member name in the search text when
  // the value alone occurs several times.
  const auto at = text.find(from);
  // EXPECT rather than ASSERT, since the fatal form returns without a value and so cannot be used
  // in a function that returns a string.
  EXPECT_NE(at, std::string::npos) << from;
  // Without this guard a missing match would pass npos to replace, which throws out_of_range. The
  // text comes back unchanged instead and the failure above tells why.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Calls the value writer directly, so a wrong number format shows up without a whole record around
// it.
std::string floatText(float value) {
  std::string out;
  json::appendValue(out, value);
  return out;
}

std::string stringText(std::string_view utf8) {
  std::string out;
  json::appendString(out, utf8);
  return out;
}

// Ordinary == calls 0 and -0 equal, so it could not notice a lost sign. Comparing the bytes does.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PlayerRecordFormat, DefaultRecordIsExactlyTheHandWrittenText) {
  EXPECT_EQ(json::writeRecord(PlayerData{}), kDefaultRecord);
}

TEST(PlayerRecordFormat, ReadingTheDefaultTextGivesTheDefaultRecord) {
  PlayerData record;
  // Starts from values that differ from the default, so equality afterwards proves that the reader
  // overwrote them. The unlock list must be emptied by the [] in the text, not added to.
  record.coin = 5;
  record.unlockedProducts = {"Cake"};
  ASSERT_TRUE(json::readRecord(kDefaultRecord, record).ok());
  EXPECT_EQ(record, PlayerData{});
}

TEST(PlayerRecordFormat, LanguageNamesAreWrittenAsUpperCaseEscapes) {
  const struct {
    const char* language;
    const char* json;
  } cases[] = {
      {"简体中文", "\"\\u7B80\\u4F53\\u4E2D\\u6587\""},
      {"繁體中文", "\"\\u7E41\\u9AD4\\u4E2D\\u6587\""},
      {"English", "\"English\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    PlayerData record;
    record.language = c.language;
    const std::string text = json::writeRecord(record);
    // Puts the expected escape into the default text, which also proves that changing the language
    // disturbs no other member.
    EXPECT_EQ(text, replaced(kDefaultRecord, "\"\\u7B80\\u4F53\\u4E2D\\u6587\"", c.json));
    for (char ch : text) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << "the file stays printable ASCII";
    PlayerData back;
    // A fresh record already holds 简体中文, so the first case would pass without reading anything.
    // Clearing the field makes the read prove itself.
    back.language = std::nullopt;
    ASSERT_TRUE(json::readRecord(text, back).ok());
    EXPECT_EQ(back.language, c.language);
  }
}

TEST(PlayerRecordFormat, FloatsAreTheShortestTextThatReadsBackBitForBit) {
  const struct {
    float value;
    const char* json;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {0.5f, "0.5"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {1e-7f, "1e-07"},
      {3.4e38f, "3.4e+38"},
      {FLT_MAX, "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {16777216.0f, "16777216"},
      {1.0f / 3.0f, "0.33333334"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(floatText(c.value), c.json);
    PlayerData record;
    record.gameMusic = c.value;
    const std::string text = json::writeRecord(record);
    // The same text must appear inside the record as a bare number, without quotes.
    EXPECT_EQ(text, replaced(kDefaultRecord, "\"gameMusic\":0.5", std::string("\"gameMusic\":") + c.json));
    PlayerData back;
    ASSERT_TRUE(json::readRecord(text, back).ok());
    // Compares bits because the -0 case would pass an ordinary comparison even if it came back as
    // 0.
    EXPECT_TRUE(sameBits(back.gameMusic, c.value)) << back.gameMusic;
  }
}

// JSON numbers cannot express NaN or the infinities, so these values are written as quoted
// strings, and the reader has to accept a string where a float is expected.
TEST(PlayerRecordFormat, NonFiniteFloatsAreWrittenAsNamedStringsAndReadBack) {
  const struct {
    float value;
    const char* json;
  } cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
      {std::numeric_limits<float>::infinity(), "\"Infinity\""},
      {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(floatText(c.value), c.json);
    PlayerData record;
    record.focusMusic = c.value;
    PlayerData back;
    ASSERT_TRUE(json::readRecord(json::writeRecord(record), back).ok());
    // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct result.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(back.focusMusic));
    } else {
      EXPECT_EQ(back.focusMusic, c.value);
    }
  }
}

// Sets each time string to the opposite of its default: marketTime gets a value and AdvTime
// becomes unset. Null and "" must stay two different states through writing and reading.
TEST(PlayerRecordFormat, AnUnsetStringIsNullAndAnEmptyOneIsQuotes) {
  PlayerData record;
  record.marketTime = "12/3/2024 9:05:07 AM";
  record.AdvTime = std::nullopt;
  record.language = std::nullopt;
  const std::string text = json::writeRecord(record);
  std::string expected = replaced(kDefaultRecord, "\"marketTime\":null", "\"marketTime\":\"12/3/2024 9:05:07 AM\"");
  // Each replacement works on the result of the one before, so all three changes end up in one
  // expected text.
  expected = replaced(expected, "\"AdvTime\":\"\"", "\"AdvTime\":null");
  expected = replaced(expected, "\"language\":\"\\u7B80\\u4F53\\u4E2D\\u6587\"", "\"language\":null");
  EXPECT_EQ(text, expected);
  PlayerData back;
  ASSERT_TRUE(json::readRecord(text, back).ok());
  // The fresh record starts with a language and an empty AdvTime, so equality also proves that a
  // null in the text clears a field that was set.
  EXPECT_EQ(back, record);
}

TEST(PlayerRecordFormat, ArraysAndTheUnlockListAreWrittenInOrder) {
  PlayerData record;
  // The lowest int32 is built by subtraction because 2147483648 does not fit an int, so negating
  // that literal would not be an int expression.
  record.coin = -2147483647 - 1;
  record.mStorage[0] = 3;
  // Slots 0 and 28 are the two ends of the array, so a shifted or shortened write would show.
  record.mStorage[28] = -7;
  record.levelIsReceived[19] = 1;
  record.unlockedProducts = {"Cheese", "Cake"};
  std::string expected = replaced(kDefaultRecord, "\"coin\":100", "\"coin\":-2147483648");
  // Five arrays share the same 29 zeros. The member name in the search text selects the right one;
  // the zeros alone would match mStorage every time.
  expected = replaced(expected, "\"mStorage\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]",
                      "\"mStorage\":[3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-7]");
  expected = replaced(expected, "\"levelIsReceived\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]",
                      "\"levelIsReceived\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1]");
  expected = replaced(expected, "\"unlockedProducts\":[]", "\"unlockedProducts\":[\"Cheese\",\"Cake\"]");
  EXPECT_EQ(json::writeRecord(record), expected);
}

TEST(PlayerRecordFormat, StringsEscapeEverythingOutsidePrintableAscii) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"", "\"\""},
      {" !~AZaz09#$%&'()*+,-./:;<=>?@[]^_`{|}", "\" !~AZaz09#$%&'()*+,-./:;<=>?@[]^_`{|}\""},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {"\n\t\r\b\f", "\"\\u000A\\u0009\\u000D\\u0008\\u000C\""},
      {std::string("\0\x01\x1f", 3), "\"\\u0000\\u0001\\u001F\""},
      {"\x7f", "\"\\u007F\""},
      {"é€", "\"\\u00E9\\u20AC\""},
      {"\xEF\xBF\xBD", "\"\\uFFFD\""},
      // Beyond the BMP: a surrogate pair.
      {"😀", "\"\\uD83D\\uDE00\""},
      {"\xF4\x8F\xBF\xBF", "\"\\uDBFF\\uDFFF\""},
      {"a𝄞b", "\"a\\uD834\\uDD1Eb\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(stringText(c.text), c.json);
    PlayerData record;
    // A text with a single member is accepted, so the string can be read back without building a
    // full record.
    ASSERT_TRUE(json::readRecord(std::string("{\"marketTime\":") + c.json + "}", record).ok());
    EXPECT_EQ(record.marketTime, c.text);
  }
}

// A sequence that starts validly but is cut short becomes one replacement character: E4 B8 before
// "A" gives one, then the "A" itself. Bytes that cannot form a valid sequence at all are replaced
// one by one, so the encoded surrogate ED A0 80 gives three. In both cases decoding resumes
// without swallowing the valid text that follows.
TEST(PlayerRecordFormat, BytesThatAreNotUtf8AreWrittenAsReplacementCharacters) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"\xFF", "\"\\uFFFD\""},
      {"a\xC3", "\"a\\uFFFD\""},                                   // cut short at the end
      {"\xE4\xB8" "A", "\"\\uFFFDA\""},                            // cut short before a plain character
      {"\xC0\xAF", "\"\\uFFFD\\uFFFD\""},                          // overlong '/'
      {"\xED\xA0\x80", "\"\\uFFFD\\uFFFD\\uFFFD\""},               // an encoded surrogate
      {"\xF4\x90\x80\x80", "\"\\uFFFD\\uFFFD\\uFFFD\\uFFFD\""},    // above U+10FFFF
      {"\x80\xE4\xB8\xAD", "\"\\uFFFD\\u4E2D\""},                  // a stray continuation byte, then 中
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // There is no read-back here: the original bytes cannot be recovered from replacement
    // characters.
    EXPECT_EQ(stringText(c.text), c.json);
  }
}

// Every field gets a value other than its default, so a field that the writer or the reader skips
// makes the final comparison fail. A new field should be given such a value here too.
TEST(PlayerRecordFormat, AFullyUsedRecordSurvivesWriteAndRead) {
  PlayerData record;
  record.coin = -200;
  record.gem = 2147483647;
  record.level = 17;
  record.experience = 12345;
  record.language = "繁體中文";
  record.followSystemLanguage = false;
  record.privacyPolicyAccepted = true;
  record.dataVersion = 3;
  record.focusMusic = 0.25f;
  record.gameSound = 0.0f;
  record.gameMusic = 0.7f;
  record.isMember = 1;
  record.todoDeleteDays = 30;
  // A different formula for each array exposes arrays that were swapped. At i = 2 they hold 2, 20,
  // 200, -2 and 4.
  for (int i = 0; i < kItemCount; ++i) {
    record.mStorage[i] = i;
    record.prices[i] = i * 10;
    record.amounts[i] = i * 100;
    record.cooperativePrices[i] = -i;
    record.cooperativeAmounts[i] = i * i;
  }
  record.marketTime = "2024/12/3 上午 09:05:07";
  record.levelIsReceived[0] = 1;
  // The record keeps the item's number, not its name, so this is written as 22.
  record.focusItem = static_cast<int32_t>(Item::Cake);
  record.focusNum = 9;
  record.AdvTime = "2024-12-03";
  record.WatchAdvCount_Gem = 2;
  record.WatchAdvCount_Coin = 3;
  // Unlock entries are free text to the format: names that are no known product, an empty string,
  // quotes and characters beyond the BMP must all survive.
  record.unlockedProducts = {"Cheese", "奶酪", "", "with \"quotes\"", "😀"};

  const std::string text = json::writeRecord(record);
  PlayerData back;
  ASSERT_TRUE(json::readRecord(text, back).ok());
  EXPECT_EQ(back, record);
  // Writing what was read must give the same text, so repeated loads and saves do not make the
  // file drift.
  EXPECT_EQ(json::writeRecord(back), text);
}

}  // namespace
}  // namespace qm::test
