// The song list over the shipped assets: a row per focus song in the current language, the mark on the
// song the open focus panel plays, a pick that plays the song through that panel, and closing. Pictures
// of the list in each language are kept for review ("<build>/screenshots/song-list-<language>.png").
#include "focus/song_list_panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/focus_flow.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_decoder.h"
#include "engine/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "focus/focus_data_mgr.h"
#include "focus/focus_media_foreground_service_android.h"
#include "focus/music_mgr.h"
#include "support/review_screenshot.h"
#include "support/shipped_assets_fixture.h"
#include "ui/ui_mgr.h"

namespace qm::test {
namespace {

using Strings = std::vector<std::string>;

// The focus panel as the song list sees it.
class StubFocusPanel : public BasePanel, public FocusFlow {
 public:
  // The empty overrides only make the stub complete; what the tests set or read is the current
  // song and the screen sleep flag.
  void EnterFocusMode(dotnet::TimeSpan, const Product&, std::int32_t) override {}
  void InitInfo() override {}
  void DeleteTodoData(const TodoData&) override {}
  bool AllowScreenSleepDuringFocus() const override { return allowScreenSleep; }
  std::optional<songData> GetCurrentSong() const override { return currentSong; }
  void SetCurrentSong(const songData& song) override { currentSong = song; }
  void OnNativeFocusTimerCompleted() override {}

  // With this on, a picked song is expected to reach the media service at once; the pick test sets
  // it.
  bool allowScreenSleep = false;
  std::optional<songData> currentSong;
};

// Runs the song list over the shipped assets with silent audio and a fake platform that records
// calls. A stub registered with the panel manager takes the place of the open focus panel; the
// tests then open the list, tap rows with the pointer, and read back titles, marks and the playing
// clip. Rows are matched to songs by index, so the list must keep the order of the song table.
class SongListPanelTest : public ShippedAssetsTest {
 protected:
  void SetUp() override {
    ShippedAssetsTest::SetUp();
    audio::audioSystem().startSilent();
    // Silent audio has no clock of its own; this hook moves it on with every frame.
    engine->addFrameStartHook([](const TimeState& t) { audio::audioSystem().advance(t.unscaledDeltaTime); });
    audio::registerAudioClipType(resources());
    // The launcher and service classes are installed and the permission granted up front, so that
    // calls to them land in the fake's record, where tests count them.
    platform::FakeVendorClass::install(*fake, FocusMediaForegroundServiceAndroid::LauncherClassName);
    platform::FakeVendorClass::install(*fake, FocusMediaForegroundServiceAndroid::ServiceClassName);
    fake->setPermission(FocusMediaForegroundServiceAndroid::kPostNotificationsPermission, true);
    // The data must be initialised before the songs are read; the copy taken here is what row
    // indices are checked against.
    FocusDataMgr::GetInstance().InitData();
    songs = FocusDataMgr::GetInstance().GetSongDatas();
    ASSERT_EQ(songs.size(), 5u) << "the shipped song table";
  }
  void TearDown() override {
    // The pause is global audio state, so it is lifted here rather than carried into the next
    // test.
    audio::AudioListener::setPause(false);
    ShippedAssetsTest::TearDown();
    audio::audioSystem().shutdown();
  }

  // An open focus panel playing `song`, as the panel manager holds it.
  StubFocusPanel& openFocusPanel(const std::string& song) {
    // The panel is built and entered into panelDic by hand under the name the focus flow uses,
    // without going through ShowPanel.
    GameObject* o = GameObject::create(FocusFlow::kPanelName, UIMgr::GetInstance().GetLayerFather(E_UI_Layer::Mid));
    auto* stub = o->addComponent<StubFocusPanel>();
    // A name that is not in the table leaves the stub without a current song.
    for (const auto& s : songs)
      if (s.Name == song) stub->currentSong = s;
    UIMgr::GetInstance().panelDic[FocusFlow::kPanelName] = Ref<BasePanel>(stub);
    MusicMgr::GetInstance().PlayFocusMusicForFocusPanel(song, false);
    return *stub;
  }
  // Opens the list as the focus panel's play-list button does, and fills it.
  SongListPanel& openList() {
    UIMgr::GetInstance().ShowPanel<SongListPanel>(SongListPanel::kPanelName, E_UI_Layer::Mid,
                                                  [](SongListPanel* panel) { panel->InitInfo(); });
    // The panel may take several frames to appear, so the list is awaited before it is used.
    EXPECT_TRUE(framesUntil([&] { return list() != nullptr; }));
    frames(1);
    return *list();
  }
  // Gives null while the list is not open, which the closing test relies on.
  SongListPanel* list() { return UIMgr::GetInstance().GetPanel<SongListPanel>(SongListPanel::kPanelName); }
  // Reads the text on the rows rather than the song table, so it shows what the user sees in the
  // current language.
  Strings titles() {
    Strings out;
    for (const auto& cell : list()->songCells)
      out.push_back(cell->child(SongListPanel::kTitleChild)->getComponent<Text>()->text());
    return out;
  }
  // Collects every row whose mark is active, so a mark left behind on an earlier row shows up as a
  // second name.
  Strings marked() {
    Strings out;
    for (std::size_t i = 0; i < list()->songCells.size(); ++i)
      if (list()->songCells[i]->child(SongListPanel::kPlayingMarkChild)->activeSelf()) out.push_back(songs[i].Name);
    return out;
  }
  // Sends a press and release at the centre of the row's box, so the tap takes the same way as a
  // user's. The layout is updated first because the box would otherwise be out of date, and the
  // frame afterwards lets the tap take effect.
  void tapRow(std::size_t index) {
    updateUiLayout();  // where the rows stand now
    Rect r = RectTransform::boxOf(*list()->songCells[index]);
    Input::get().pointerDown(r.x + r.w / 2, r.y + r.h / 2);
    Input::get().pointerUp(r.x + r.w / 2, r.y + r.h / 2);
    frames(1);
  }
  // Gives "(none)" for three cases: no player, no clip, or a player that is paused or stopped. A
  // name therefore proves that the song is sounding.
  std::string playing() {
    auto& music = MusicMgr::GetInstance();
    return music.bkMusic && music.bkMusic->clip() && music.bkMusic->isPlaying() ? music.bkMusic->clip()->name() : "(none)";
  }

  std::vector<songData> songs;
};

// `stored` is the value the language is set by, `file` an ASCII word for picture and test names,
// and `titles` the expected rows from top to bottom.
struct Language {
  const char* stored;
  const char* file;
  Strings titles;
};

class SongListLanguages : public SongListPanelTest, public ::testing::WithParamInterface<Language> {};

TEST_P(SongListLanguages, RowsShowEverySongTranslatedWithThePlayingOneMarked) {
  // Set before the list opens, so the rows are built in this language from the start.
  mgr().SetLanguage(GetParam().stored, true);
  openFocusPanel("MorningTea");
  openList();
  EXPECT_EQ(titles(), GetParam().titles);
  EXPECT_EQ(marked(), Strings{"MorningTea"});
  // MorningTea is the second song, so row 1. The first fill must already record it as the marked
  // row, not only a later pick.
  EXPECT_EQ(list()->oldCell.get(), list()->songCells[1].get());
  const auto font = mgr().GetCurrentLanguageFont();
  ASSERT_TRUE(font);
  for (const auto& cell : list()->songCells) {
    EXPECT_EQ(cell->parent(), list()->Content.get());
    EXPECT_EQ(cell->child(SongListPanel::kTitleChild)->getComponent<Text>()->font(), font);
  }
  for (const auto& s : songs) EXPECT_TRUE(logs->contains("songData.Name" + s.Name)) << s.Name;
  drawUiForReview(std::string("song-list-") + GetParam().file + ".png");
}

// Test names may hold only ASCII letters, digits and underscores, so the file word names each case
// instead of the stored language name.
INSTANTIATE_TEST_SUITE_P(
    Shipped, SongListLanguages,
    ::testing::Values(
        Language{"English", "english", {"Rainy Desk", "Morning Tea", "Quiet Library", "Lantern Glow", "Meadow Breeze"}},
        Language{"简体中文", "simplified", {"雨天书桌", "晨间清茶", "静谧书馆", "灯笼微光", "草地微风"}},
        Language{"繁體中文", "traditional", {"雨天書桌", "晨間清茶", "靜謐書館", "燈籠微光", "草地微風"}}),
    [](const auto& info) { return std::string(info.param.file); });

TEST_F(SongListPanelTest, APickPlaysTheSongThroughTheFocusPanelAndMovesTheMark) {
  mgr().SetLanguage("English", true);
  StubFocusPanel& focus = openFocusPanel("RainyDesk");
  focus.allowScreenSleep = true;
  MusicMgr::GetInstance().PauseBKMusic();  // the user had paused the music
  openList();
  // Opening the focus panel and starting its music may have made calls already; dropping them
  // leaves only those of the pick.
  fake->clearCalls();

  // Rows count from zero: 0 RainyDesk, 1 MorningTea, 2 QuietLibrary, 3 LanternGlow, 4
  // MeadowBreeze.
  tapRow(2);
  EXPECT_EQ(playing(), "QuietLibrary") << "a pick plays even while the user had paused";
  ASSERT_TRUE(focus.currentSong);
  EXPECT_EQ(focus.currentSong->Name, "QuietLibrary");
  EXPECT_EQ(marked(), Strings{"QuietLibrary"});
  // The screen may go dark: the new song's copy goes to the media service at once.
  const Strings started = fake->callsStartingWith("com.larkwell.app.FocusServiceLauncher.");
  // Exactly two calls, in this order: the service is brought up, then given the file. The path is
  // compared by its ending, since the folder before it depends on where the test runs.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], "com.larkwell.app.FocusServiceLauncher.startForegroundOnly()");
  EXPECT_TRUE(started[1].ends_with("focus_bgm_cache/Music_Focus_QuietLibrary.wav)")) << started[1];

  tapRow(2);  // the same row again: it stays the one marked
  EXPECT_EQ(marked(), Strings{"QuietLibrary"});
  tapRow(4);
  EXPECT_EQ(marked(), Strings{"MeadowBreeze"});
  EXPECT_EQ(playing(), "MeadowBreeze");
}

TEST_F(SongListPanelTest, WithoutAFocusPanelAPickOnlyPlaysTheSong) {
  openList();
  // With no focus panel there is no current song to mark, so the list opens unmarked; the mark
  // comes from the pick alone.
  EXPECT_EQ(marked(), Strings{});
  tapRow(0);
  EXPECT_EQ(playing(), "RainyDesk");
  EXPECT_EQ(marked(), Strings{"RainyDesk"});
  EXPECT_EQ(fake->countCalls("com.larkwell.app."), 0u) << "no WAV copy, no media service";
  // The pick itself starts a focus session in the music manager, even with no focus panel open.
  EXPECT_TRUE(MusicMgr::GetInstance()._inFocusSession);
}

TEST_F(SongListPanelTest, FillingAgainReplacesTheRows) {
  openFocusPanel("LanternGlow");
  SongListPanel& panel = openList();
  // A copy of the references, taken before refilling; each turns empty once its row is destroyed.
  std::vector<Ref<GameObject>> first = panel.songCells;
  panel.InitInfo();
  frames(1);
  EXPECT_EQ(panel.songCells.size(), 5u);
  for (const auto& old : first) EXPECT_FALSE(old) << "the earlier rows are gone";
  // Counts the children as well as songCells, so old rows left in the content would be noticed
  // even if the list had forgotten them.
  EXPECT_EQ(panel.Content->childCount(), 5u);
  EXPECT_EQ(marked(), Strings{"LanternGlow"});
}

TEST_F(SongListPanelTest, AListOpenedWithoutBeingFilledFillsItself) {
  // No callback is passed, so nobody calls InitInfo from outside and the five rows must come from
  // the panel itself.
  UIMgr::GetInstance().ShowPanel<SongListPanel>(SongListPanel::kPanelName, E_UI_Layer::Mid);
  ASSERT_TRUE(framesUntil([&] { return list() != nullptr; }));
  EXPECT_EQ(list()->songCells.size(), 5u);
}

TEST_F(SongListPanelTest, TheTitlesFollowALanguageChange) {
  mgr().SetLanguage("English", true);
  openList();
  mgr().SetLanguage("繁體中文", true);
  // The rows were made in English and the list stays open, so this call has to renew both the row
  // titles and the heading.
  list()->ApplyLocalization();
  EXPECT_EQ(titles()[0], "雨天書桌");
  EXPECT_EQ(list()->GetControl<Text>("TMP_Title")->text(), "歌單");
}

TEST_F(SongListPanelTest, TheCloseButtonTheShadeAndEscapeCloseTheList) {
  // The first two are names of button controls; "escape" stands for the back action, which is
  // called directly.
  for (const char* how : {"Button_Close", "BKcloseButton", "escape"}) {
    SCOPED_TRACE(how);
    openList();
    if (std::string(how) == "escape") {
      EXPECT_TRUE(list()->OnBack());
    } else {
      Button* button = list()->GetControl<Button>(how);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->press());
    }
    // The panel manager must drop the list at once, before any frame runs; the ten frames below
    // leave time for the object itself to go.
    EXPECT_EQ(list(), nullptr);
    frames(10);  // gone before the next opening
  }
}

}  // namespace
}  // namespace qm::test
