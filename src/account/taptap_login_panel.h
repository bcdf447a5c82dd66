#pragma once
// The login screen shown when no remembered TapTap login is valid: one button that opens TapTap's login
// dialogue. A successful login hands back to the start-up sequence; failures are shown in the
// confirmation popup, untranslated.
#include <string>

#include "engine/async_result.h"
#include "engine/routine.h"
#include "ui/base_panel.h"

namespace qm {

class TapTapLoginPanel : public BasePanel {
 public:
  static constexpr const char* kPanelName = "TapTapLoginPanel";
  static constexpr const char* kLoginButton = "Button_TapTapLogin";

  static constexpr const char* kNoAccountHint = "登录失败，请重试。";
  static constexpr const char* kCancelledHint = "已取消登录";
  static constexpr const char* kSignatureHint = "登录失败：包名或签名与开发者中心不一致。";
  // A source text: {0} is why the login could not be kept on the device.
  static constexpr const char* kLoginNotKeptHint = "登录状态无法保存在数据文件夹中：{0}";
  static constexpr const char* kGenericHint = "登录失败，请稍后重试。\n（若持续失败，请核对 Client ID / Token / 包名签名）";

  // Idle, with the button enabled.
  void InitInfo();
  // "Button_TapTapLogin" starts LoginAsync unless a login is under way.
  void OnClick(const std::string& btnName) override;
  // Enter logs in as the button does (not while a login is under way). Escape does nothing: the home screen
  // lies behind the login.
  bool OnConfirm() override;
  // One interactive login, polled once per frame; leaves the screen idle again whatever happens.
  Routine LoginAsync();
  // The confirmation popup on the System layer with the translated title "提示" and `message` as it is.
  void ShowHint(const std::string& message);
  void SetLoginButtonInteractable(bool interactable);
  std::vector<NeededControl> neededControls() const override { return {{kLoginButton, ControlKind::Button}}; }

  bool IsLoggingIn() const { return _loggingIn; }
  // What the user is told for a failed login whose error message is `message`.
  static std::string HintForLoginError(const std::string& message);
  // The same for the whole error: a login that could not be kept on the device names the reason, in the
  // player's language.
  static std::string HintForLoginError(const AsyncError& error);

 private:
  bool _loggingIn = false;
};

}  // namespace qm
