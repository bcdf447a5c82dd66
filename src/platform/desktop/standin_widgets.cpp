#include "platform/desktop/standin_widgets.h"

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace qm::platform::standin {

RectTransform* place(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  // An existing box is reused, so place() also works on what addButton() returns, which has a
  // RectTransform but no position or size set yet.
  auto* box = o.getComponent<RectTransform>();
  if (!box) box = o.addComponent<RectTransform>();
  box->setAnchors(anchorMin, anchorMax);
  box->setPivot(pivot);
  box->setAnchoredPosition(position);
  box->setSizeDelta(size);
  return box;
}

Text* addLabel(GameObject& parent, const char* name, const std::string& text, float size, Color color) {
  GameObject* o = GameObject::create(name, &parent);
  o->addComponent<RectTransform>()->stretchToParent();
  auto* label = o->addComponent<Text>();
  // Rich text is off, so tags in the given text show as plain characters.
  label->setRichText(false);
  label->setText(text);
  label->setFontSize(size);
  label->setColor(color);
  label->setAlignment(HAlign::Center);
  label->setVerticalAlignment(VAlign::Middle);
  return label;
}

GameObject* addButton(GameObject& parent, const char* name, const std::string& caption, float captionSize,
                      Color fill, Color captionColor) {
  GameObject* o = GameObject::create(name, &parent);
  o->addComponent<RectTransform>();
  o->addComponent<Image>()->setColor(fill);
  o->addComponent<Button>();
  // The label stretches with the button, so the caption stays centred when the button is resized
  // later.
  addLabel(*o, "Text", caption, captionSize, captionColor);
  return o;
}

}  // namespace qm::platform::standin
