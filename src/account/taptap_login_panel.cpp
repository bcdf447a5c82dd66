/*
 * Drives one interactive login at a time and tells the player how it ended. A press enters at
 * OnClick, which marks the login as running, disables the button and starts LoginAsync; that
 * routine polls the service's answer once per frame, then hands over to the current GameFlow or
 * opens a popup with a hint. _loggingIn and the button's interactable state change together, and
 * both are put back after success, failure and cancellation alike, so the player can try again.
 */
#include "account/taptap_login_panel.h"

#include <array>
#include <string_view>

#include "account/taptap_login_service.h"
#include "core/game_flow.h"
#include "core/player_data_mgr.h"
#include "core/save_notices.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "ui/popup_confirm_panel.h"
#include "ui/ui_mgr.h"

namespace qm {
namespace {

bool contains(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

}  // namespace

void TapTapLoginPanel::InitInfo() {
  _loggingIn = false;
  SetLoginButtonInteractable(true);
}

bool TapTapLoginPanel::OnConfirm() { return PressButton(kLoginButton); }

void TapTapLoginPanel::OnClick(const std::string& btnName) {
  if (btnName != kLoginButton || _loggingIn) return;
  // Set before the routine's first resume, so a second tap in the same frame starts nothing.
  _loggingIn = true;
  SetLoginButtonInteractable(false);
  startRoutine(LoginAsync());
}

Routine TapTapLoginPanel::LoginAsync() {
  // Repeats what OnClick did, because this routine is public and may be started without a click.
  _loggingIn = true;
  SetLoginButtonInteractable(false);

  auto login = TapTapLoginService::LoginAsync();
  while (!login.done()) co_await nextFrame();

  if (login.isSucceeded()) {
    // The answer is an optional inside an optional. value_or flattens it, so a missing value and a
    // value without an account both end in the no-account hint.
    if (login.value().value_or(std::nullopt)) {
      if (GameFlow* flow = GameFlow::Current()) flow->OnTapTapLoginSucceeded();
    } else {
      ShowHint(kNoAccountHint);
    }
  } else if (login.isCancelled()) {
    log::info("[TapLogin] 用户取消登录");
    ShowHint(kCancelledHint);
  } else {
    const AsyncError error = login.error();
    log::error("[TapLogin] 登录失败: " + error.fullText());
    ShowHint(HintForLoginError(error));
  }

  _loggingIn = false;
  SetLoginButtonInteractable(true);
}

std::string TapTapLoginPanel::HintForLoginError(const std::string& message) {
  // Configuration mistakes are already worded for the developer: shown as they are.
  constexpr std::array<std::string_view, 5> kConfigurationWords = {"Client ID", "ClientId", "Client Token", "未配置",
                                                                   "不匹配"};
  // Tested before the signature words, so a message with both "Client ID" and "signature" comes
  // back whole. The search is case-sensitive.
  for (auto word : kConfigurationWords)
    if (contains(message, word)) return message;
  if (contains(message, "signature") || contains(message, "签名")) return kSignatureHint;
  return kGenericHint;
}

std::string TapTapLoginPanel::HintForLoginError(const AsyncError& error) {
  // The folder is to blame, not the configuration: say so, in the player's language.
  if (error.type == platform::TapTapLoginSdk::kStorageErrorType) {
    const PlayerDataMgr& data = PlayerDataMgr::GetInstance();
    // The reason is translated first, then passed as the argument for {0} in the outer text.
    return data.GetTranslation(kLoginNotKeptHint, data.GetTranslation(PlainFailureReason(error.message)));
  }
  return HintForLoginError(error.message);
}

void TapTapLoginPanel::ShowHint(const std::string& message) {
  const std::string title = PlayerDataMgr::GetInstance().GetTranslation("提示");
  // The callback holds its own copies of both texts, so it does not depend on this call's locals.
  UIMgr::GetInstance().ShowPanel<PopupConfirmPanel>(
      PopupConfirmPanel::kPanelName, E_UI_Layer::System,
      [title, message](PopupConfirmPanel* popup) { popup->InitInfo(title, message); });
}

void TapTapLoginPanel::SetLoginButtonInteractable(bool interactable) {
  if (auto* button = GetControl<Button>(kLoginButton)) button->setInteractable(interactable);
}

}  // namespace qm
