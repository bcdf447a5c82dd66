#include "app/game_mgr.h"

#include <memory>
#include <vector>

#include "account/android_privacy_consent.h"
#include "account/privacy_policy_panel.h"
#include "account/taptap_login_panel.h"
#include "account/taptap_login_service.h"
#include "ads/velmora_ad_diagnostics.h"
#include "ads/velmora_ad_game_init.h"
#include "core/binary_data_mgr.h"
#include "core/localization_diagnostics.h"
#include "core/player_data_mgr.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/font.h"
#include "focus/focus_data_mgr.h"
#include "focus/music_mgr.h"
#include "todo/todo_data_mgr.h"
#include "ui/home_panel.h"
#include "ui/menu_canvas_controller.h"
#include "ui/save_notice_display.h"
#include "ui/source_text_lookup.h"
#include "ui/text_rules.h"
#include "ui/ui_mgr.h"
#include "village/level_dialog.h"
#include "village/order_popup.h"

namespace qm {

void GameMgr::awake() {
  SingletonMono<GameMgr>::awake();
  GameFlow::SetCurrent(this);
  // Before any save is read, so that what the player must be told about them reaches the screen.
  GameObject::create("SaveNotices", &gameObject())->addComponent<SaveNoticeDisplay>();
  LocalizationDiagnostics::TryAndroidSystemLog(
      "[LocalizationDiag] GameMgr.Awake: scene object created, before PlayerDataMgr.InitData");
  BinaryDataMgr::GetInstance().TryAndroidPackagedAssetsSyncFallbackBeforeManagers();
  firstRunTodo_.NoteBeforeLoading();
  isFirstIn = PlayerDataMgr::GetInstance().InitData();
  FocusDataMgr::GetInstance().InitData();
  TodoDataMgr::GetInstance().InitData();
  // Panels opened later translate a registered text from the source it had at start.
  setSourceTextLookup([](const Text& text) -> std::optional<std::string> {
    GameMgr* self = GameMgr::GetInstance();
    if (!self) return std::nullopt;
    auto it = self->originalAndShow.find(&text);
    if (it == self->originalAndShow.end() || it->second.text.get() != &text) return std::nullopt;
    return it->second.source;
  });
  setSourceTextUpdate([](const Text& text, const std::string& source) {
    GameMgr* self = GameMgr::GetInstance();
    if (!self) return false;
    auto it = self->originalAndShow.find(&text);
    if (it == self->originalAndShow.end() || it->second.text.get() != &text) return false;
    it->second.source = source;
    return true;
  });
}

void GameMgr::start() { startRoutine(StartRoutine()); }

void GameMgr::onDestroy() {
  if (GameFlow::Current() == this) GameFlow::SetCurrent(nullptr);
  setSourceTextLookup({});
  setSourceTextUpdate({});
}

Routine GameMgr::StartRoutine() {
  LocalizationDiagnostics::TryAndroidSystemLog("[LocalizationDiag] GameMgr.StartRoutine BEGIN");
  log::warning("[LocalizationDiag] GameMgr.StartRoutine BEGIN (if you never see this, GameMgr/ scene not running)");
  co_await BinaryDataMgr::GetInstance().PackagedAssetsAndroidUwrFallback();
  LocalizationDiagnostics::LogSnapshot("after PackagedAssets fallback");
  co_await LocalizationDiagnostics::RunAndroidTranslateProbeWhenEmpty();
  WaitToInvoke();

  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  MusicMgr& music = MusicMgr::GetInstance();
  // Effects play at the stored volume from the first one on.
  music.ChangeSoundValue(data.playerData.gameSound);
  if (data.playerData.gameMusic > 0) {
    music.PlayRandomBackgroundMusic();
    music.ChangeBKValue(data.playerData.gameMusic);
  }
  if (data.IsTempFoucusEndDataToPutBack()) data.TransferTempFoucusEndDataToBack();

  co_await waitRealSeconds(3);
  LocalizationDiagnostics::LogSnapshot("delayed 3s after WaitToInvoke");
}

void GameMgr::WaitToInvoke() {
  const std::vector<Text*> texts = GameObject::findComponents<Text>(true);
  for (Text* text : texts) {
    auto it = originalAndShow.find(text);
    if (it != originalAndShow.end() && it->second.text.get() == text) continue;
    originalAndShow[text] = SourceText{Ref<Text>(text), text->text()};
  }
  log::info("texts" + std::to_string(texts.size()));

  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  if (data.ShouldFollowSystemLanguage()) data.ApplySystemLanguageAsDefault();
  if (firstRunTodo_.Owed(isFirstIn)) TodoDataMgr::GetInstance().AddTodoData(data.GetTranslation(FirstRunTodoText));
  firstRunTodo_.Settle();
  UpdateCanvasLanguage();
  data.ApplyDefaultTmpFontAsset();
  SyncPrivacyAcceptedFromNative();

  if (data.playerData.privacyPolicyAccepted) {
    InitSdksAfterPrivacyConsent();
    startRoutine(LoginGateRoutine());
  } else {
    UIMgr::GetInstance().ShowPanel<PrivacyPolicyPanel>(PrivacyPolicyPanel::kPanelName, E_UI_Layer::System);
  }
}

void GameMgr::SyncPrivacyAcceptedFromNative() {
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  if (data.playerData.privacyPolicyAccepted) {
    AndroidPrivacyConsent::SetAcceptedOnNative(true);
  } else if (AndroidPrivacyConsent::IsAcceptedOnNative()) {
    data.SetPrivacyPolicyAccepted();
  }
}

void GameMgr::InitSdksAfterPrivacyConsent() {
  TapTapLoginService::InitIfNeeded();
  ads::VelmoraAdGameInit::RunIfNeeded();
  // The diagnostics five seconds on are written once per run.
  if (sdksStarted_) return;
  sdksStarted_ = true;
  startRoutine(LogAdSdkStateAfterDelay());
}

Routine GameMgr::LogAdSdkStateAfterDelay() {
  co_await waitRealSeconds(5);
  ads::VelmoraAdDiagnostics::ProbeAndroidBridge("GameMgr +5s after Awake");
  ads::VelmoraAdDiagnostics::LogPhase("GameMgr +5s after Awake");
}

void GameMgr::BeginLoginGate() { startRoutine(LoginGateRoutine()); }

Routine GameMgr::LoginGateRoutine() {
  AsyncResult<bool> check = TapTapLoginService::TrySilentLoginAsync();
  // Read while the answer is on its way, so that a remembered login opens the home panel in the frame it
  // arrives in.
  UIMgr::GetInstance().PreloadPanel("HomePanel");
  // A named condition: the check is polled once per frame, on this thread.
  auto answered = [check] { return check.done(); };
  co_await waitUntil(answered);
  if (check.isFailed()) log::warning("[TapLogin] 静默登录检查异常: " + check.error().message);
  const std::optional<bool> loggedIn = check.value();
  if (!loggedIn.value_or(false)) {
    UIMgr::GetInstance().ShowPanel<TapTapLoginPanel>(TapTapLoginPanel::kPanelName, E_UI_Layer::System,
                                                     [](TapTapLoginPanel* panel) { panel->InitInfo(); });
    co_return;
  }
  ContinueToHomeAfterLogin();
}

void GameMgr::OnTapTapLoginSucceeded() {
  UIMgr::GetInstance().HidePanel(TapTapLoginPanel::kPanelName);
  ContinueToHomeAfterLogin();
}

void GameMgr::ContinueToHomeAfterLogin() {
  UIMgr::GetInstance().ShowPanel<HomePanel>("HomePanel", E_UI_Layer::Mid);
  // The level dialog's opening after start-up waited for the privacy gate; the home screen is where it shows.
  if (LevelDialog* levels = LevelDialog::GetInstance()) levels->OpenIfDeferredForPrivacy();
}

void GameMgr::UpdateCanvasLanguage() {
  log::info("UpdateCanvasLanguage");
  PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  std::shared_ptr<Font> font = data.GetCurrentLanguageFont();
  for (auto it = originalAndShow.begin(); it != originalAndShow.end();) {
    Text* text = it->second.text.get();
    if (!text) {
      it = originalAndShow.erase(it);
      continue;
    }
    // A count the app fills at run time (the menu's coins and gems) keeps what it shows now rather than
    // going back to the number its template started with.
    if (!isRunTimeNumberLabel(it->second.source)) text->setText(data.GetTranslation(it->second.source));
    if (font) text->setFont(font);
    ++it;
  }
  ApplyCurrentLanguageFontToAllTmp();
  RefreshSceneUiAfterLocalization();
}

void GameMgr::ApplyCurrentLanguageFontToAllTmp() {
  // The player-data manager holds the current language's font once it is loaded.
  std::shared_ptr<Font> font = PlayerDataMgr::GetInstance().GetCurrentLanguageFont();
  if (!font) return;
  for (Text* text : GameObject::findComponents<Text>(true)) text->setFont(font);
}

void GameMgr::RefreshSceneUiAfterLocalization() {
  // The cooking dialog joins here with the kitchen; missing ones are skipped.
  MenuCanvasController* menu = MenuCanvasController::GetInstance();
  if (!menu) {
    auto found = GameObject::findComponents<MenuCanvasController>(true);
    if (!found.empty()) menu = found.front();
  }
  if (menu) menu->OnGameLocalizationReady();
  if (LevelDialog* levels = LevelDialog::GetInstance()) levels->OnGameLocalizationReady();
  // The order popup's product name follows from its stored source above; its focus time is composed.
  for (OrderPopup* popup : GameObject::findComponents<OrderPopup>(true)) popup->ApplyLocalization();
  // Screens opened after the start (the home panel, the settings) follow the new language at once.
  for (BasePanel* panel : GameObject::findComponents<BasePanel>(true)) panel->ApplyLocalization();
}

void GameMgr::InitAdSdk() { ads::VelmoraAdGameInit::RunIfNeeded(); }

}  // namespace qm
