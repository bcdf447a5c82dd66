/*
 * Builds a login panel from engine UI objects and turns the user's choice into a callback. open
 * creates the canvas, backdrop and panel, then build adds the fields and buttons. A click or key
 * ends in finish, which destroys the dialogue and reports; onDestroy handles removal by other
 * means as a cancellation. Both paths share done_, so the choice is reported at most once.
 */
#include "platform/desktop/taptap_login_dialog.h"

#include <utility>

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/desktop/standin_widgets.h"
#include "platform/taptap_login_sdk.h"

namespace qm::platform {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};

// Anchors and pivot all sit at the centre, so a position is the offset between the centres of the
// object and its parent.
RectTransform* place(GameObject& o, Vec2 position, Vec2 size) {
  return standin::place(o, kCentre, kCentre, kCentre, position, size);
}

using standin::addLabel;

Button* addButton(GameObject& parent, const char* name, const std::string& caption, Vec2 position, Color fill,
                  Color textColor) {
  GameObject* o = standin::addButton(parent, name, caption, 36, fill, textColor);
  place(*o, position, {250, 90});
  return o->getComponent<Button>();
}

// Inner blanks stay: " Ann Lee " gives "Ann Lee". Text of blanks alone returns early, because
// substr would throw on npos.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

TapTapLoginDialog* TapTapLoginDialog::open(TapTapLoginDialogCallbacks callbacks) {
  // The engine keeps a top canvas at full size whatever its scale, so the dialogue root sits inside one and
  // can be resized like the SDK's own dialogue.
  GameObject* canvas = GameObject::create(kCanvasName);
  canvas->dontDestroyOnLoad();
  canvas->addComponent<RectTransform>()->stretchToParent();
  canvas->addComponent<Canvas>()->setSortOrder(kSortOrder);

  GameObject* backdrop = GameObject::create("Backdrop", canvas);
  backdrop->addComponent<RectTransform>()->stretchToParent();
  backdrop->addComponent<Image>()->setColor(Color::rgba8(0, 0, 0, 150));

  GameObject* root = GameObject::create(TapTapLoginSdk::kLoginPanelName, canvas);
  place(*root, {0, 0}, {600, 460});
  root->addComponent<Image>()->setColor(Color::rgba8(255, 255, 255));
  auto* dialog = root->addComponent<TapTapLoginDialog>();
  dialog->callbacks_ = std::move(callbacks);
  dialog->build();
  return dialog;
}

void TapTapLoginDialog::build() {
  GameObject& root = gameObject();
  const Color ink = Color::rgba8(34, 34, 34);
  const Color brand = Color::rgba8(0, 184, 192);

  GameObject* title = GameObject::create("Title", &root);
  place(*title, {0, -160}, {560, 80});
  addLabel(*title, "Text", "TapTap", 48, brand);
  GameObject* subtitle = GameObject::create("Subtitle", &root);
  place(*subtitle, {0, -95}, {560, 50});
  addLabel(*subtitle, "Text", "Desktop login stand-in", 26, Color::rgba8(120, 120, 120));

  GameObject* field = GameObject::create(kNameField, &root);
  place(*field, {0, 10}, {500, 90});
  field->addComponent<Image>()->setColor(Color::rgba8(238, 238, 238));
  Text* text = addLabel(*field, "Text", "", 34, ink);
  text->setAlignment(HAlign::Left);
  Text* placeholder = addLabel(*field, "Placeholder", "Name (optional)", 34, Color::rgba8(150, 150, 150));
  placeholder->setAlignment(HAlign::Left);
  // Typed text and placeholder get the same inset so that they start at the same spot; 20 on each
  // side leaves 460 of the field's 500.
  for (Text* t : {text, placeholder}) {
    auto* box = t->gameObject().getComponent<RectTransform>();
    box->setOffsetMin({20, 0});
    box->setOffsetMax({-20, 0});
  }
  auto* input = field->addComponent<InputField>();
  input->setTextComponent(text);
  input->setPlaceholder(&placeholder->gameObject());
  input->setCharacterLimit(32);
  name_ = Ref<InputField>(input);

  // At 250 wide and 135 off centre the two buttons span 10 to 260 on either side, leaving a gap of
  // 20.
  login_ = Ref<Button>(addButton(root, kLoginButton, "Log in", {135, 150}, brand, Color::white()));
  cancel_ = Ref<Button>(addButton(root, kCancelButton, "Cancel", {-135, 150}, Color::rgba8(225, 225, 225), ink));
  login_->onClick.add([this] { finish(true); });
  cancel_->onClick.add([this] { finish(false); });
}

// done_ is set before destroy, or onDestroy would report a cancellation as well. The name and
// callbacks are moved into locals first, and no member is touched after destroy, so the callback
// no longer depends on the dialogue.
void TapTapLoginDialog::finish(bool loggedIn) {
  if (done_) return;
  done_ = true;
  const std::string name = name_ ? trimmed(name_->text()) : std::string();
  auto callbacks = std::move(callbacks_);  // they go with the dialogue
  GameObject* canvas = gameObject().parent();
  // Taking the canvas removes the backdrop too; the panel alone is destroyed only if it has no
  // parent.
  destroy(canvas ? canvas : &gameObject());
  if (loggedIn) {
    if (callbacks.loggedIn) callbacks.loggedIn(name);
  } else if (callbacks.cancelled) {
    callbacks.cancelled();
  }
}

// Keys go through press on the buttons, so they follow the same path as a click.
bool TapTapLoginDialog::onKeyCommand(Key key) {
  // The dialogue is in front of everything: nothing below it takes a key while it is open.
  if (key == Key::Enter && login_) login_->press();
  if (key == Key::Escape && cancel_) cancel_->press();
  return true;
}

void TapTapLoginDialog::onDestroy() {
  // Taken away without an answer (scene teardown, another script): the user did not log in.
  if (done_) return;
  done_ = true;
  GameObject* canvas = gameObject().parent();
  // When only the panel was removed, the canvas and its backdrop would stay behind. The name test
  // spares a foreign parent the panel may have been moved to, and the other two avoid destroying a
  // canvas that is already going.
  if (canvas && canvas->name() == kCanvasName && !canvas->destroyPending() && !canvas->destroyed()) destroy(canvas);
  if (callbacks_.cancelled) callbacks_.cancelled();
}

}  // namespace qm::platform
