#include "engine/ui/keyboard.h"

#include "engine/component.h"
#include "engine/object.h"

namespace qm {

Keyboard& Keyboard::get() {
  static Keyboard k;
  return k;
}

KeyboardReceiver* Keyboard::receiver() const { return dynamic_cast<KeyboardReceiver*>(focus_.get()); }

void Keyboard::textInput(const std::string& utf8) {
  if (auto* r = receiver()) r->onTextInput(utf8);
}

void Keyboard::keyDown(Key key) {
  if (auto* r = receiver()) {
    r->onKey(key);
    if (key == Key::Escape) return;
  }
  if ((key == Key::Enter || key == Key::Escape) && commandHandler_) commandHandler_(key);
}

void Keyboard::setFocus(Component* receiver) {
  if (receiver && !dynamic_cast<KeyboardReceiver*>(receiver)) receiver = nullptr;
  Component* old = focus_.get();
  if (old == receiver) return;
  // The new focus is in place before the old one hears of its loss, so a loser that clears the focus
  // does not undo the change.
  KeyboardReceiver* lost = dynamic_cast<KeyboardReceiver*>(old);
  focus_ = Ref<Component>(receiver);
  if (lost) lost->onFocusLost();
}

void Keyboard::pointerPressed(GameObject* hit) {
  Component* f = focus_.get();
  if (!f) return;
  GameObject& owner = f->gameObject();
  if (hit && (hit == &owner || hit->isDescendantOf(&owner))) return;
  clearFocus();
}

void Keyboard::reset() { focus_.reset(); }

}  // namespace qm
