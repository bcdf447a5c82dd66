#pragma once
// Keyboard input for UI controls: one control at a time holds the keyboard focus and receives typed text
// (UTF-8, as the window system composes it) and the few editing keys. The window runner feeds it; tests
// and scripts may too. A pointer press outside the focused control takes the focus away.
//
// Enter and Escape are also the keys of a dialogue: Enter confirms the one in front, Escape is Android's
// back button. A focused text box hears them first; Escape then only ends its editing (as back first closes
// the soft keyboard), Enter goes on to the dialogue.
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace qm {

class GameObject;

enum class Key { Backspace, Delete, Enter, Escape, Left, Right, Home, End };

class KeyboardReceiver {
 public:
  virtual ~KeyboardReceiver() = default;
  virtual void onTextInput(const std::string& utf8) = 0;
  virtual void onKey(Key key) = 0;
  // The focus went elsewhere (or was cleared).
  virtual void onFocusLost() {}
};

// Dialogues and screens that answer Enter and Escape.
class KeyCommandReceiver {
 public:
  virtual ~KeyCommandReceiver() = default;
  // True when the key stops here: handled, or taken by a screen that has no use for it. False passes it on
  // to what lies below.
  virtual bool onKeyCommand(Key key) = 0;
};

class Keyboard {
 public:
  static Keyboard& get();

  void textInput(const std::string& utf8);
  void keyDown(Key key);

  // `receiver` must be a Component that is a KeyboardReceiver; null clears the focus.
  void setFocus(Component* receiver);
  void clearFocus() { setFocus(nullptr); }
  Component* focus() const { return focus_.get(); }
  bool hasFocus() const { return focus() != nullptr; }

  // Called for every pointer press with the object under it: a press outside the focused control's object
  // clears the focus.
  void pointerPressed(GameObject* hit);
  void reset();

  // Where Enter and Escape go after the focused control: the UI installs the walk from the front.
  using CommandHandler = std::function<void(Key)>;
  void setCommandHandler(CommandHandler handler) { commandHandler_ = std::move(handler); }

 private:
  KeyboardReceiver* receiver() const;
  Ref<Component> focus_;
  CommandHandler commandHandler_;
};

}  // namespace qm
