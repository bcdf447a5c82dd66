// The tables and music the build stages into the asset folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/binary_data_mgr.h"
#include "core/tables/table_parser.h"
#include "core/tables/table_rows.h"
#include "engine/app_paths.h"
#include "engine/audio/clip_decoder.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

// The root comes from a build-time macro, so these tests read the build's real output. Tables are
// looked up under Binary and clips under Music.
const std::filesystem::path kStaged = QUILLMERE_STAGED_ASSETS;

// The product kinds, in value order.
const std::vector<std::string> kItems{"Milk",  "Cheese",      "Eggs",         "Pork",        "Carrot",   "Mango",
                                      "Mangosteen", "Banana", "Stone",        "Lumber",      "Nail",     "PasteurizedMilk",
                                      "Spices", "Kale",       "Rice",         "Wheat",       "Bread",    "ChickenMeat",
                                      "Suki",  "Salad",       "FrenchFries",  "Jam",         "Cake",     "StirFriedPork",
                                      "Fish",  "MilkPowder",  "CarrotJuice",  "Burger",      "KaleCarrots"};

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened yields an empty
// string, so a missing table surfaces later as a parse failure, not here.
std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A failed parse is recorded with EXPECT and the null table is still returned, because ASSERT
// cannot be used in a function that returns a value. Callers therefore assert on the pointer
// before they touch dataDic.
template <class Container>
std::shared_ptr<Container> stagedTable(const std::string& name) {
  auto parsed = parseTable<Container>(readBytes(kStaged / "Binary" / (name + ".bytes")));
  EXPECT_TRUE(parsed.table) << name << ": " << parsed.error;
  return parsed.table;
}

// Reads the key column name straight from the header, bypassing the parser: four bytes of row
// count, four bytes of name length, then the name. For "type" byte 4 holds 4, so the result is
// bytes 8 to 11. Just the low byte of the length is used, which limits this helper to names
// shorter than 256 bytes.
std::string keyColumn(const std::string& name) {
  std::string bytes = readBytes(kStaged / "Binary" / (name + ".bytes"));
  // Without both header numbers there is no byte 4 to read, and substr throws when its start lies
  // beyond the end.
  if (bytes.size() < 8) return {};
  // Going through unsigned char keeps a byte of 0x80 or more from turning into a huge size where
  // char is signed.
  auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[4]));
  return bytes.substr(8, length);
}

// Checks both directions: each expected kind has a row with sensible numbers, and the table holds
// no row outside the expected kinds except those whose type starts with "Supper".
TEST(ShippedTables, EveryProductHasAPriceAndMinutesPerUnit) {
  auto products = stagedTable<productDataContainer>("productData");
  ASSERT_TRUE(products);
  EXPECT_EQ(keyColumn("productData"), "type");
  for (const auto& item : kItems) {
    const productData* row = products->dataDic.find(item);
    ASSERT_NE(row, nullptr) << item;
    EXPECT_GT(row->price, 0) << item;
    EXPECT_GE(row->produceTime, 1) << item;
    EXPECT_LE(row->produceTime, 60) << item;
  }
  for (const auto& [type, row] : products->dataDic) {
    bool known = std::find(kItems.begin(), kItems.end(), type) != kItems.end();
    EXPECT_TRUE(known || type.starts_with("Supper")) << type << " is neither a product kind nor a Supper row";
  }
}

// The clip pointer may be null after a failed decode. The tests assert on it before dereferencing,
// and the name then tells which file was at fault.
struct Clip {
  std::shared_ptr<audio::AudioClip> clip;
  std::string name;
};

// Decodes whatever the folder holds, with no filter on the extension, so a stray file that does
// not decode fails the calling test. A missing folder makes directory_iterator throw.
std::vector<Clip> clipsIn(const std::filesystem::path& folder) {
  std::vector<Clip> clips;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    clips.push_back({audio::decodeClip(entry.path()), entry.path().stem().string()});
  }
  // Directory order is unspecified, so sorting by name keeps failures in the same order from run
  // to run.
  std::sort(clips.begin(), clips.end(), [](const Clip& a, const Clip& b) { return a.name < b.name; });
  return clips;
}

// A loop point that jumps further than nearly every step inside the clip would click.
void expectSeamlessLoop(const audio::AudioClip& clip, const std::string& name) {
  auto s = clip.samples();
  // Three samples are the minimum, giving at least two steps to compare. ASSERT leaves just this
  // helper, so the caller goes on with the next clip.
  ASSERT_GT(s.size(), 2u);
  std::vector<float> steps;
  steps.reserve(s.size());
  float peak = 0;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    steps.push_back(std::abs(s[i + 1] - s[i]));
    peak = std::max(peak, std::abs(s[i]));
  }
  // Picks the 99.9th percentile step without a full sort. With 10,000 steps the index is 9,990, so
  // nine steps may rank above it. Multiplying before dividing matters, since 999 / 1000 alone is 0
  // in integers.
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
  float typical = steps[steps.size() * 999 / 1000];
  // Playback wraps from the last sample to the first, so that difference is the step heard at the
  // join.
  EXPECT_LE(std::abs(s.front() - s.back()), typical) << name << ": the loop point jumps";
  EXPECT_LT(peak, 0.99f) << name << " clips";
}

TEST(ShippedTables, TheSongTableListsExactlyTheFocusClips) {
  auto songs = stagedTable<songDataContainer>("songData");
  ASSERT_TRUE(songs);
  EXPECT_EQ(keyColumn("songData"), "ModelID");
  ASSERT_GE(songs->dataDic.size(), 4u);
  std::set<std::string> listed;
  int expectedId = 1;
  for (const auto& [id, row] : songs->dataDic) {
    // The rows come back in file order, so this catches gaps and swapped rows as well as a wrong
    // first number.
    EXPECT_EQ(id, expectedId++) << "songs are numbered from 1 in table order";
    listed.insert(row.Name);
  }
  std::set<std::string> present;
  for (const auto& c : clipsIn(kStaged / "Music" / "Focus")) {
    present.insert(c.name);
    ASSERT_TRUE(c.clip) << c.name;
    EXPECT_GE(c.clip->length(), 60.0) << c.name;
    EXPECT_LE(c.clip->length(), 90.5) << c.name;
    expectSeamlessLoop(*c.clip, c.name);
  }
  // Comparing whole sets catches a listed song without a file and a file without a row. Names
  // match on the file name without its extension.
  EXPECT_EQ(present, listed);
}

TEST(ShippedTables, TheVillageTunesDecodeAndLoop) {
  auto tunes = clipsIn(kStaged / "Music" / "BK");
  EXPECT_GE(tunes.size(), 3u);
  for (const auto& c : tunes) {
    ASSERT_TRUE(c.clip) << c.name;
    EXPECT_GE(c.clip->length(), 30.0) << c.name;
    expectSeamlessLoop(*c.clip, c.name);
  }
}

TEST(ShippedTables, EveryShownTextIsTranslatedIntoAllThreeLanguages) {
  auto translations = stagedTable<translateDataContainer>("translateData");
  auto songs = stagedTable<songDataContainer>("songData");
  ASSERT_TRUE(translations && songs);
  EXPECT_EQ(keyColumn("translateData"), "TextInfo");
  // The list joins the product kinds, the song names from the staged table and fixed interface
  // texts, so a newly added song needs a translation row before this passes.
  std::vector<std::string> shown = kItems;
  for (const auto& [id, row] : songs->dataDic) shown.push_back(row.Name);
  for (const char* text : {"English", "简体中文", "繁體中文", "提示", "Quillmere", "Focus, and the village grows", "专注 · 村庄小店"})
    shown.push_back(text);
  for (const auto& text : shown) {
    const translateData* row = translations->dataDic.find(text);
    ASSERT_NE(row, nullptr) << text;
    EXPECT_FALSE(row->English.empty()) << text;
    EXPECT_FALSE(row->简体中文.empty()) << text;
    EXPECT_FALSE(row->繁體中文.empty()) << text;
  }
  const translateData* chinese = translations->dataDic.find("Milk");
  ASSERT_NE(chinese, nullptr);
  EXPECT_EQ(chinese->简体中文, "牛奶");
  // The placeholder screen shows the Traditional text too; it must find the same row by that text.
  bool traditionalFound = false;
  for (const auto& [key, row] : translations->dataDic) traditionalFound |= row.繁體中文 == "專注 · 村莊小店";
  EXPECT_TRUE(traditionalFound);
}

// Points the asset folder at the staged files while keeping the data folder the base fixture set
// up. The paths are process-wide state, so they are saved after the base SetUp and put back after
// the base TearDown.
class StagedAssetFolder : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_ = appPaths();
    setAppPaths({saved_.dataDir, kStaged});
  }
  void TearDown() override {
    EngineTest::TearDown();
    setAppPaths(saved_);
  }
  AppPaths saved_;
};

TEST_F(StagedAssetFolder, LoadsEveryTableWithoutAComplaint) {
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();
  EXPECT_EQ(logs->count(log::Level::Error, ""), 0u);
  // The table may hold more rows than kItems, because Supper rows are allowed beside the product
  // kinds.
  EXPECT_GE(mgr.GetTableRowCount<productDataContainer>(), static_cast<int>(kItems.size()));
  EXPECT_GT(mgr.GetTableRowCount<songDataContainer>(), 0);
  EXPECT_GT(mgr.GetTableRowCount<translateDataContainer>(), 0);
  // With the tables already loaded, the fallback must find no work, which shows as the absence of
  // its log line.
  mgr.TryAndroidPackagedAssetsSyncFallbackBeforeManagers();
  EXPECT_FALSE(logs->contains("PackagedAssets UWR")) << "nothing to refill";
}

}  // namespace
}  // namespace qm::test
