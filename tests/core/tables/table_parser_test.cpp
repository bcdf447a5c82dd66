/*
 * Tests the parser that turns table bytes into a keyed container of rows. Inputs are built by hand
 * with TableBytes where exact or faulty bytes matter, and with encodeTable where a round trip is
 * wanted. Most checks reduce a parse to an Outcome of keys or an error, so tables with different
 * row types share one set of cases. The rule throughout is all or nothing: a table is accepted
 * whole, or rejected with an error and no rows.
 */
#include "core/tables/table_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/tables/table_encoder.h"
#include "core/tables/table_rows.h"
#include "table_bytes_builder.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The key of every row in file order, or the parser's error.
struct Outcome {
  bool ok = false;
  std::vector<std::string> keys;
  std::string error;
};

// Flattens a parse result to strings so that number-keyed and text-keyed tables can be compared
// alike. A song keyed 7 becomes "7". On failure the keys stay empty and the parser's error is
// kept.
template <class Container>
Outcome parseKeys(const std::string& bytes) {
  auto parsed = parseTable<Container>(bytes);
  Outcome o;
  o.ok = parsed.table != nullptr;
  o.error = parsed.error;
  if (parsed.table) {
    for (const auto& [key, row] : parsed.table->dataDic) {
      // The choice must be made at compile time, because std::to_string has no overload for a
      // string key.
      if constexpr (std::is_same_v<typename Container::Key, std::string>) o.keys.push_back(key);
      else o.keys.push_back(std::to_string(key));
    }
  }
  return o;
}

enum class Kind { Products, Songs, Translations };

// Turns a runtime Kind into the matching container type, which lets a single list of cases cover
// all three tables.
Outcome parseAs(Kind kind, const std::string& bytes) {
  switch (kind) {
    case Kind::Products: return parseKeys<productDataContainer>(bytes);
    case Kind::Songs: return parseKeys<songDataContainer>(bytes);
    case Kind::Translations: return parseKeys<translateDataContainer>(bytes);
  }
  return {};
}

TEST(TableParser, TheOneRowMilkTableIsExactlyTheseBytes) {
  // Read in order: one row, name length 4, "type", string length 4, "Milk", price 0x0C = 12 and
  // minutes 0x1E = 30. That is seven groups of four bytes, and the explicit 28 is needed because
  // the zero bytes would otherwise end the string.
  const std::string expected("\x01\x00\x00\x00"
                             "\x04\x00\x00\x00"
                             "type"
                             "\x04\x00\x00\x00"
                             "Milk"
                             "\x0C\x00\x00\x00"
                             "\x1E\x00\x00\x00",
                             28);
  // The encoder and the parser are each checked against the same literal, so a matching mistake in
  // both cannot hide as it could in a round trip.
  EXPECT_EQ(encodeTable<productData>("type", {{"Milk", 12, 30}}), expected);

  auto parsed = parseTable<productDataContainer>(expected);
  ASSERT_TRUE(parsed.table) << parsed.error;
  ASSERT_EQ(parsed.table->dataDic.size(), 1u);
  const productData* milk = parsed.table->dataDic.find("Milk");
  ASSERT_NE(milk, nullptr);
  EXPECT_EQ(*milk, (productData{"Milk", 12, 30}));
}

// One input with its expected result. A null error means the table must be accepted with exactly
// these keys; otherwise the keys list stays empty and error is a fragment of the message.
struct EdgeCase {
  const char* name;
  Kind kind;
  std::string bytes;
  std::vector<std::string> keys;  // expected rows, when accepted
  const char* error;              // expected error text, when rejected (nullptr: accepted)
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class TableParserEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(TableParserEdges, AcceptsOrRejectsTheWholeTable) {
  const EdgeCase& c = GetParam();
  Outcome o = parseAs(c.kind, c.bytes);
  if (c.error) {
    EXPECT_FALSE(o.ok) << "rows: " << o.keys.size();
    // A substring is enough here, so the cases can leave out details such as offsets where they
    // don't matter.
    EXPECT_THAT(o.error, HasSubstr(c.error));
    EXPECT_TRUE(o.keys.empty()) << "no partial table";
  } else {
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.keys, c.keys);
  }
}

// Rows are numbered from 1, so the second Milk is reported in row 3. Offsets count from the start
// of the file: the header with "type" takes 4 + 4 + 4 bytes, putting the negative string length at
// 12. The key column is checked even with zero rows, as the "Type" case shows. SevenBytes leaves
// three bytes after the row count where the name length needs four.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableParserEdges,
    ::testing::Values(
        EdgeCase{"ZeroRows", Kind::Products, TableBytes().header(0, "type"), {}, nullptr},
        EdgeCase{"NegativeRowCountMeansNone", Kind::Products, TableBytes().header(-3, "type").product("Milk", 1, 1), {}, nullptr},
        EdgeCase{"RowsKeepTheFileOrder", Kind::Products,
                 TableBytes().header(3, "type").product("Wheat", 3, 1).product("Cake", 48, 35).product("Milk", 8, 4),
                 {"Wheat", "Cake", "Milk"}, nullptr},
        EdgeCase{"BytesAfterTheLastRowAreIgnored", Kind::Products,
                 TableBytes().header(1, "type").product("Milk", 8, 4).raw("trailing junk"), {"Milk"}, nullptr},
        EdgeCase{"DuplicateKeyRejectsTheTable", Kind::Products,
                 TableBytes().header(3, "type").product("Milk", 8, 4).product("Eggs", 6, 3).product("Milk", 9, 5), {},
                 "duplicate key \"Milk\" in row 3"},
        EdgeCase{"DuplicateSongNumber", Kind::Songs, TableBytes().header(2, "ModelID").song(7, "A").song(7, "B"), {},
                 "duplicate key 7 in row 2"},
        EdgeCase{"SongsKeyedByNumber", Kind::Songs, TableBytes().header(2, "ModelID").song(2, "B").song(1, "A"),
                 {"2", "1"}, nullptr},
        EdgeCase{"KeyColumnThatIsNotAField", Kind::Products, TableBytes().header(1, "colour").product("Milk", 8, 4), {},
                 "key column \"colour\" is not a field of productData"},
        EdgeCase{"KeyColumnOfTheWrongTypeForText", Kind::Products, TableBytes().header(1, "price").product("Milk", 8, 4),
                 {}, "key column \"price\" of productData is int32, the table's key is string"},
        EdgeCase{"KeyColumnOfTheWrongTypeForNumbers", Kind::Songs, TableBytes().header(1, "Name").song(1, "A"), {},
                 "key column \"Name\" of songData is string, the table's key is int32"},
        EdgeCase{"KeyColumnNamesAreCaseSensitive", Kind::Products, TableBytes().header(0, "Type"), {}, "is not a field"},
        EdgeCase{"EmptyKeyColumnName", Kind::Products, TableBytes().header(0, ""), {}, "key column \"\" is not a field"},
        EdgeCase{"NegativeKeyNameLength", Kind::Products, TableBytes().i32(1).i32(-4), {},
                 "negative key column name length -4"},
        EdgeCase{"KeyNameLongerThanTheFile", Kind::Products, TableBytes().i32(0).i32(100).raw("type"), {},
                 "read past the end"},
        EdgeCase{"NegativeStringLength", Kind::Products, TableBytes().header(1, "type").i32(-1).i32(8).i32(4), {},
                 "negative string length -1 at offset 12"},
        EdgeCase{"StringLongerThanTheFile", Kind::Products, TableBytes().header(1, "type").i32(50).raw("Milk"), {},
                 "read past the end"},
        EdgeCase{"MoreRowsAnnouncedThanPresent", Kind::Products, TableBytes().header(2, "type").product("Milk", 8, 4), {},
                 "read past the end"},
        EdgeCase{"TranslationsKeyedByAnyTextColumn", Kind::Translations,
                 TableBytes().header(1, "简体中文").translation("Milk", "", "Milk", "牛奶", "牛奶"), {"牛奶"}, nullptr},
        EdgeCase{"TranslationKeyThatIsNotAColumn", Kind::Translations,
                 TableBytes().header(1, "Chinese").translation("Milk", "", "Milk", "牛奶", "牛奶"), {},
                 "key column \"Chinese\" is not a field of translateData"},
        EdgeCase{"SevenBytes", Kind::Products, std::string("\x00\x00\x00\x00\x04\x00\x00", 7), {}, "read past the end"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TableParser, AnEmptyStringIsReadAsEmptyAndTheNextFieldStaysInPlace) {
  // An empty string still occupies its four length bytes. The first row has one in the middle and
  // one at its end, so a reader that mishandled them would shift the later fields and spoil the
  // Milk row too.
  std::string bytes = TableBytes().header(2, "TextInfo").translation("提示", "", "Notice", "提示", "").translation(
      "Milk", "product", "Milk", "牛奶", "牛奶");
  auto parsed = parseTable<translateDataContainer>(bytes);
  ASSERT_TRUE(parsed.table) << parsed.error;
  const translateData* notice = parsed.table->dataDic.find("提示");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(*notice, (translateData{"提示", "", "Notice", "提示", ""}));
  const translateData* milk = parsed.table->dataDic.find("Milk");
  ASSERT_NE(milk, nullptr);
  EXPECT_EQ(milk->Memo, "product");
}

// The language maps that translation lookups use: each row filed under each of its three texts, later
// rows winning.
std::map<std::string, std::map<std::string, translateData>> languageMaps(const translateDataContainer& t) {
  std::map<std::string, std::map<std::string, translateData>> maps;
  for (const auto& [key, row] : t.dataDic) {
    // Assigning through operator[] overwrites an earlier row with the same text. The table's own
    // key is not used, so the maps depend on the row contents and their order, not on the key
    // column.
    maps["EN"][row.English] = row;
    maps["CN"][row.简体中文] = row;
    maps["TC"][row.繁體中文] = row;
  }
  return maps;
}

// Encodes the same rows twice with different key columns. The direct keys differ, but the language
// maps built from the two tables must be equal.
TEST(TableParser, ATranslationTableKeyedByEnglishServesTheSameLookups) {
  std::vector<translateData> rows{{"提示", "popup title", "Notice", "提示", "提示"},
                                  {"Milk", "product name", "Milk", "牛奶", "牛奶"},
                                  {"RainyDesk", "focus song title", "Rainy Desk", "雨天书桌", "雨天書桌"}};
  auto byInfo = parseTable<translateDataContainer>(encodeTable("TextInfo", rows));
  auto byEnglish = parseTable<translateDataContainer>(encodeTable("English", rows));
  ASSERT_TRUE(byInfo.table) << byInfo.error;
  ASSERT_TRUE(byEnglish.table) << byEnglish.error;

  std::vector<std::string> keys;
  for (const auto& [key, row] : byEnglish.table->dataDic) keys.push_back(key);
  // The keys are the English texts in row order, with "Rainy Desk" in place of the TextInfo value
  // "RainyDesk".
  EXPECT_THAT(keys, ElementsAre("Notice", "Milk", "Rainy Desk"));
  ASSERT_NE(byEnglish.table->dataDic.find("Rainy Desk"), nullptr);
  EXPECT_EQ(byEnglish.table->dataDic.find("Rainy Desk")->繁體中文, "雨天書桌");
  EXPECT_EQ(languageMaps(*byEnglish.table), languageMaps(*byInfo.table));
}

// Tries each proper prefix of three valid tables, from no bytes up to one byte short. The last
// field ends exactly at the end of the file, so none of the cuts can pass as a complete table.
// Empty strings are included so that some cuts fall inside a length prefix with no text after it.
TEST(TableParser, EveryCutOfAValidFileIsRejected) {
  const std::string products = TableBytes().header(3, "type").product("Milk", 8, 4).product("", 0, 0).product("Cake", 48, 35);
  const std::string translations =
      TableBytes().header(2, "TextInfo").translation("提示", "", "Notice", "提示", "提示").translation("A", "m", "", "", "");
  const std::string songs = TableBytes().header(2, "ModelID").song(1, "RainyDesk").song(2, "");
  for (std::size_t n = 0; n < products.size(); ++n) {
    auto o = parseAs(Kind::Products, products.substr(0, n));
    EXPECT_FALSE(o.ok) << "products cut at " << n;
    EXPECT_THAT(o.error, HasSubstr("read past the end")) << "products cut at " << n;
  }
  for (std::size_t n = 0; n < translations.size(); ++n) {
    // Some cuts land inside a multi-byte character. The length prefix counts bytes, so the error
    // is still about running past the end and not about broken text.
    auto o = parseAs(Kind::Translations, translations.substr(0, n));
    EXPECT_FALSE(o.ok) << "translations cut at " << n;
    EXPECT_THAT(o.error, HasSubstr("read past the end")) << "translations cut at " << n;
  }
  for (std::size_t n = 0; n < songs.size(); ++n) {
    EXPECT_FALSE(parseAs(Kind::Songs, songs.substr(0, n)).ok) << "songs cut at " << n;
  }
  // The uncut inputs must parse, which shows that the failures above come from the cut and not
  // from a faulty sample.
  EXPECT_TRUE(parseAs(Kind::Products, products).ok);
  EXPECT_TRUE(parseAs(Kind::Translations, translations).ok);
  EXPECT_TRUE(parseAs(Kind::Songs, songs).ok);
}

TEST(TableParser, EncodedRowsReadBackUnchanged) {
  // The last row carries a negative price and the largest int32, so sign and full range must
  // survive the trip through four bytes.
  std::vector<productData> products{{"Milk", 8, 4}, {"SupperStew", 80, 60}, {"Odd", -1, 2147483647}};
  auto parsed = parseTable<productDataContainer>(encodeTable("type", products));
  ASSERT_TRUE(parsed.table) << parsed.error;
  std::vector<productData> back;
  for (const auto& [key, row] : parsed.table->dataDic) back.push_back(row);
  // Comparing vectors checks the order of the rows as well as their fields.
  EXPECT_EQ(back, products);
}

}  // namespace
}  // namespace qm::test
