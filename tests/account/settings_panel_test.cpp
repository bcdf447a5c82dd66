// The settings screen from the shipped template: filling from the player record, the volume switches and
// sliders, the language choice, the privacy link and closing.
#include "account/settings_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "account/privacy_policy_config.h"
#include "account/register_settings_components.h"
#include "core/game_flow.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_decoder.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "focus/music_mgr.h"
#include "support/recording_game_flow.h"
#include "ui/ui_fixture.h"

namespace qm::test {
namespace {

// Runs the settings screen from the staged assets with silent audio and a recording flow. The
// tests fill the player record, open the screen, work its controls and check that the change
// reaches MusicMgr, the record and the visible buttons together. Where saving matters they read
// the record again through a restarted manager. Each volume has a pair of buttons of which the one
// for the present state is shown, so tapping the "Off" button switches the sound or music on.
class SettingsPanelTest : public AppUiTest {
 protected:
  void SetUp() override {
    AppUiTest::SetUp();
    audio::audioSystem().startSilent();
    // Ties audio time to the frames a test runs. Unscaled time keeps it moving even when game time
    // is slowed or stopped.
    engine->addFrameStartHook([](const TimeState& t) { audio::audioSystem().advance(t.unscaledDeltaTime); });
    auto store = std::make_shared<Resources>(QUILLMERE_STAGED_ASSETS);
    // The store has to know how to load images and clips before it is put in use, as the template
    // and the music come from it.
    registerRenderAssets(*store);
    audio::registerAudioClipType(*store);
    setResources(store);
    registerSettingsComponents();
    PrivacyPolicyConfig::Reload();
    // The flow is a member of the fixture, so it outlives the test body and can record calls until
    // teardown clears the pointer.
    GameFlow::SetCurrent(&flow);
  }
  void TearDown() override {
    GameFlow::SetCurrent(nullptr);
    PrivacyPolicyConfig::Reload();
    // The pause is static and would carry over into the next test.
    audio::AudioListener::setPause(false);
    AppUiTest::TearDown();
    // The frame hook calls into the audio system, so that is shut down only after the base has
    // finished its teardown.
    audio::audioSystem().shutdown();
  }

  SettingsPanel* open() {
    ui().ShowPanel<SettingsPanel>(SettingsPanel::kPanelName, E_UI_Layer::Mid);
    // ShowPanel may return before the panel exists, so frames run until it is found. Callers still
    // have to check the result for null.
    EXPECT_TRUE(framesUntil([&] { return panel() != nullptr; }));
    frames(1);
    return panel();
  }
  SettingsPanel* panel() { return ui().GetPanel<SettingsPanel>(SettingsPanel::kPanelName); }
  Slider& slider(const char* name) { return *panel()->GetControl<Slider>(name); }
  // Looks at the whole chain of parents, so a button inside a hidden group counts as not shown.
  bool shown(const char* button) { return panel()->GetControl<Button>(button)->gameObject().activeInHierarchy(); }
  void tapButton(const char* name) { tap(panel()->GetControl<Button>(name)->gameObject()); }
  MusicMgr& music() { return MusicMgr::GetInstance(); }
  // bkMusic can be null when no track has been played, which counts as not playing.
  bool musicPlaying() { return music().bkMusic && music().bkMusic->isPlaying(); }
  std::filesystem::path recordFile() const { return root / "PlayerData.json"; }
  std::size_t countLinesStarting(const std::string& start) const {
    std::size_t n = 0;
    for (const auto& r : logs->records())
      if (r.text.rfind(start, 0) == 0) ++n;
    return n;
  }

  RecordingFlow flow;
};

TEST_F(SettingsPanelTest, FillsFromTheRecordAndAnUnknownLanguageSelectsEnglish) {
  struct Case {
    const char* stored;
    int index;
  };
  // Two spellings lead to entry 2, and a language the list does not offer falls back to entry 0.
  const Case cases[] = {{"English", 0}, {"简体中文", 1}, {"繁體中文", 2}, {"ChineseTraditional", 2}, {"Deutsch", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Set before opening, because the screen takes its values from the record when it is shown.
    mgr().playerData.language = c.stored;
    mgr().playerData.gameSound = 0.0f;
    mgr().playerData.gameMusic = 0.7f;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(panel()->dropdown->value(), c.index);
    EXPECT_FLOAT_EQ(slider("Slider_Sound").value(), 0.0f);
    EXPECT_FLOAT_EQ(slider("Slider_Music").value(), 0.7f);
    EXPECT_FALSE(shown("Button_SoundOn"));
    EXPECT_TRUE(shown("Button_SoundOff"));
    EXPECT_TRUE(shown("Button_MusicOn"));
    EXPECT_FALSE(shown("Button_MusicOff"));
    ui().HidePanel(SettingsPanel::kPanelName);
    // Lets the hiding finish before the next pass opens the screen again.
    runFor(0.2);
  }
  EXPECT_TRUE(flow.calls.empty()) << "filling is not a language change";
}

TEST_F(SettingsPanelTest, IndexAndLanguageCodes) {
  EXPECT_EQ(SettingsPanel::LanguageCodeFromDropdownIndex(0), "English");
  EXPECT_EQ(SettingsPanel::LanguageCodeFromDropdownIndex(1), "简体中文");
  EXPECT_EQ(SettingsPanel::LanguageCodeFromDropdownIndex(2), "繁體中文");
  // Indexes past either end of the list give English, so a bad index cannot yield an empty code.
  EXPECT_EQ(SettingsPanel::LanguageCodeFromDropdownIndex(3), "English");
  EXPECT_EQ(SettingsPanel::LanguageCodeFromDropdownIndex(-1), "English");
  // Surrounding spaces are ignored, and plain "Chinese" counts as the simplified form.
  EXPECT_EQ(SettingsPanel::DropdownIndexFromCanonicalLanguage(" 繁體中文 "), 2);
  EXPECT_EQ(SettingsPanel::DropdownIndexFromCanonicalLanguage("Chinese"), 1);
  EXPECT_EQ(SettingsPanel::DropdownIndexFromCanonicalLanguage("Français"), 0);
}

TEST_F(SettingsPanelTest, SoundSwitchedOnFromZeroJumpsToHalf) {
  mgr().playerData.gameSound = 0.0f;
  ASSERT_NE(open(), nullptr);
  tapButton("Button_SoundOff");
  // Switching on with the slider at 0 would stay silent, so it moves to 0.5, and the manager and
  // the record follow.
  EXPECT_FLOAT_EQ(slider("Slider_Sound").value(), 0.5f);
  EXPECT_FLOAT_EQ(music().soundValue, 0.5f);
  EXPECT_FLOAT_EQ(mgr().playerData.gameSound, 0.5f);
  EXPECT_TRUE(shown("Button_SoundOn"));
  EXPECT_FALSE(shown("Button_SoundOff"));

  tapButton("Button_SoundOn");
  EXPECT_FLOAT_EQ(music().soundValue, 0.0f);
  // Nothing in the test asks for a save, so the 0 read back must have been written by the tap
  // itself.
  PlayerDataMgr& again = restart();
  again.InitData();
  EXPECT_FLOAT_EQ(again.playerData.gameSound, 0.0f) << "saved at once";
}

TEST_F(SettingsPanelTest, SoundSwitchedOnKeepsASliderAboveZero) {
  mgr().playerData.gameSound = 0.0f;
  ASSERT_NE(open(), nullptr);
  // Moves the knob without telling the screen, so the sound is still off while the slider stands
  // at 0.8. Switching on must then take 0.8 and not the 0.5 used for an empty slider.
  slider("Slider_Sound").setValueWithoutNotify(0.8f);
  tapButton("Button_SoundOff");
  EXPECT_FLOAT_EQ(music().soundValue, 0.8f);
  EXPECT_FLOAT_EQ(mgr().playerData.gameSound, 0.8f);
}

TEST_F(SettingsPanelTest, MusicSliderToZeroStopsAndRaisingItOnlySetsTheVolume) {
  mgr().playerData.gameMusic = 0.6f;
  // The track is started here because opening the screen or moving the slider is not what starts
  // the music.
  music().PlayRandomBackgroundMusic();
  music().ChangeBKValue(0.6f);
  ASSERT_TRUE(musicPlaying());
  ASSERT_NE(open(), nullptr);

  // Unlike setValueWithoutNotify this reports the change, as a drag would, so the handler runs.
  slider("Slider_Music").setValue(0.0f);
  EXPECT_FALSE(musicPlaying());
  EXPECT_TRUE(shown("Button_MusicOff"));
  EXPECT_FALSE(shown("Button_MusicOn"));
  EXPECT_FLOAT_EQ(mgr().playerData.gameMusic, 0.0f);

  slider("Slider_Music").setValue(0.4f);
  EXPECT_FALSE(musicPlaying()) << "the stopped music is not restarted by the slider";
  // Stopping keeps the source, so the new volume has something to be set on and is there for the
  // next start.
  EXPECT_FLOAT_EQ(music().bkMusic->volume(), 0.4f);
  EXPECT_TRUE(shown("Button_MusicOn"));
  EXPECT_FLOAT_EQ(mgr().playerData.gameMusic, 0.4f);
}

TEST_F(SettingsPanelTest, MusicButtonsStopAndStartARandomTrack) {
  mgr().playerData.gameMusic = 0.0f;
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(shown("Button_MusicOff"));
  tapButton("Button_MusicOff");
  EXPECT_TRUE(musicPlaying());
  EXPECT_FLOAT_EQ(slider("Slider_Music").value(), 0.5f);
  EXPECT_FLOAT_EQ(music().bkMusic->volume(), 0.5f);
  EXPECT_FLOAT_EQ(mgr().playerData.gameMusic, 0.5f);
  EXPECT_TRUE(shown("Button_MusicOn"));

  tapButton("Button_MusicOn");
  EXPECT_FALSE(musicPlaying());
  // Off means a volume of 0 in the manager and the record, while the slider keeps its 0.5. The
  // three can therefore differ while the music is off.
  EXPECT_FLOAT_EQ(music().bkValue, 0.0f);
  EXPECT_FLOAT_EQ(mgr().playerData.gameMusic, 0.0f);
  EXPECT_FLOAT_EQ(slider("Slider_Music").value(), 0.5f) << "the slider stays where it was";
  EXPECT_TRUE(shown("Button_MusicOff"));
}

TEST_F(SettingsPanelTest, TheSameLanguageChangesNothing) {
  // Passing false leaves the record following the system language, as the check further down
  // confirms.
  mgr().SetLanguage("繁體中文", false);
  ASSERT_NE(open(), nullptr);
  // With the file gone, any save made by the call below would show as a new one.
  std::filesystem::remove(recordFile());
  logs->clear();

  // Index 2 is the language already set, so the call has to return before it saves, logs or
  // refreshes.
  panel()->ChangeLanguage(2);
  EXPECT_FALSE(std::filesystem::exists(recordFile())) << "no save";
  EXPECT_TRUE(flow.calls.empty()) << "no refresh";
  EXPECT_TRUE(mgr().playerData.followSystemLanguage);
  EXPECT_EQ(countLinesStarting("ChangeLanguage"), 0u);
}

TEST_F(SettingsPanelTest, ChoosingALanguageByHandStopsFollowingTheSystemAndRefreshes) {
  mgr().SetLanguage("English", false);
  ASSERT_TRUE(mgr().playerData.followSystemLanguage);
  // The Chinese text is itself the key, so only the English screen needs an entry here.
  addTranslation("设置", "Settings");
  ASSERT_NE(open(), nullptr);
  GameObject* title = panel()->gameObject().findChild("Window/Header/TMP_Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getComponent<Text>()->text(), "Settings");

  panel()->dropdown->setValue(1);  // as a pick in the list does
  EXPECT_EQ(mgr().playerData.language, "简体中文");
  EXPECT_FALSE(mgr().playerData.followSystemLanguage);
  EXPECT_TRUE(hasLine(log::Level::Info, "ChangeLanguage index=1 -> 简体中文"));
  // Exactly one refresh: showing the screen again sets the dropdown, and that must not count as
  // another choice.
  EXPECT_EQ(flow.calls, std::vector<std::string>{"UpdateCanvasLanguage"});
  // Reads through the pointer taken before the change, so the screen's objects have to be kept and
  // only their texts renewed.
  EXPECT_EQ(title->getComponent<Text>()->text(), "设置") << "the screen was shown again in the new language";
  EXPECT_EQ(panel()->dropdown->value(), 1);

  PlayerDataMgr& again = restart();
  again.InitData();
  EXPECT_EQ(again.playerData.language, "简体中文");
  EXPECT_FALSE(again.playerData.followSystemLanguage);
}

TEST_F(SettingsPanelTest, WatchOpensThePolicyAndTheCloseButtonsHideTheScreen) {
  for (const char* closer : {"Button_Close", "BKcloseButton"}) {
    SCOPED_TRACE(closer);
    ASSERT_NE(open(), nullptr);
    tapButton("Button_Watch");
    EXPECT_NE(panel(), nullptr);
    // The shade fills the screen under the dialog: a tap beside the dialog reaches it.
    Rect r = RectTransform::boxOf(panel()->GetControl<Button>(closer)->gameObject());
    // A tap at the centre of the shade would hit the dialog, so the point lies 10 in from the
    // corner of the button's box, which works for both closers.
    Input::get().pointerDown(r.x + 10, r.y + 10);
    Input::get().pointerUp(r.x + 10, r.y + 10);
    EXPECT_EQ(panel(), nullptr);
    runFor(0.2);
  }
  auto started = fake->startedActivities();
  // One start for each pass, so the closing buttons opened nothing themselves.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].action, platform::Intent::ACTION_VIEW);
  EXPECT_EQ(started[0].data, PrivacyPolicyConfig::Url());
}

TEST_F(SettingsPanelTest, DrawnInEachLanguageForReview) {
  // Saved as "<build>/screenshots/settings-<language>.png"; the drawing itself must not fail.
  const std::pair<const char*, const char*> languages[] = {
      {"English", "english"}, {"简体中文", "simplified"}, {"繁體中文", "traditional"}};
  for (const auto& [stored, file] : languages) {
    SCOPED_TRACE(stored);
    mgr().SetLanguage(stored, true);
    // Sound at 0 and music at 0.65 put an "off" and an "on" button into the same picture.
    mgr().playerData.gameSound = 0.0f;
    mgr().playerData.gameMusic = 0.65f;
    ASSERT_NE(open(), nullptr);
    drawForReview(std::string("settings-") + file + ".png");
    ui().HidePanel(SettingsPanel::kPanelName);
    // The screen has to be gone before the next language opens it, so that it is filled and
    // translated afresh.
    runFor(0.2);
  }
}

}  // namespace
}  // namespace qm::test
