#pragma once
// A single-line text box: a click gives it the keyboard focus, typed text goes in at the caret, Backspace
// and Delete remove, Left/Right/Home/End move the caret, Enter (or losing the focus) ends the edit.
// IntegerNumber takes only digits, with one leading "-". characterLimit (0: none) counts characters.
//   {"type":"InputField", "text":"", "contentType":"standard"|"integerNumber", "characterLimit":0,
//    "textComponent":"Text", "placeholder":"Placeholder", "caretColor":"#323232", "caretWidth":3,
//    ...Selectable properties...}
// The text component shows the text (markup off); the placeholder object shows while the text is empty.
#include <optional>
#include <string>

#include "engine/event.h"
#include "engine/ref.h"
#include "engine/ui/keyboard.h"
#include "engine/ui/overlay.h"
#include "engine/ui/selectable.h"

namespace qm {

class Text;

enum class InputContentType { Standard, IntegerNumber };

class InputField : public Selectable, public KeyboardReceiver, public OverlayDrawer {
 public:
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (filtered by the content type and limit, caret to the end); raises onValueChanged when
  // it changed.
  void setText(const std::string& text);
  void setTextWithoutNotify(const std::string& text);
  InputContentType contentType() const { return contentType_; }
  void setContentType(InputContentType t);
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);
  // Caret place in characters (0: before the first).
  int caretPosition() const { return caret_; }
  void setCaretPosition(int pos);

  Text* textComponent() const;
  void setTextComponent(Text* t);
  GameObject* placeholder() const;
  void setPlaceholder(GameObject* p);
  Color caretColor() const { return caretColor_; }
  void setCaretColor(Color c) { caretColor_ = c; }

  bool isFocused() const;
  // Takes the keyboard focus (when it takes input) / gives it up, ending the edit.
  bool activate();
  void deactivate();

  bool onPointerClick(const PointerEvent&) override;
  void onTextInput(const std::string& utf8) override;
  void onKey(Key key) override;
  void onFocusLost() override;
  void drawOverlay(Renderer& renderer, float alpha) override;

  // Types `text` as the keyboard would, then ends the edit.
  bool scriptType(const std::string& text) override;
  std::optional<std::string> scriptText() const override { return text_; }
  std::optional<double> scriptValue() const override;

  void awake() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  // The characters of `utf8` that this field takes at the caret.
  std::string accept(const std::string& utf8) const;
  std::string filtered(const std::string& text) const;
  void changed(bool notify);
  void showText();

  std::string text_;
  InputContentType contentType_ = InputContentType::Standard;
  int characterLimit_ = 0;
  int caret_ = 0;
  Ref<Text> textComponent_;
  Ref<GameObject> placeholder_;
  Color caretColor_ = Color::rgba8(50, 50, 50);
  float caretWidth_ = 3;
  bool focusedNow_ = false;
};

}  // namespace qm
