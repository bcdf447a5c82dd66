#pragma once
// Keyboard input for UI controls: one control at a time holds the keyboard focus and receives typed text
// (UTF-8, as the window system composes it) and the few editing keys. The window runner feeds it; tests
// and scripts may too. A pointer press outside the focused control takes the focus away.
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

 private:
  KeyboardReceiver* receiver() const;
  Ref<Component> focus_;
};

}  // namespace qm
