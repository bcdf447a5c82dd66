// The focus song list: from the song table, from the focus folder when the table is missing, and the
// random, next and previous picks over it.
#include "focus/focus_data_mgr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/binary_data_mgr.h"
#include "core/random.h"
#include "focus/music_test_support.h"

namespace qm::test {
namespace {

// Drives the one shared FocusDataMgr through the three ways its list can come about: rows of the
// song table, clips in the focus folder, or names written straight into songDatas. InitData builds
// the list, and the next, previous and random picks read it, so a test changes the table or the
// clips first and calls InitData after. Tests about the picks alone inject names with useSongs and
// need no InitData. A pick is an optional, empty when there are no songs, and nameOf turns it into
// text that can be compared.
class FocusDataMgrTest : public MusicTest {
 protected:
  FocusDataMgr& songs() { return FocusDataMgr::GetInstance(); }
  // The list as given, and no table behind it.
  void useSongs(const std::vector<std::string>& names) {
    songs().songDatas.clear();
    // Ids run from 1 in list order and the key equals the id inside the record: "Rain", "Tea"
    // becomes 1 Rain and 2 Tea.
    for (std::size_t i = 0; i < names.size(); ++i)
      songs().songDatas.set(static_cast<std::int32_t>(i + 1), songData{static_cast<std::int32_t>(i + 1), names[i]});
  }
  void dropSongTable() { BinaryDataMgr::GetInstance().tableDic.erase("songDataContainer"); }
  static std::string nameOf(const std::optional<songData>& s) { return s ? s->Name : "(none)"; }
};

TEST_F(FocusDataMgrTest, TakesTheSongTableInItsRowOrder) {
  auto table = BinaryDataMgr::GetInstance().GetTable<songDataContainer>();
  ASSERT_TRUE(table);
  ASSERT_FALSE(table->dataDic.empty()) << "the shipped song table has rows";
  // Drops earlier lines, so the two log checks below can be met only by this InitData.
  logs->clear();
  songs().InitData();

  std::vector<songData> expected;
  for (const auto& [id, row] : table->dataDic) expected.push_back(row);
  EXPECT_EQ(songs().GetSongDatas(), expected);
  EXPECT_TRUE(hasLine(log::Level::Info, "FocusDataMgr-InitData"));
  EXPECT_TRUE(hasLine(log::Level::Info, "songDatas count: " + std::to_string(expected.size())));
}

TEST_F(FocusDataMgrTest, NextAndPreviousWrapAroundAndFallBackForUnknownNames) {
  struct Case {
    std::vector<std::string> list;
    std::string current, next, previous;
  };
  // With "Rain", "Tea", "Rain" the search stops at index 0, so next is index 1, Tea, and previous
  // wraps to index 2, the other Rain. An unknown name gives the first song as next and the last as
  // previous.
  const Case cases[] = {
      {{"Rain", "Tea", "Lantern"}, "Rain", "Tea", "Lantern"},
      {{"Rain", "Tea", "Lantern"}, "Tea", "Lantern", "Rain"},
      {{"Rain", "Tea", "Lantern"}, "Lantern", "Rain", "Tea"},
      {{"Rain", "Tea", "Lantern"}, "Nowhere", "Rain", "Lantern"},
      {{"Rain", "Tea", "Lantern"}, "rain", "Rain", "Lantern"},  // names match exactly, case included
      {{"Rain", "Tea", "Rain"}, "Rain", "Tea", "Rain"},          // the first one of a name counts
      {{"Solo"}, "Solo", "Solo", "Solo"},
      {{"Solo"}, "Other", "Solo", "Solo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current + " in a list of " + std::to_string(c.list.size()));
    useSongs(c.list);
    EXPECT_EQ(nameOf(songs().FindNextSongData(c.current)), c.next);
    EXPECT_EQ(nameOf(songs().FindPreviousSongData(c.current)), c.previous);
  }
}

TEST_F(FocusDataMgrTest, RandomPicksReachEverySongOfTheList) {
  useSongs({"Rain", "Tea", "Lantern"});
  // The fixed seed makes the 60 draws the same on every run. With even odds, one given song of
  // three would be missed with a chance of (2/3)^60, which is practically nil.
  Random::Shared().Seed(7);
  std::set<std::string> picked;
  for (int i = 0; i < 60; ++i) picked.insert(nameOf(songs().GetRandomSongData()));
  EXPECT_EQ(picked, (std::set<std::string>{"Rain", "Tea", "Lantern"}));
}

TEST_F(FocusDataMgrTest, WithoutTableAndWithoutClipsNothingIsPickedAndItTriesAgainLater) {
  dropSongTable();
  songs().InitData();
  EXPECT_TRUE(hasLine(log::Level::Error,
                      "FocusDataMgr: songDataContainer missing (check PackagedAssets/Binary/songData.bytes on device)."));
  EXPECT_TRUE(hasLine(log::Level::Info, "songDatas count: 0"));

  EXPECT_EQ(songs().GetRandomSongData(), std::nullopt);
  EXPECT_TRUE(hasLine(log::Level::Warning, "FocusDataMgr: no songs loaded; cannot pick random track."));
  EXPECT_EQ(songs().FindNextSongData("Rain"), std::nullopt);
  EXPECT_EQ(songs().FindPreviousSongData("Rain"), std::nullopt);

  // Clips that turn up later are found by the next look.
  addClip("Music/Focus/Rain.wav", 0.5);
  // No InitData runs in between: the pick itself looks in the folder again because the list is
  // still empty.
  EXPECT_EQ(nameOf(songs().GetRandomSongData()), "Rain");
}

TEST_F(FocusDataMgrTest, AnEmptyTableFallsBackToTheFocusFolderOnce) {
  addClip("Music/Focus/MorningTea.wav", 0.5);
  addClip("Music/Focus/LanternGlow.wav", 0.5);
  std::ofstream(clips.path() / "Music/Focus/notes.txt") << "not a sound file";  // not a clip: skipped
  addClip("Music/BK/Village.wav", 0.5);  // another folder is not looked at
  auto table = BinaryDataMgr::GetInstance().GetTable<songDataContainer>();
  ASSERT_TRUE(table);
  // Emptied, not erased: the table is still found but has no rows, which is a different case from
  // the missing table above.
  table->dataDic.clear();
  songs().InitData();
  // Cleared after InitData, so the single warning counted below comes from the first GetSongDatas.
  logs->clear();

  // LanternGlow was added second but sorts first, so it gets id 1.
  const std::vector<songData> expected{{1, "LanternGlow"}, {2, "MorningTea"}};
  EXPECT_EQ(songs().GetSongDatas(), expected) << "clips by file name, numbered by their place in the folder";
  EXPECT_EQ(countLines(log::Level::Warning, "FocusDataMgr: "), 1u);

  // Built once: a clip added afterwards does not change the list.
  addClip("Music/Focus/Aurora.wav", 0.5);
  // Aurora would sort to the front and shift both ids, so a rebuild would show here as well as in
  // the warning count.
  EXPECT_EQ(songs().GetSongDatas(), expected);
  EXPECT_EQ(countLines(log::Level::Warning, "FocusDataMgr: "), 1u);
}

}  // namespace
}  // namespace qm::test
