// Reading records back: what is accepted, what keeps its default, what fails and how.
#include "core/save/json/json_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "core/player_data.h"
#include "core/save/json/json_writer.h"

namespace qm::test {
namespace {

// Feeds JSON text to readRecord and readObjectKeys and compares the resulting record, key list or
// error message. Accepted text goes through this helper, which starts from a default record, so a
// member absent from the text shows its default in the result. Refused text is read into a record
// with marked values, because a failure has to leave the target untouched. The last test repeats
// the round trip with a small record of its own, to show that the mapping is not tied to
// PlayerData.
PlayerData readOk(const std::string& text) {
  PlayerData record;
  const Status status = json::readRecord(text, record);
  EXPECT_TRUE(status.ok()) << text << "\n" << status.message();
  return record;
}

// Builds arrays within arrays: nested(2) is [[]].
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReader, AMissingMemberKeepsItsDefault) {
  PlayerData expected;
  expected.coin = 7;
  EXPECT_EQ(readOk("{\"coin\":7}"), expected);
  EXPECT_EQ(readOk("{}"), PlayerData{});
  EXPECT_EQ(readOk(" { } "), PlayerData{});
}

TEST(JsonReader, AnExtraMemberOfAnyShapeIsSkippedAndGoneFromTheNextSave) {
  // The skipped object holds a coin member of its own; only the top-level 5 may reach the record,
  // so skipping must consume the nested value whole.
  const std::string text =
      "{\"extra\":{\"a\":[1,{\"b\":null}],\"c\":\"\\u00e9\",\"coin\":1},\"coin\":5,\"more\":[[],{}],"
      "\"n\":-1.5e3,\"t\":true,\"f\":false,\"z\":null,\"s\":\"\\uD83D\\uDE00\",\"gem\":6}";
  PlayerData record = readOk(text);
  PlayerData expected;
  expected.coin = 5;
  expected.gem = 6;
  EXPECT_EQ(record, expected);
  const std::string saved = json::writeRecord(record);
  EXPECT_EQ(saved.find("extra"), std::string::npos);
  EXPECT_EQ(saved, json::writeRecord(expected));
}

TEST(JsonReader, NamesMatchExactlyAfterUnescaping) {
  EXPECT_EQ(readOk("{\"co\\u0069n\":9}").coin, 9);
  // 100 is the default: none of the three spellings matches, and all are skipped as unknown
  // members.
  EXPECT_EQ(readOk("{\"Coin\":9,\"coin \":9,\"COIN\":9}").coin, 100) << "no case folding, no trimming";
}

TEST(JsonReader, MembersInAnyOrderAndTheLastOfTwinsWins) {
  const PlayerData record =
      readOk("{\"unlockedProducts\":[\"Jam\"],\"gem\":1,\"coin\":2,\"gem\":3,\"mStorage\":[1],\"mStorage\":[2]}");
  EXPECT_EQ(record.gem, 3);
  EXPECT_EQ(record.coin, 2);
  // The second array replaces the first. Had it been appended, element 0 would still be 1.
  EXPECT_EQ(record.mStorage[0], 2);
  EXPECT_EQ(record.unlockedProducts, std::vector<std::string>{"Jam"});
}

TEST(JsonReader, WhitespaceAndAByteOrderMarkAreAccepted) {
  PlayerData record = readOk(" \t\r\n{ \"coin\" : 5 ,\n\"mStorage\" : [ 1 , 2 ] ,\"language\"\t:\tnull }\n ");
  EXPECT_EQ(record.coin, 5);
  EXPECT_EQ(record.mStorage[1], 2);
  // A null is accepted here because language is optional; other kinds of field refuse it, as the
  // wrong-type cases show.
  EXPECT_EQ(record.language, std::nullopt);
  // One byte-order mark is skipped; a doubled or incomplete one is refused among the malformed
  // documents.
  EXPECT_EQ(readOk("\xEF\xBB\xBF{\"coin\":3}").coin, 3);
}

TEST(JsonReader, FixedLengthArraysAreCutOrPaddedButTheListIsKeptAsStored) {
  PlayerData shorter = readOk("{\"prices\":[1,2,3],\"levelIsReceived\":[]}");
  // Three stored values are filled up with zeros to the field's fixed 29, so index 3 holds 0.
  ASSERT_EQ(shorter.prices.size(), 29u);
  EXPECT_EQ(shorter.prices[2], 3);
  EXPECT_EQ(shorter.prices[3], 0);
  // Even an empty array comes back at full length, here 20 zeros, so code that indexes by level
  // finds its element.
  EXPECT_EQ(shorter.levelIsReceived, std::vector<int32_t>(20, 0));

  std::string longer = "{\"amounts\":[";
  // Writes the values 1 to 31 with a comma before all but the first. Only 29 fit, so index 28
  // holds 29, and 30 and 31 are dropped.
  for (int i = 0; i < 31; ++i) longer += (i ? "," : "") + std::to_string(i + 1);
  longer += "]}";
  PlayerData cut = readOk(longer);
  ASSERT_EQ(cut.amounts.size(), 29u);
  EXPECT_EQ(cut.amounts[28], 29);

  EXPECT_EQ(readOk("{\"unlockedProducts\":[\"a\",\"b\",\"c\"]}").unlockedProducts.size(), 3u);
}

TEST(JsonReader, AcceptedNumbersForInt32AndFloatFields) {
  EXPECT_EQ(readOk("{\"coin\":2147483647}").coin, 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int, so the plain negative
  // literal would have a wider type.
  EXPECT_EQ(readOk("{\"coin\":-2147483648}").coin, -2147483647 - 1);
  EXPECT_EQ(readOk("{\"coin\":-0}").coin, 0);

  // The conversion rounds to the nearest float. 3.40282356e38 lies less than half a step above
  // FLT_MAX and rounds down to it, while 3.4028236e38 lies beyond that half step and is refused in
  // the wrong-type cases. Values too small for a float become zero or subnormal and are no error.
  const struct {
    const char* json;
    float value;
  } floats[] = {
      {"1", 1.0f},
      {"1.0", 1.0f},
      {"1e0", 1.0f},
      {"10E-1", 1.0f},
      {"0", 0.0f},
      {"-0.5", -0.5f},
      {"0.10000000149011612", 0.1f},
      {"1e-40", 1e-40f},                 // subnormal
      {"1e-50", 0.0f},                   // below the float range: rounds to zero
      {"3.40282356e38", FLT_MAX},        // above the largest float, but it still rounds to it
      {"-3.40282356e38", -FLT_MAX},
      {"1e-400", 0.0f},                  // below even the double range
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       0.0f},
  };
  for (const auto& c : floats) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(readOk(std::string("{\"gameSound\":") + c.json + "}").gameSound, c.value);
  }
  // Minus zero equals zero in a comparison, so only the sign bit shows that the sign survived the
  // underflow.
  EXPECT_TRUE(std::signbit(readOk("{\"gameSound\":-1e-400}").gameSound));
}

TEST(JsonReader, EscapesAndDamagedTextInStrings) {
  const struct {
    const char* json;
    // A std::string and not a C string, because one expected text is a single zero character.
    std::string text;
  } cases[] = {
      {"\"\\u00e9\\u00C9\"", "éÉ"},
      {"\"\\/\\\"\\\\\\b\\f\\n\\r\\t\"", "/\"\\\b\f\n\r\t"},
      {"\"\\u0000\"", std::string(1, '\0')},
      {"\"中文\"", "中文"},
      {"\"\\uD83D\\uDE00\"", "😀"},
      // A surrogate escape without its partner is one replacement character, the rest is kept.
      {"\"\\uD83D\"", "\xEF\xBF\xBD"},
      {"\"\\uDE00x\"", "\xEF\xBF\xBDx"},
      {"\"\\uD83DA\"", "\xEF\xBF\xBD" "A"},
      {"\"\\uD83D\\u0041\"", "\xEF\xBF\xBD" "A"},
      {"\"\\uD83D\\uD83D\\uDE00\"", "\xEF\xBF\xBD😀"},
      // Raw bytes that are not UTF-8.
      {"\"a\xFF" "b\"", "a\xEF\xBF\xBD" "b"},
      {"\"\xE4\xB8\"", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The replacement character is EF BF BD in UTF-8. In the case with two high surrogates the
    // first has no partner and is replaced, and the second pairs with the low one.
    EXPECT_EQ(readOk(std::string("{\"AdvTime\":") + c.json + "}").AdvTime, c.text);
  }
}

// Each of these fails, names the member, and leaves the record as it was.
TEST(JsonReader, AMemberOfTheWrongTypeIsAnError) {
  // An integer field goes by the spelling as well as the value: 1.0 and 1e2 are whole numbers but
  // are refused for their fraction or exponent. 3000000000 is spelt correctly but exceeds
  // 2147483647. Array elements follow the same rules as single values.
  const char* cases[] = {
      "{\"coin\":\"100\"}",
      "{\"coin\":1.5}",
      "{\"coin\":1.0}",
      "{\"coin\":1e2}",
      "{\"coin\":3000000000}",
      "{\"coin\":-2147483649}",
      "{\"coin\":true}",
      "{\"coin\":null}",
      "{\"coin\":[1]}",
      "{\"followSystemLanguage\":1}",
      "{\"followSystemLanguage\":\"true\"}",
      "{\"followSystemLanguage\":null}",
      "{\"language\":5}",
      "{\"language\":[\"English\"]}",
      "{\"language\":false}",
      "{\"gameMusic\":\"0.5\"}",
      "{\"gameMusic\":\"nan\"}",
      "{\"gameMusic\":null}",
      "{\"gameMusic\":1e39}",
      "{\"gameMusic\":3.4028236e38}",
      "{\"gameMusic\":-1e400}",
      "{\"mStorage\":null}",
      "{\"mStorage\":{}}",
      "{\"mStorage\":[1,\"2\"]}",
      "{\"mStorage\":[1.5]}",
      "{\"mStorage\":[[1]]}",
      "{\"unlockedProducts\":\"Milk\"}",
      "{\"unlockedProducts\":[null]}",
      "{\"unlockedProducts\":[1]}",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    PlayerData record;
    // Neither marked value is a default, so a reset to defaults would be noticed as well as a
    // partial read.
    record.coin = 42;
    record.unlockedProducts = {"kept"};
    const Status status = json::readRecord(std::string(text), record);
    ASSERT_FALSE(status.ok());
    // Cuts the first member's name out with its quotes: in {"coin":"100"} the colon is at index 7,
    // so six characters from index 1 give "coin".
    const std::string member = std::string(text).substr(1, std::string(text).find(':') - 1);
    EXPECT_NE(status.message().find("member " + member), std::string::npos) << status.message();
    EXPECT_EQ(record.coin, 42);
    EXPECT_EQ(record.unlockedProducts, std::vector<std::string>{"kept"});
  }
}

TEST(JsonReader, AFailureLateInTheDocumentLeavesEarlierMembersUnapplied) {
  PlayerData record;
  record.coin = 42;
  // coin and gem are valid and come before the bad level, so values may reach the record only
  // after the whole document has been read.
  EXPECT_FALSE(json::readRecord(std::string("{\"coin\":5,\"gem\":6,\"level\":\"x\"}"), record).ok());
  EXPECT_EQ(record.coin, 42);
  // 10 is the default for gem, not the 6 from the text.
  EXPECT_EQ(record.gem, 10);
}

TEST(JsonReader, MalformedDocumentsAreRefusedWithAReason) {
  const struct {
    // Needs a std::string for the case with a trailing zero byte: ten characters of JSON and the
    // zero make the given length of 11, and a C string would end before it.
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "empty"},
      {" \n ", "empty"},
      {"[]", "not a JSON object"},
      {"null", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      {"{", "member name"},
      {"{\"coin\":1", "',' or '}'"},
      {"{\"coin\":1,}", "member name"},
      {"{,}", "member name"},
      {"{\"coin\" 1}", "':'"},
      {"{coin:1}", "member name"},
      {"{'coin':1}", "member name"},
      {"{\"coin\":01}", "leading zero"},
      {"{\"coin\":+1}", "integer"},
      {"{\"gameMusic\":.5}", "number"},
      {"{\"gameMusic\":1.}", "digit must follow"},
      {"{\"gameMusic\":1e}", "exponent"},
      {"{\"gameMusic\":1e+}", "exponent"},
      {"{\"gameMusic\":-}", "invalid number"},
      {"{\"x\":NaN}", "expected a value"},
      {"{\"x\":Infinity}", "expected a value"},
      {"{\"x\":tru}", "literal"},
      {"{\"x\":nul}", "literal"},
      {"{\"x\":\"abc", "unterminated"},
      {"{\"x\":\"abc\\", "unterminated"},
      {"{\"x\":\"a\\qb\"}", "invalid escape"},
      {"{\"x\":\"a\\u12G4\"}", "four hexadecimal"},
      {"{\"x\":\"a\\u12\"}", "four hexadecimal"},
      {"{\"x\":\"a\tb\"}", "control character"},
      {"{\"x\":\"a\nb\"}", "control character"},
      {"{\"x\":[1,2}", "',' or ']'"},
      {"{\"x\":[1,]}", "expected a value"},
      {"{\"x\":{\"a\"}}", "':'"},
      {"{\"x\":/*c*/1}", "expected a value"},
      {"{\"coin\":1}x", "after the end"},
      {"{\"coin\":1}{}", "after the end"},
      {std::string("{\"coin\":1}\0", 11), "after the end"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "not a JSON object"},
      {"\xEF\xBB{}", "not a JSON object"},
      {"{\"x\":" + nested(65) + "}", "nested deeper than 64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PlayerData record;
    // Differs from the default of 10, so a refusal that cleared the record would be caught.
    record.gem = 77;
    const Status status = json::readRecord(c.text, record);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.message();
    // The position is part of the message for empty input too.
    EXPECT_NE(status.message().find("(at byte "), std::string::npos) << status.message();
    EXPECT_EQ(record.gem, 77);
  }
}

TEST(JsonReader, NestingUpToTheLimitIsSkippedAndTheErrorNamesTheByte) {
  // The outer object counts as a level: with 63 arrays inside it the depth is exactly the
  // permitted 64, and reading goes on to coin afterwards.
  EXPECT_EQ(readOk("{\"x\":" + nested(63) + ",\"coin\":1}").coin, 1);
  PlayerData record;
  const Status status = json::readRecord(std::string("{\"coin\":1,\"zzz\":x}"), record);
  // Bytes count from 0: {"coin":1, fills 0 to 9, "zzz" 10 to 14 and the colon 15, so the x is at
  // 16.
  EXPECT_EQ(status.message(), "expected a value, found 'x' (at byte 16)");
  const Status typed = json::readRecord(std::string("{\"coin\":1,\"gem\":\"x\"}"), record);
  // For a wrong type the position is that of the value, here its opening quote, and not that of
  // the member's name.
  EXPECT_EQ(typed.message(), "member \"gem\": expected an integer, found a string (at byte 16)");
}

TEST(JsonReader, ObjectKeysListTheTopLevelNamesOnly) {
  const json::ObjectKeys keys = json::readObjectKeys(
      "\xEF\xBB\xBF{\"gameMusic\":0,\"x\":{\"focusMusic\":1},\"gameMusic\":2,\"g\\u0061meSound\":[]}");
  ASSERT_TRUE(keys.isObject()) << keys.error;
  EXPECT_EQ(keys.keys, (std::vector<std::string>{"gameMusic", "x", "gameSound"}));
  EXPECT_TRUE(keys.has("gameSound"));
  EXPECT_FALSE(keys.has("focusMusic")) << "a nested member is not a key of the record";
  EXPECT_TRUE(json::readObjectKeys("{}").isObject());
  EXPECT_TRUE(json::readObjectKeys("{}").keys.empty());
}

TEST(JsonReader, ObjectKeysTellOtherDocumentsFromBrokenOnes) {
  for (const char* other : {"[]", "[1,{\"a\":2}]", "\"text\"", "5", "-1.5e3", "null", "true", " false "}) {
    SCOPED_TRACE(other);
    const json::ObjectKeys keys = json::readObjectKeys(other);
    // NotAnObject is for text that is valid JSON of another kind, so the document has to be read
    // to its end before this answer is given.
    EXPECT_EQ(keys.shape, json::ObjectKeys::Shape::NotAnObject) << keys.error;
    EXPECT_TRUE(keys.keys.empty());
  }
  // The array with a trailing comma is Invalid, not NotAnObject: the first character alone does
  // not decide the shape.
  for (const char* broken : {"", "{", "{\"a\":1}x", "{\"a\":1,}", "[1,]", "{\"a\":\"\\x\"}", "tru"}) {
    SCOPED_TRACE(broken);
    const json::ObjectKeys keys = json::readObjectKeys(broken);
    EXPECT_EQ(keys.shape, json::ObjectKeys::Shape::Invalid);
    // Holds even for {"a":1}x, where a good key was read before the fault appeared.
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_FALSE(keys.error.empty());
  }
}

// Another record through the same mapping: no fixed length, and fields the record chose itself.
struct Sample {
  int32_t count = 1;
  std::optional<std::string> note;
  std::vector<int32_t> values = {9};
  // Compares all three members, which the round trip below relies on.
  bool operator==(const Sample&) const = default;
};

}  // namespace
}  // namespace qm::test

// A specialization has to be declared in a namespace that encloses the template's own. qm::test
// does not enclose qm::json, so both test namespaces are closed before this and opened again after
// it.
template <>
struct qm::json::RecordFields<qm::test::Sample> {
  using S = qm::test::Sample;
  // Pairs each JSON name with a pointer to its member. The order here is the order in the written
  // text, and to_array works out the length, so a new field needs just one more entry.
  static constexpr auto fields =
      std::to_array<Field<S>>({{"count", &S::count}, {"note", &S::note}, {"values", &S::values}});
};

namespace qm::test {
namespace {

TEST(JsonReader, AnyRecordWithFieldsUsesTheSameMapping) {
  Sample sample;
  sample.values = {1, 2, 3, 4};
  const std::string text = json::writeRecord(sample);
  // The unset optional is written as null and not left out, so the text lists the complete set of
  // fields.
  EXPECT_EQ(text, "{\"count\":1,\"note\":null,\"values\":[1,2,3,4]}");
  Sample back;
  ASSERT_TRUE(json::readRecord(text, back).ok());
  EXPECT_EQ(back, sample);
  // back still holds the four values of the previous read, so the empty array has to replace them;
  // a member present but empty is not treated like a missing one.
  ASSERT_TRUE(json::readRecord(std::string("{\"values\":[]}"), back).ok());
  EXPECT_TRUE(back.values.empty()) << "without a fixed length the stored length is kept";
}

}  // namespace
}  // namespace qm::test
