// The start-up as the app runs it: the scene description with GameMgr and the menu canvas over the shipped
// assets, the recording Android fake (shared preferences), the TapTap SDK fake and an ad bridge that counts
// starts. What the user meets: the privacy gate before any service, the login gate, the home panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "account/register_login_components.h"
#include "account/register_privacy_components.h"
#include "account/register_settings_components.h"
#include "account/taptap_login_service.h"
#include "account/taptap_sdk_config.h"
#include "ads/ads_fixture.h"
#include "ads/velmora_ad_event_router.h"
#include "ads/velmora_ad_game_init.h"
#include "ads/velmora_ad_manager.h"
#include "ads/velmora_ad_sdk.h"
#include "app/game_mgr.h"
#include "app/scene_loader.h"
#include "core/save_notices.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_decoder.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/atomic_file.h"
#include "engine/ui/ui_system.h"
#include "focus/music_mgr.h"
#include "platform/fake/fake_taptap_login_sdk.h"
#include "support/player_data_fixture.h"
#include "support/shipped_assets.h"
#include "todo/todo_data_mgr.h"
#include "ui/popup_confirm_panel.h"
#include "ui/register_ui_components.h"
#include "ui/ui_mgr.h"

namespace qm::test {
namespace {

class GameMgrTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    useShippedAssets();
    resetServices();
    ads::VelmoraAdSdk::CaptureMainThreadContext();
    adBridge = std::make_shared<ads::test::HeldStartBridge>();
    ads::VelmoraPlatformBridgeFactory::OverrideForTesting(adBridge);
    sdk = platform::FakeTapTapLoginSdk::install(*fake);
  }
  void TearDown() override {
    resetServices();
    PlayerDataTest::TearDown();
    setResources(nullptr);
  }
  static void resetServices() {
    ads::VelmoraAdGameInit::ResetForTesting();
    ads::VelmoraAdSdk::ResetForTesting();
    ads::VelmoraAdEventRouter::ResetForTesting();
    ads::VelmoraAdManager::Clear();
    ads::VelmoraPlatformBridgeFactory::OverrideForTesting(nullptr);
    TapTapSdkConfig::Reload();
    TapTapLoginService::ResetForTests();
  }

  void writeRecord(const std::string& json) { std::ofstream(root / "PlayerData.json") << json; }
  // A new run of the app, as after a kill: the last run's scene and managers are gone without a frame more.
  void relaunch() {
    engine.reset();
    ResetManagersForTests();
    resetServices();
    ClearPendingSaveNotices();
    engine = std::make_unique<Engine>();
    installUiInput();
    ads::VelmoraAdSdk::CaptureMainThreadContext();
    ads::VelmoraPlatformBridgeFactory::OverrideForTesting(adBridge);
    seen.clear();
  }
  void startApp() { ASSERT_TRUE(app::loadScene("Main")); }
  BasePanel* panel(const std::string& name) { return UIMgr::GetInstance().GetPanel<BasePanel>(name); }
  // Runs frames until the panel is open, noting every panel seen open on the way.
  bool until(const std::string& name) {
    return framesUntil([&] {
      for (const char* p : {"PrivacyPolicyPanel", "TapTapLoginPanel", "HomePanel"})
        if (panel(p)) seen[p] = true;
      return panel(name) != nullptr;
    });
  }
  void click(const std::string& panelName, const std::string& control) {
    Button* b = panel(panelName)->GetControl<Button>(control);
    ASSERT_NE(b, nullptr) << control;
    b->scriptClick();
  }

  std::shared_ptr<ads::test::HeldStartBridge> adBridge;
  std::shared_ptr<platform::FakeTapTapLoginSdk> sdk;
  std::map<std::string, bool> seen;
};

TEST_F(GameMgrTest, FirstRunAsksForConsentBeforeAnyServiceThenRunsTheLoginGate) {
  startApp();
  ASSERT_TRUE(until("PrivacyPolicyPanel"));
  EXPECT_EQ(panel("PrivacyPolicyPanel")->gameObject().parent()->name(), "System");
  runFor(6);  // past the ad diagnostics' delay: nothing may have started
  EXPECT_TRUE(sdk->startCalls().empty());
  EXPECT_EQ(adBridge->initCalls, 0);
  const auto todos = TodoDataMgr::GetInstance().GetTodoDatas();
  ASSERT_EQ(todos.size(), 1u);
  EXPECT_EQ(todos[0].content.value_or(""), "Welcome to Quillmere! Tap start and finish your first focus session.");

  click("PrivacyPolicyPanel", "Button_Agree");
  ASSERT_TRUE(until("TapTapLoginPanel"));
  EXPECT_EQ(sdk->startCalls().size(), 1u);
  EXPECT_EQ(adBridge->initCalls, 1);
  EXPECT_TRUE(mgr().playerData.privacyPolicyAccepted);
  EXPECT_EQ(std::get<bool>(fake->sharedPreferenceValues("FocusPrivacy").at("privacy_accepted")), true);
  EXPECT_FALSE(seen["HomePanel"]);
}

TEST_F(GameMgrTest, AcceptedRecordStartsServicesAndGoesHomeAfterAPositiveSilentLogin) {
  writeRecord(R"({"privacyPolicyAccepted": true, "language": "English", "followSystemLanguage": false})");
  sdk->setCurrentAccountAnswer(platform::FakeTapTapAnswer::withAccount({"union-1", "open-1", "Mei"}));
  startApp();
  ASSERT_TRUE(until("HomePanel"));
  EXPECT_EQ(panel("HomePanel")->gameObject().parent()->name(), "Mid");
  EXPECT_FALSE(seen["PrivacyPolicyPanel"]);
  EXPECT_FALSE(seen["TapTapLoginPanel"]);
  EXPECT_EQ(sdk->startCalls().size(), 1u);
  EXPECT_EQ(adBridge->initCalls, 1);
  EXPECT_TRUE(hasLine(log::Level::Info, "[TapLogin] 静默登录成功 openId=open-1"));
  EXPECT_TRUE(TodoDataMgr::GetInstance().GetTodoDatas().empty()) << "only a first run adds the welcome item";
}

TEST_F(GameMgrTest, AndroidConsentRestoresALostRecordWithoutThePrivacyPanel) {
  fake->seedSharedPreference("FocusPrivacy", "privacy_accepted", true);
  startApp();
  ASSERT_TRUE(until("TapTapLoginPanel"));
  EXPECT_FALSE(seen["PrivacyPolicyPanel"]);
  EXPECT_TRUE(mgr().playerData.privacyPolicyAccepted);
  std::ifstream saved(root / "PlayerData.json");
  const std::string text((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_NE(text.find("\"privacyPolicyAccepted\":true"), std::string::npos) << "the record is saved accepted";
}

// Silent audio moved by the frame loop, as headless.
class GameMgrMusicTest : public GameMgrTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GameMgrTest::SetUp();
    audio::audioSystem().startSilent();
    engine->addFrameStartHook([](const TimeState& t) { audio::audioSystem().advance(t.unscaledDeltaTime); });
    audio::registerAudioClipType(resources());
  }
  void TearDown() override {
    GameMgrTest::TearDown();
    audio::audioSystem().shutdown();
  }
};

TEST_P(GameMgrMusicTest, VillageMusicStartsOnlyWhenItsVolumeIsAboveZero) {
  const std::string volume = GetParam();
  writeRecord(R"({"privacyPolicyAccepted": true, "gameMusic": )" + volume + "}");
  startApp();
  ASSERT_TRUE(until("TapTapLoginPanel"));
  audio::AudioSource* player = MusicMgr::GetInstance().bkMusic.get();
  const bool playing = player && player->isPlaying();
  EXPECT_EQ(playing, volume != "0");
  if (playing) EXPECT_FLOAT_EQ(MusicMgr::GetInstance().bkValue, std::stof(volume));
}

INSTANTIATE_TEST_SUITE_P(Volumes, GameMgrMusicTest, ::testing::Values("0", "0.4"));

TEST_F(GameMgrTest, EnglishToTraditionalAndBackGivesTheFirstTexts) {
  writeRecord(R"({"privacyPolicyAccepted": true, "language": "English", "followSystemLanguage": false})");
  startApp();
  ASSERT_TRUE(until("TapTapLoginPanel"));
  GameMgr* game = GameMgr::GetInstance();
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(game->originalAndShow.empty());
  auto shown = [&] {
    std::map<const Text*, std::string> texts;
    for (const auto& [key, entry] : game->originalAndShow)
      if (Text* t = entry.text.get()) texts[t] = t->text();
    return texts;
  };
  const auto english = shown();
  EXPECT_EQ(english.at(GameObject::find("MenuCanvas/TopBar/Button_Settings/Text (TMP)")->getComponent<Text>()),
            "Settings");

  mgr().SetLanguage("繁體中文", true);
  game->UpdateCanvasLanguage();
  const auto traditional = shown();
  EXPECT_EQ(traditional.at(GameObject::find("MenuCanvas/TopBar/Button_Settings/Text (TMP)")->getComponent<Text>()),
            "設定");
  mgr().SetLanguage("English", true);
  game->UpdateCanvasLanguage();
  EXPECT_EQ(shown(), english);
}

// A returning player changes the language in the settings: the menu keeps showing the player's counts,
// and the home screen that was already open follows the new language at once.
TEST_F(GameMgrTest, ALanguageChangeKeepsTheCountsAndReachesTheOpenHomePanel) {
  writeRecord(R"({"privacyPolicyAccepted": true, "language": "English", "followSystemLanguage": false,
                  "coin": 250, "gem": 3})");
  sdk->setCurrentAccountAnswer(platform::FakeTapTapAnswer::withAccount({"union-1", "open-1", "Mei"}));
  startApp();
  ASSERT_TRUE(until("HomePanel"));
  auto shownText = [](const char* path) {
    GameObject* o = GameObject::find(path);
    return o ? o->getComponent<Text>()->text() : std::string("(missing ") + path + ")";
  };
  const char* coin = "MenuCanvas/TopBar/CoinBar/TMP_Coin";
  const char* gem = "MenuCanvas/TopBar/GemBar/TMP_Gem";
  Text* todoCaption = panel("HomePanel")->gameObject().findDescendant("Text (TMP)")->getComponent<Text>();
  EXPECT_EQ(shownText(coin), "250");
  EXPECT_EQ(shownText(gem), "3");
  EXPECT_EQ(todoCaption->text(), "To-do");

  GameObject::find("MenuCanvas/TopBar/Button_Settings")->getComponent<Button>()->scriptClick();
  ASSERT_TRUE(until("SettingsPanel"));
  auto* dropdown = panel("SettingsPanel")->gameObject().findDescendant("Dropdown_Language")->getComponent<Dropdown>();
  ASSERT_NE(dropdown, nullptr);
  dropdown->setValue(2);
  frames(2);
  EXPECT_EQ(mgr().playerData.language, "繁體中文");
  EXPECT_EQ(shownText(coin), "250");
  EXPECT_EQ(shownText(gem), "3");
  EXPECT_EQ(todoCaption->text(), "待辦");
}

// The scene's load leaves the boot marker that tells a device which got no further that it started.
TEST_F(GameMgrTest, LoadingTheSceneWritesTheBootMarker) {
  startApp();
  EXPECT_EQ(readFile(root / "localization_diag_boot.txt").value_or("(none)"),
            "2026-01-07T10:30:00.0000000Z AfterSceneLoad scene=Main\n");
  bool logged = false;
  for (const auto& line : fake->logLines())
    logged |= line.tag == "LocDiag" && line.msg == "[LocalizationDiag] boot marker written, see localization_diag_boot.txt";
  EXPECT_TRUE(logged);
}

// A damaged save kept aside is told once, when the first screen is up: the home panel, or the gate in
// front of it.
TEST_F(GameMgrTest, DataSetAsideBeforeStartUpIsToldOnceTheFirstScreenIsUp) {
  struct Case {
    const char* record;  // none: a first run
    const char* firstScreen;
  };
  const Case cases[] = {
      {nullptr, "PrivacyPolicyPanel"},  // first: the agreement of the other case would open this gate
      {R"({"privacyPolicyAccepted": true, "language": "English", "followSystemLanguage": false})", "HomePanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstScreen);
    if (c.record) writeRecord(c.record);
    sdk->setCurrentAccountAnswer(platform::FakeTapTapAnswer::withAccount({"union-1", "open-1", "Mei"}));
    const std::filesystem::path copy = root / "Data/FocusDatas.bytes.damaged-20260107-103000-cut-short";
    ReportSaveNotice({SaveNotice::Kind::SetAside, "Data/FocusDatas.bytes", "cut short", copy});
    startApp();
    auto popup = [] { return UIMgr::GetInstance().GetPanel<PopupConfirmPanel>(PopupConfirmPanel::kPanelName); };
    bool early = false;
    ASSERT_TRUE(framesUntil([&] {
      early |= popup() && !panel(c.firstScreen);
      return popup() != nullptr;
    }));
    EXPECT_FALSE(early) << "the popup came before any screen";
    EXPECT_NE(panel(c.firstScreen), nullptr);
    frames(3);
    const std::string info = popup()->GetControl<Text>("TMP_Info")->text();
    EXPECT_NE(info.find("the focus records"), std::string::npos) << info;
    EXPECT_NE(info.find(copy.string()), std::string::npos) << info;

    UIMgr::GetInstance().HidePanel(PopupConfirmPanel::kPanelName);
    runFor(5);
    EXPECT_EQ(popup(), nullptr) << "told once";
    relaunch();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
}

// A first start killed after the creation step saved the record, before the start sequence added the
// welcome item: the next start still adds it, and no later start adds it again.
TEST_F(GameMgrTest, AFirstStartCutShortStillGetsTheWelcomeItemOnce) {
  startApp();
  ASSERT_TRUE(std::filesystem::exists(root / "PlayerData.json"));
  ASSERT_FALSE(std::filesystem::exists(root / "Data/TodoDatas.bytes"));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    relaunch();
    startApp();
    ASSERT_TRUE(until("PrivacyPolicyPanel"));
    const auto todos = TodoDataMgr::GetInstance().GetTodoDatas();
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_EQ(todos[0].content.value_or(""), "Welcome to Quillmere! Tap start and finish your first focus session.");
  }
}

}  // namespace
}  // namespace qm::test
