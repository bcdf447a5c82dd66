/*
 * Checks how the table manager fills itself at its first use, what it makes of unusable files, and
 * how two fallbacks, one blocking and one run over frames as a routine, read again the tables that
 * hold no rows. A test writes table files into its own asset folder, touches the manager, may
 * change the files, runs a fallback, and compares log lines, row counts and calls of the two
 * refresh hooks. Files meant for the first load must be in place before the first GetInstance();
 * later ones are seen through a fallback or after a reset.
 */
#include "core/binary_data_mgr.h"

#include <gmock/gmock.h>

#include "engine/url_loader.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "table_bytes_builder.h"
#include "engine/app_paths.h"
#include "engine/component.h"
#include "engine/object.h"
#include "platform/test_temp_folder.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Level = log::Level;

// The row count in the header is given by hand and must match the rows appended after it, here two
// songs.
const std::string kSongs = TableBytes().header(2, "ModelID").song(1, "RainyDesk").song(2, "MorningTea");
const std::string kTranslations = TableBytes().header(1, "TextInfo").translation("提示", "popup title", "Notice", "提示", "提示");
const std::string kProducts = TableBytes().header(2, "type").product("Milk", 8, 4).product("Eggs", 6, 3);
// Both rows have the key "Milk" but different numbers, so this is a clash of keys and not one row
// written twice.
const std::string kDuplicateProducts = TableBytes().header(2, "type").product("Milk", 8, 4).product("Milk", 9, 4);
// A header without rows is a whole, valid table. It takes 12 bytes: eight, plus the four letters
// of "type".
const std::string kZeroProducts = TableBytes().header(0, "type");
// One byte short of the eight that a header takes besides its key name. The length is passed
// because the literal holds zero bytes, at the first of which the string would otherwise end.
const std::string kSevenBytes("\x01\x00\x00\x00\x04\x00\x00", 7);

// Has no behaviour of its own; it is there because a routine needs a component to run on.
class Host : public Component {};

// A private asset folder per test, with the table files each test writes.
class BinaryDataMgrTest : public EngineTest {
 protected:
  // The paths are set here, before any test touches the manager, because its first use reads the
  // tables from the asset folder.
  void SetUp() override {
    EngineTest::SetUp();
    saved_ = appPaths();
    setAppPaths({folder_ / "data", folder_ / "assets"});
    std::filesystem::create_directories(folder_ / "assets" / "Binary");
  }
  void TearDown() override {
    EngineTest::TearDown();
    setAppPaths(saved_);
  }

  std::filesystem::path file(const std::string& table) const { return folder_.path() / "assets" / "Binary" / (table + ".bytes"); }
  // The address the fallbacks read: the asset folder's file:// address, "/", the relative path.
  std::string url(const std::string& table) const {
    return fileUrl(folder_.path() / "assets") + "/Binary/" + table + ".bytes";
  }
  void put(const std::string& table, const std::string& bytes) const {
    // Also clears a folder standing under that name, which the stream could not open for writing.
    // The stream below is a temporary, closed at the end of its statement, so the bytes are in the
    // file before the manager reads it.
    std::filesystem::remove_all(file(table));
    std::ofstream(file(table), std::ios::binary) << bytes;
  }
  void remove(const std::string& table) const { std::filesystem::remove_all(file(table)); }
  void putAll() const {
    put("songData", kSongs);
    put("translateData", kTranslations);
    put("productData", kProducts);
  }

  // Every log line that mentions `needle`, as "level text".
  std::vector<std::string> lines(std::string_view needle) const {
    std::vector<std::string> out;
    for (const auto& r : logs->records()) {
      // The prefix already ends in a space, which gives "[I] Binary/songData.bytes rows: 2".
      if (r.text.find(needle) != std::string::npos) out.push_back(std::string(log::levelPrefix(r.level)) + r.text);
    }
    return out;
  }
  // Returns the bare texts in the order they were logged, so a comparison with a full list also
  // catches an extra or misplaced error.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& r : logs->records())
      if (r.level == Level::Error) out.push_back(r.text);
    return out;
  }

  // Runs the frame-driven fallback to its end.
  void runFrameFallback() {
    // The routine advances only while frames run, so they are run until it reports itself done.
    // The assertion leaves this helper alone; the calling test goes on to its own checks.
    auto* host = GameObject::create("Host")->addComponent<Host>();
    RoutineHandle h = host->startRoutine(BinaryDataMgr::GetInstance().PackagedAssetsAndroidUwrFallback());
    ASSERT_TRUE(framesUntil([&] { return h.done(); }));
  }

  TempFolder folder_;
  AppPaths saved_;
};

TEST_F(BinaryDataMgrTest, FirstTouchReadsSongsThenTranslationsThenProducts) {
  putAll();
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();
  // The order of these lines is the order of reading: songs, translations, products.
  EXPECT_THAT(lines(" rows: "), ElementsAre("[I] Binary/songData.bytes rows: 2", "[I] Binary/translateData.bytes rows: 1",
                                            "[I] Binary/productData.bytes rows: 2"));
  EXPECT_THAT(errors(), IsEmpty());
  EXPECT_EQ(mgr.SAVE_PATH, (folder_ / "data").string() + "/Data/");
  EXPECT_EQ(mgr.DATA_BINARY_PATH, (folder_ / "assets").string() + "/Binary/");

  std::vector<std::string> names;
  for (const auto& [name, table] : mgr.tableDic) names.push_back(name);
  // Here the order is that of the names, not of loading: productData comes first although it is
  // read last.
  EXPECT_THAT(names, ElementsAre("productDataContainer", "songDataContainer", "translateDataContainer"));
  EXPECT_EQ(mgr.GetTableRowCount<songDataContainer>(), 2);
  EXPECT_EQ(mgr.GetTableRowCount<translateDataContainer>(), 1);
  EXPECT_EQ(mgr.GetTableRowCount<productDataContainer>(), 2);
  auto products = mgr.GetTable<productDataContainer>();
  ASSERT_TRUE(products);
  ASSERT_NE(products->dataDic.find("Eggs"), nullptr);
  EXPECT_EQ(*products->dataDic.find("Eggs"), (productData{"Eggs", 6, 3}));
  // The key of a song is its number, the key of a product its name, as each container's key type
  // has it.
  EXPECT_EQ(mgr.GetTable<songDataContainer>()->dataDic.find(2)->Name, "MorningTea");
}

// A container type nobody files.
struct otherDataContainer {
  using Key = std::string;
  using Row = productData;
  // The row type is borrowed from the products; the container's name is what the manager has not
  // seen.
  static constexpr std::string_view typeName = "otherDataContainer";
  TableMap<Key, Row> dataDic;
};

TEST_F(BinaryDataMgrTest, ATableThatWasNeverFiledIsNoneWithNoRows) {
  putAll();
  // A table never filed gives a null pointer, while one whose file could not be used is filed
  // empty and gives a valid one. The row count is 0 in both cases and cannot tell them apart.
  EXPECT_EQ(BinaryDataMgr::GetInstance().GetTable<otherDataContainer>(), nullptr);
  EXPECT_EQ(BinaryDataMgr::GetInstance().GetTableRowCount<otherDataContainer>(), 0);
}

struct LoadFault {
  const char* name;
  std::optional<std::string> bytes;  // none: no file; "<dir>": a folder in its place
  std::vector<std::string> errors;   // "{file}" stands for the file's absolute path
};
// Lets a failing case print its name in place of its raw table bytes.
void PrintTo(const LoadFault& c, std::ostream* os) { *os << c.name; }

class BinaryDataMgrLoadFaults : public BinaryDataMgrTest, public ::testing::WithParamInterface<LoadFault> {};

// Songs and translations are good in every case, so any error logged must come from the product
// table.
TEST_P(BinaryDataMgrLoadFaults, LeaveAnEmptyTableAndSayWhy) {
  const LoadFault& c = GetParam();
  put("songData", kSongs);
  put("translateData", kTranslations);
  // A case without bytes passes both branches and leaves no file at all.
  if (c.bytes == "<dir>") std::filesystem::create_directories(file("productData"));
  else if (c.bytes) put("productData", *c.bytes);

  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();
  std::vector<std::string> expected;
  // Taken by value because the placeholder is replaced in the copy; the 6 below is the length of
  // "{file}".
  for (std::string e : c.errors) {
    if (auto at = e.find("{file}"); at != std::string::npos) e.replace(at, 6, file("productData").string());
    expected.push_back(e);
  }
  EXPECT_EQ(errors(), expected);
  ASSERT_NE(mgr.GetTable<productDataContainer>(), nullptr) << "an empty table is filed";
  EXPECT_EQ(mgr.GetTableRowCount<productDataContainer>(), 0);
  EXPECT_EQ(mgr.GetTableRowCount<songDataContainer>(), 2);
  EXPECT_EQ(mgr.GetTableRowCount<translateDataContainer>(), 1);
}

// The files go from absent, through unreadable and too short, to readable but unusable. The two
// parse failures log two errors, the parser's reason first and then the file concerned. With
// duplicate keys the good first row is not kept either, since the test expects 0 rows. The wrong
// key type comes from a header naming "price", a number column, as the key of a table keyed by
// text. Zero rows is no fault and logs no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryDataMgrLoadFaults,
    ::testing::Values(
        LoadFault{"Missing", std::nullopt,
                  {"Streaming asset not found: Binary/productData.bytes — using empty table. Ensure "
                   "Assets/PackagedAssets/Binary/*.bytes are included in the player build."}},
        LoadFault{"Unreadable", "<dir>",
                  {"Streaming asset read failed: Binary/productData.bytes — cannot read '{file}': Is a directory"}},
        LoadFault{"SevenBytes", kSevenBytes, {"Streaming asset invalid (too small): Binary/productData.bytes"}},
        LoadFault{"EmptyFile", "", {"Streaming asset invalid (too small): Binary/productData.bytes"}},
        LoadFault{"DuplicateKeys", kDuplicateProducts,
                  {"ParseTableToContainer failed: duplicate key \"Milk\" in row 2",
                   "Streaming asset parse failed: Binary/productData.bytes"}},
        LoadFault{"KeyOfTheWrongType", std::string(TableBytes().header(1, "price").product("Milk", 8, 4)),
                  {"ParseTableToContainer failed: key column \"price\" of productData is int32, the table's key is string",
                   "Streaming asset parse failed: Binary/productData.bytes"}},
        LoadFault{"ZeroRows", kZeroProducts, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Zero rows give the same count as a failed load, but here the row count lines appear and no error
// does.
TEST_F(BinaryDataMgrTest, AZeroRowTableIsFiledAndCounted) {
  put("songData", TableBytes().header(0, "ModelID"));
  put("translateData", TableBytes().header(0, "TextInfo"));
  put("productData", kZeroProducts);
  BinaryDataMgr::GetInstance();
  EXPECT_THAT(lines(" rows: "), ElementsAre("[I] Binary/songData.bytes rows: 0", "[I] Binary/translateData.bytes rows: 0",
                                            "[I] Binary/productData.bytes rows: 0"));
  EXPECT_THAT(errors(), IsEmpty());
}

// What the product file holds when a fallback reads it again, and what the fallback says.
struct RefillCase {
  const char* name;
  std::optional<std::string> bytes;  // none: still missing
  const char* line;                  // "{url}" and "{file}" stand for the address and the file path; "sync " is
                                     // dropped for the frame-driven fallback
  int rowsAfter;
  // Whether the manager holds another table object afterwards. The row count cannot show this for
  // a table of zero rows, which is replaced by another of zero rows.
  bool replaced;
};
void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

// Pairs each of the six cases with both fallbacks, which makes twelve tests.
class BinaryDataMgrRefill : public BinaryDataMgrTest,
                            public ::testing::WithParamInterface<std::tuple<RefillCase, bool>> {};

TEST_P(BinaryDataMgrRefill, ReplacesOnlyWithAGoodTableAndSaysSo) {
  const auto& [c, frameDriven] = GetParam();
  put("songData", kSongs);
  put("translateData", kTranslations);
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();  // the product table comes out empty
  ASSERT_EQ(mgr.GetTableRowCount<productDataContainer>(), 0);
  // Kept to compare with the table held after the fallback: a failed read must leave this very
  // object in place.
  auto before = mgr.GetTable<productDataContainer>();
  int songRefreshes = 0, playerRefreshes = 0;
  mgr.SetSongTableRefreshed([&] { ++songRefreshes; });
  mgr.SetPlayerTablesRefreshed([&] { ++playerRefreshes; });
  // Written after the first load, so it is the fallback that finds it.
  if (c.bytes) put("productData", *c.bytes);

  if (frameDriven) runFrameFallback();
  else mgr.TryAndroidPackagedAssetsSyncFallbackBeforeManagers();

  // "W PackagedAssets UWR ..." becomes "[W] PackagedAssets UWR ...": the letter picks the prefix,
  // and the two leading characters are skipped.
  std::string expected = std::string(c.line[0] == 'I' ? "[I] " : "[W] ") + (c.line + 2);
  // Fills in what is known only at run time. A placeholder that the line lacks is passed over;
  // with the 12 bytes of the zero-row table, "({size} bytes)" becomes "(12 bytes)".
  for (auto [from, to] : {std::pair<std::string, std::string>{"{url}", url("productData")},
                          {"{file}", file("productData").string()}, {"{size}", std::to_string(c.bytes ? c.bytes->size() : 0)}}) {
    if (auto at = expected.find(from); at != std::string::npos) expected.replace(at, from.size(), to);
  }
  // Removes the word and its space, five characters, so "UWR sync fallback OK" becomes "UWR
  // fallback OK". Each case's line must contain "sync ", because erasing at a position not found
  // throws.
  if (frameDriven) expected.erase(expected.find("sync "), 5);
  EXPECT_THAT(lines("PackagedAssets UWR"), ElementsAre(expected)) << "the filled tables are not read again";
  EXPECT_EQ(mgr.GetTableRowCount<productDataContainer>(), c.rowsAfter);
  EXPECT_EQ(mgr.GetTable<productDataContainer>() != before, c.replaced);
  EXPECT_EQ(songRefreshes, 0) << "only the product table was read";
  // One call for the frame-driven fallback when the table was replaced, even by one of zero rows,
  // and none otherwise. Products belong to the player hook, which is why the song hook stays at 0
  // above.
  EXPECT_EQ(playerRefreshes, frameDriven && c.replaced ? 1 : 0) << "the blocking fallback tells nobody";
}

// Two cases replace the table, one with rows and one without. The other four warn and keep the old
// one: a file still missing, one too short, an empty one, and one that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryDataMgrRefill,
    ::testing::Combine(
        ::testing::Values(
            RefillCase{"Filled", kProducts, "I PackagedAssets UWR sync fallback OK: Binary/productData.bytes ({size} bytes)", 2,
                       true},
            RefillCase{"ZeroRowsIsStillASuccess", kZeroProducts,
                       "I PackagedAssets UWR sync fallback OK: Binary/productData.bytes ({size} bytes)", 0, true},
            RefillCase{"StillMissing", std::nullopt,
                       "W PackagedAssets UWR sync fallback failed: {url} — cannot read '{file}': No such file or directory", 0,
                       false},
            RefillCase{"SevenBytes", kSevenBytes, "W PackagedAssets UWR sync empty or too small: {url}", 0, false},
            RefillCase{"EmptyFile", "", "W PackagedAssets UWR sync empty or too small: {url}", 0, false},
            RefillCase{"DuplicateKeys", kDuplicateProducts, "W PackagedAssets UWR sync parse failed: {url}", 0, false}),
        ::testing::Bool()),
    [](const auto& p) {
      // The suffix keeps the names of the two runs of a case apart, as in FilledBlocking and
      // FilledFrameDriven; test names must be unique.
      return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "FrameDriven" : "Blocking");
    });

TEST_F(BinaryDataMgrTest, FrameDrivenFallbackRefillsOneTableAfterAnotherAndRefreshesAfterEach) {
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();  // no files yet: three empty tables
  putAll();
  std::vector<std::string> calls;
  // Row counts as songs/translations/products, so "2/1/0" means that the products are still to
  // come.
  auto counts = [&] {
    return std::to_string(mgr.GetTableRowCount<songDataContainer>()) + "/" +
           std::to_string(mgr.GetTableRowCount<translateDataContainer>()) + "/" +
           std::to_string(mgr.GetTableRowCount<productDataContainer>());
  };
  // The counts are taken inside the hooks, which shows what a listener would see at that moment
  // and not just the final state.
  mgr.SetSongTableRefreshed([&] { calls.push_back("songs " + counts()); });
  mgr.SetPlayerTablesRefreshed([&] { calls.push_back("player " + counts()); });

  auto* host = GameObject::create("Host")->addComponent<Host>();
  RoutineHandle h = host->startRoutine(mgr.PackagedAssetsAndroidUwrFallback());
  EXPECT_FALSE(h.done()) << "the read finishes on a later frame";
  EXPECT_EQ(counts(), "0/0/0");
  ASSERT_TRUE(framesUntil([&] { return h.done(); }));

  // A hook runs after its own table is in place and before the next one is: the songs call the
  // first hook, translations and products the second, each time with the later tables still at 0.
  EXPECT_THAT(calls, ElementsAre("songs 2/0/0", "player 2/1/0", "player 2/1/2"));
  EXPECT_THAT(lines("PackagedAssets UWR"),
              ElementsAre("[I] PackagedAssets UWR fallback OK: Binary/songData.bytes (" + std::to_string(kSongs.size()) + " bytes)",
                          "[I] PackagedAssets UWR fallback OK: Binary/translateData.bytes (" +
                              std::to_string(kTranslations.size()) + " bytes)",
                          "[I] PackagedAssets UWR fallback OK: Binary/productData.bytes (" + std::to_string(kProducts.size()) +
                              " bytes)"));
}

TEST_F(BinaryDataMgrTest, ZeroRowTablesAreReadAgainByBothFallbacksAndTheRefreshesRun) {
  put("songData", TableBytes().header(0, "ModelID"));
  put("translateData", TableBytes().header(0, "TextInfo"));
  put("productData", kZeroProducts);
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();
  int songRefreshes = 0, playerRefreshes = 0;
  mgr.SetSongTableRefreshed([&] { ++songRefreshes; });
  mgr.SetPlayerTablesRefreshed([&] { ++playerRefreshes; });

  mgr.TryAndroidPackagedAssetsSyncFallbackBeforeManagers();
  // The sizes are eight bytes plus the key name: 8 + 7 for "ModelID", 8 + 8 for "TextInfo", 8 + 4
  // for "type".
  EXPECT_THAT(lines("PackagedAssets UWR sync fallback OK: "),
              ElementsAre("[I] PackagedAssets UWR sync fallback OK: Binary/songData.bytes (15 bytes)",
                          "[I] PackagedAssets UWR sync fallback OK: Binary/translateData.bytes (16 bytes)",
                          "[I] PackagedAssets UWR sync fallback OK: Binary/productData.bytes (12 bytes)"));
  // The blocking pass has just replaced all three tables, but they still have no rows, so this
  // pass reads them once more.
  runFrameFallback();
  // The needle lacks "sync", so the lines of the blocking pass above are not matched again.
  EXPECT_THAT(lines("PackagedAssets UWR fallback OK: "),
              ElementsAre("[I] PackagedAssets UWR fallback OK: Binary/songData.bytes (15 bytes)",
                          "[I] PackagedAssets UWR fallback OK: Binary/translateData.bytes (16 bytes)",
                          "[I] PackagedAssets UWR fallback OK: Binary/productData.bytes (12 bytes)"));
  // Both counts come from the frame-driven pass alone: once for the songs, twice for translations
  // and products.
  EXPECT_EQ(songRefreshes, 1);
  EXPECT_EQ(playerRefreshes, 2);
  EXPECT_EQ(mgr.GetTableRowCount<songDataContainer>(), 0);
}

TEST_F(BinaryDataMgrTest, TablesWithRowsAreNotReadAgain) {
  putAll();
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();
  int refreshes = 0;
  mgr.SetSongTableRefreshed([&] { ++refreshes; });
  mgr.SetPlayerTablesRefreshed([&] { ++refreshes; });
  put("productData", TableBytes().header(1, "type").product("Cake", 48, 35));  // would change the table if read

  mgr.TryAndroidPackagedAssetsSyncFallbackBeforeManagers();
  runFrameFallback();
  EXPECT_THAT(lines("PackagedAssets UWR"), IsEmpty());
  EXPECT_EQ(refreshes, 0);
  // The old row is still there, so the new file with "Cake" did not replace the table.
  EXPECT_NE(mgr.GetTable<productDataContainer>()->dataDic.find("Milk"), nullptr);
}

TEST_F(BinaryDataMgrTest, FailedRefillsTellNobody) {
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();  // no files at all
  int refreshes = 0;
  mgr.SetSongTableRefreshed([&] { ++refreshes; });
  mgr.SetPlayerTablesRefreshed([&] { ++refreshes; });
  runFrameFallback();
  // Three warnings show that a failed read does not end the routine: it goes on to the next table.
  EXPECT_EQ(lines("PackagedAssets UWR fallback failed: ").size(), 3u);
  EXPECT_EQ(refreshes, 0);
}

TEST_F(BinaryDataMgrTest, WithoutHooksAReplacementTellsNobodyAndDoesNotFail) {
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();
  putAll();
  // Both hooks are left unset here, yet the routine must still get past each replacement to the
  // next table.
  runFrameFallback();
  EXPECT_EQ(mgr.GetTableRowCount<songDataContainer>(), 2);
  EXPECT_EQ(mgr.GetTableRowCount<translateDataContainer>(), 1);
  EXPECT_EQ(mgr.GetTableRowCount<productDataContainer>(), 2);
}

TEST_F(BinaryDataMgrTest, BackslashesInTheRelativePathBecomeSlashesInTheAddress) {
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();
  put("productData", kProducts);
  // The backslash is turned into a slash for the address, since on this platform it would be an
  // ordinary character of a file name and the file would not be found. The log line keeps the path
  // as it was passed.
  mgr.TryUwrFillIfEmptySync<productDataContainer>("Binary\\productData.bytes");
  EXPECT_THAT(lines("PackagedAssets UWR"), ElementsAre("[I] PackagedAssets UWR sync fallback OK: Binary\\productData.bytes (" +
                                                   std::to_string(kProducts.size()) + " bytes)"));
  EXPECT_EQ(mgr.GetTableRowCount<productDataContainer>(), 2);
}

TEST_F(BinaryDataMgrTest, AStoppedFallbackLeavesTheTableAndTellsNobody) {
  BinaryDataMgr& mgr = BinaryDataMgr::GetInstance();
  putAll();
  int refreshes = 0;
  mgr.SetSongTableRefreshed([&] { ++refreshes; });
  GameObject* object = GameObject::create("Host");
  RoutineHandle h = object->addComponent<Host>()->startRoutine(mgr.PackagedAssetsAndroidUwrFallback());
  // Destroys the host before any further frame runs, while the first read, that of the songs, is
  // still under way.
  destroyImmediate(object);
  // Gives a read that might still complete a few frames to show itself; the good files on disk
  // would then change the count or call the hook.
  frames(3);
  EXPECT_TRUE(h.done());
  EXPECT_EQ(mgr.GetTableRowCount<songDataContainer>(), 0);
  EXPECT_EQ(refreshes, 0);
}

TEST_F(BinaryDataMgrTest, ResettingTheManagersReadsTheTablesAgainOnTheNextTouch) {
  put("productData", kProducts);
  EXPECT_EQ(BinaryDataMgr::GetInstance().GetTableRowCount<productDataContainer>(), 2);
  put("productData", TableBytes().header(1, "type").product("Cake", 48, 35));
  // The file now holds one row, but the table in memory still has the two read at the first touch.
  EXPECT_EQ(BinaryDataMgr::GetInstance().GetTableRowCount<productDataContainer>(), 2) << "read once per run";
  ResetManagersForTests();
  // The manager is fetched anew by each call in this test, so no reference from before the reset
  // is used after it.
  EXPECT_EQ(BinaryDataMgr::GetInstance().GetTableRowCount<productDataContainer>(), 1);
}

}  // namespace
}  // namespace qm::test
