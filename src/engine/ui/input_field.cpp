/*
 * Edits one line of text, kept as UTF-8 in text_ and decoded to whole characters for each change,
 * because caret_ counts characters and not bytes. A click or a script calls activate, which takes
 * the Keyboard focus; typed text and keys then arrive here until the focus goes, and onFocusLost
 * ends the edit. Incoming text passes through insertAllowed, and edits finish in changed, which
 * updates the text component and placeholder before listeners hear of it.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/utf8.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_json.h"
#include "engine/ui/ui_system.h"

namespace qm {

namespace {

// Takes ASCII digits only; digits of other scripts are refused.
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Inserts the characters of `typed` that the rules allow into `text` at `caret` (moved past them).
void insertAllowed(std::u32string& text, int& caret, std::u32string_view typed, InputContentType type, int limit) {
  for (char32_t c : typed) {
    if (c < 0x20 || c == 0x7F) continue;  // no line breaks or control characters in a single line
    // The limit counts the whole text, not just the typed part, so a full field takes nothing
    // more.
    if (limit > 0 && static_cast<int>(text.size()) >= limit) break;
    if (type == InputContentType::IntegerNumber) {
      // A minus goes in only at the very front and only once, and no digit may go before it: in
      // "12" with the caret at 0 a "-" gives "-12", while in "-5" with the caret at 0 a "3" is
      // dropped.
      bool sign = c == U'-' && caret == 0 && (text.empty() || text[0] != U'-');
      bool digit = isDigit(c) && !(caret == 0 && !text.empty() && text[0] == U'-');
      if (!sign && !digit) continue;
    }
    text.insert(text.begin() + caret, c);
    ++caret;
  }
}

}  // namespace

// Replays the text as if typed into an empty field, so for IntegerNumber "a-1-2" becomes "-12".
std::string InputField::filtered(const std::string& text) const {
  std::u32string out;
  int caret = 0;
  insertAllowed(out, caret, utf8::decode(text), contentType_, characterLimit_);
  return utf8::encode(out);
}

// Tries the insertion on a copy and returns the slice the caret moved over: for IntegerNumber "12"
// with the caret at 1, typing "a3" makes the copy "132" and returns "3".
std::string InputField::accept(const std::string& utf8Text) const {
  std::u32string cur = utf8::decode(text_);
  int caret = std::clamp(caret_, 0, static_cast<int>(cur.size()));
  int before = caret;
  insertAllowed(cur, caret, utf8::decode(utf8Text), contentType_, characterLimit_);
  return utf8::encode(std::u32string_view(cur).substr(static_cast<size_t>(before), static_cast<size_t>(caret - before)));
}

void InputField::setText(const std::string& text) {
  std::string f = filtered(text);
  // The caret is set before changed runs, so a listener finds it already at the end of the new
  // text.
  caret_ = static_cast<int>(utf8::decode(f).size());
  if (f == text_) {
    showText();
    return;
  }
  text_ = std::move(f);
  changed(true);
}

void InputField::setTextWithoutNotify(const std::string& text) {
  text_ = filtered(text);
  caret_ = static_cast<int>(utf8::decode(text_).size());
  changed(false);
}

// Passing the present text through setText applies the new rule to it, and raises onValueChanged
// if characters are dropped.
void InputField::setContentType(InputContentType t) {
  contentType_ = t;
  setText(text_);
}

void InputField::setCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  setText(text_);
}

void InputField::setCaretPosition(int pos) {
  caret_ = std::clamp(pos, 0, static_cast<int>(utf8::decode(text_).size()));
  requestUiRedraw();
}

Text* InputField::textComponent() const { return textComponent_.get(); }
void InputField::setTextComponent(Text* t) {
  textComponent_ = Ref<Text>(t);
  showText();
}
GameObject* InputField::placeholder() const { return placeholder_.get(); }
void InputField::setPlaceholder(GameObject* p) {
  placeholder_ = Ref<GameObject>(p);
  showText();
}

bool InputField::isFocused() const { return Keyboard::get().focus() == this; }

bool InputField::activate() {
  if (!isInteractable()) return false;
  caret_ = static_cast<int>(utf8::decode(text_).size());
  // Marks an edit as open, so that onFocusLost raises onEndEdit once for it. Clicking a field that
  // already has the focus changes nothing in the Keyboard and ends no edit.
  focusedNow_ = true;
  Keyboard::get().setFocus(this);
  requestUiRedraw();
  return true;
}

void InputField::deactivate() {
  if (isFocused()) Keyboard::get().clearFocus();
}

bool InputField::onPointerClick(const PointerEvent&) {
  if (!uiClickCancelled()) activate();
  return true;
}

void InputField::onTextInput(const std::string& utf8Text) {
  if (!isFocused() || !isInteractable()) return;
  std::string add = accept(utf8Text);
  if (add.empty()) return;
  std::u32string cur = utf8::decode(text_);
  std::u32string ins = utf8::decode(add);
  // Clamped just as in accept, so the accepted characters go in at the place they were checked
  // for.
  int caret = std::clamp(caret_, 0, static_cast<int>(cur.size()));
  cur.insert(static_cast<size_t>(caret), ins);
  caret_ = caret + static_cast<int>(ins.size());
  text_ = utf8::encode(cur);
  changed(true);
}

// A field that is not interactable still lets the caret move but refuses to delete. Left at the
// start and Right at the end do nothing, because setCaretPosition clamps.
void InputField::onKey(Key key) {
  if (!isFocused()) return;
  std::u32string cur = utf8::decode(text_);
  int n = static_cast<int>(cur.size());
  int caret = std::clamp(caret_, 0, n);
  switch (key) {
    case Key::Backspace:
      if (caret > 0 && isInteractable()) {
        cur.erase(static_cast<size_t>(caret - 1), 1);
        caret_ = caret - 1;
        text_ = utf8::encode(cur);
        changed(true);
      }
      break;
    case Key::Delete:
      if (caret < n && isInteractable()) {
        cur.erase(static_cast<size_t>(caret), 1);
        text_ = utf8::encode(cur);
        changed(true);
      }
      break;
    case Key::Left: setCaretPosition(caret - 1); break;
    case Key::Right: setCaretPosition(caret + 1); break;
    case Key::Home: setCaretPosition(0); break;
    case Key::End: setCaretPosition(n); break;
    case Key::Enter:
    case Key::Escape: deactivate(); break;
  }
}

void InputField::onFocusLost() {
  if (!focusedNow_) return;
  // Cleared before the event, so a listener that activates the field again opens a new edit whose
  // mark is not wiped afterwards.
  focusedNow_ = false;
  requestUiRedraw();
  onEndEdit(text_);
}

void InputField::changed(bool notify) {
  showText();
  requestUiRedraw();
  if (notify) onValueChanged(text_);
}

void InputField::showText() {
  if (auto* t = textComponent_.get()) {
    // Markup is off so that typed tags show as plain characters.
    t->setRichText(false);
    t->setText(text_);
  }
  if (auto* p = placeholder_.get(); p && p->activeSelf() != text_.empty()) p->setActive(text_.empty());
}

void InputField::drawOverlay(Renderer& renderer, float alpha) {
  Text* t = textComponent_.get();
  if (!isFocused() || !t || !t->isActiveAndEnabled()) return;
  Rect box = t->gameObject().getComponent<RectTransform>() ? RectTransform::boxOf(t->gameObject())
                                                           : RectTransform::boxOf(gameObject());
  float size = t->fontSize();
  if (auto* rt = t->gameObject().getComponent<RectTransform>()) size *= rt->worldScale().y;
  float before = 0, whole = 0;
  if (auto f = t->font()) {
    std::u32string cur = utf8::decode(text_);
    size_t caret = static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(cur.size())));
    before = measureText(*f, size, utf8::encode(std::u32string_view(cur).substr(0, caret))).x;
    whole = measureText(*f, size, text_).x;
  }
  float x = box.x + before;
  // The caret stands after the text before it, shifted as the alignment shifts the whole line:
  // with box.x 10, width 100, whole 40 and before 30, Center gives 10 + 30 + 30 = 70 and Right
  // gives 110 - 40 + 30 = 100.
  if (t->alignment() == HAlign::Center) x = box.x + (box.w - whole) / 2 + before;
  else if (t->alignment() == HAlign::Right) x = box.right() - whole + before;
  float h = size * 1.2f;
  float y = box.y;
  if (t->verticalAlignment() == VAlign::Middle) y = box.y + (box.h - h) / 2;
  else if (t->verticalAlignment() == VAlign::Bottom) y = box.bottom() - h;
  Color c = caretColor_;
  c.a *= alpha;
  renderer.fillRect({x, y, caretWidth_, h}, c);
}

bool InputField::scriptType(const std::string& text) {
  // As a user who selects what is there and types over it, then leaves the box.
  if (!activate()) return false;
  // Emptying raises its own onValueChanged: replacing "5" by "7" reports "" and then "7", and
  // onEndEdit follows.
  if (!text_.empty()) {
    text_.clear();
    caret_ = 0;
    changed(true);
  }
  onTextInput(text);
  deactivate();
  return true;
}

std::optional<double> InputField::scriptValue() const {
  if (text_.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text_.c_str(), &end);
  // The number must run to the end of the text, so "12a" has no value.
  if (end == text_.c_str() || *end != '\0') return std::nullopt;
  return v;
}

void InputField::awake() {
  Selectable::awake();
  if (GameObject* o = reference("placeholder")) placeholder_ = Ref<GameObject>(o);
  if (GameObject* o = reference("textComponent")) textComponent_ = Ref<Text>(o->getComponent<Text>());
  if (!textComponent_) {
    // Without a named text component the first Text below serves, inactive ones included, but not
    // one on or under the placeholder, or typed text would land in the hint.
    for (Text* t : gameObject().getComponentsInChildren<Text>(true)) {
      GameObject* p = placeholder_.get();
      if (p && (&t->gameObject() == p || t->gameObject().isDescendantOf(p))) continue;
      textComponent_ = Ref<Text>(t);
      break;
    }
  }
  // load stores the text as it was read, so the content type and limit are applied here, without
  // an event.
  text_ = filtered(text_);
  caret_ = static_cast<int>(utf8::decode(text_).size());
  showText();
}

void InputField::onDisable() {
  Selectable::onDisable();
  // Switching the field off in the middle of an edit ends it, so onEndEdit is still raised.
  deactivate();
}

PropertyList InputField::declaredProperties() {
  return Selectable::declaredProperties() +
         PropertyList{prop::text("text"),          prop::oneOf("contentType", {"standard", "integerNumber"}),
                      prop::integer("characterLimit"), prop::object("textComponent"), prop::object("placeholder"),
                      prop::color("caretColor"),   prop::number("caretWidth")};
}

void InputField::load(const nlohmann::json& props) {
  Selectable::load(props);
  uijson::read(props, "text", text_);
  std::string type;
  uijson::read(props, "contentType", type);
  if (type == "integerNumber") contentType_ = InputContentType::IntegerNumber;
  else if (type == "standard") contentType_ = InputContentType::Standard;
  uijson::read(props, "characterLimit", characterLimit_);
  uijson::read(props, "caretColor", caretColor_);
  uijson::read(props, "caretWidth", caretWidth_);
}

}  // namespace qm
