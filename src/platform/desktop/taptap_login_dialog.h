#pragma once
// The login dialogue of the desktop TapTap stand-in: a canvas above everything holding the dialogue root
// "LoginPanel" with a title, a name field and the buttons "Button_Login" and "Button_Cancel". It reports
// the user's choice once through its callbacks and closes itself; taken away any other way it reports a
// cancellation. Enter logs in and Escape cancels, as its buttons do. Main thread only.
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/keyboard.h"

namespace qm::platform {

struct TapTapLoginDialogCallbacks {
  std::function<void(const std::string& name)> loggedIn;  // the name typed (trimmed, may be empty)
  std::function<void()> cancelled;
};

class TapTapLoginDialog : public Component, public KeyCommandReceiver {
 public:
  static constexpr int kSortOrder = 31000;
  static constexpr const char* kCanvasName = "TapTapLoginStandinCanvas";
  static constexpr const char* kNameField = "InputField_Name";
  static constexpr const char* kLoginButton = "Button_Login";
  static constexpr const char* kCancelButton = "Button_Cancel";
  static constexpr const char* kDefaultName = "TapTap Player";

  // Builds the dialogue (kept across scene changes) in the current engine; the component sits on
  // "LoginPanel".
  static TapTapLoginDialog* open(TapTapLoginDialogCallbacks callbacks);

  InputField* nameField() const { return name_.get(); }
  Button* loginButton() const { return login_.get(); }
  Button* cancelButton() const { return cancel_.get(); }
  void onDestroy() override;
  bool onKeyCommand(Key key) override;

 private:
  void build();
  void finish(bool loggedIn);

  TapTapLoginDialogCallbacks callbacks_;
  bool done_ = false;
  Ref<InputField> name_;
  Ref<Button> login_;
  Ref<Button> cancel_;
};

}  // namespace qm::platform
