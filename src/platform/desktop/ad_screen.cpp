/*
 * Builds an ad out of engine widgets and reports what happens to it through callbacks. open
 * creates the object and its widgets, update runs refresh each frame, and refresh derives the
 * countdown and the visible button from the time elapsed. The screen ends once, by skip, close or
 * dismiss; these paths share done_, which keeps a later click or update from acting.
 */
#include "platform/desktop/ad_screen.h"

#include <cmath>
#include <utility>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/desktop/standin_widgets.h"

namespace qm::platform {
namespace {

using standin::place;

Text* addText(GameObject& parent, const char* name, const std::string& text, float size) {
  return standin::addLabel(parent, name, text, size, Color::white());
}

Button* addButton(GameObject& parent, const char* name, const std::string& caption, Vec2 anchor, Vec2 position,
                  Vec2 size) {
  GameObject* o = standin::addButton(parent, name, caption, 40, Color::rgba8(20, 20, 20, 200), Color::white());
  place(*o, anchor, anchor, anchor, position, size);
  return o->getComponent<Button>();
}

}  // namespace

AdScreen* AdScreen::open(const AdScreenOptions& options, AdScreenCallbacks callbacks) {
  GameObject* root = GameObject::create(kObjectName);
  root->dontDestroyOnLoad();
  root->addComponent<RectTransform>()->stretchToParent();
  root->addComponent<Canvas>()->setSortOrder(kSortOrder);
  auto* screen = root->addComponent<AdScreen>();
  screen->options_ = options;
  screen->callbacks_ = std::move(callbacks);
  // Options, callbacks and start time must be set before build, which reads the title and ends
  // with a first refresh. Unscaled time keeps the countdown independent of the game's time scale.
  screen->openedAt_ = Time::unscaledTime();
  screen->build();
  return screen;
}

void AdScreen::build() {
  GameObject& root = gameObject();
  // The backdrop takes every tap so that nothing below the ad reacts while it is up.
  GameObject* backdrop = GameObject::create("Backdrop", &root);
  backdrop->addComponent<RectTransform>()->stretchToParent();
  backdrop->addComponent<Image>()->setColor(Color::rgba8(0, 0, 0, 235));

  GameObject* body = GameObject::create("Body", &root);
  place(*body, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1200});
  body->addComponent<Image>()->setColor(Color::rgba8(238, 170, 60));
  body_ = Ref<Button>(body->addComponent<Button>());
  addText(*body, "Title", options_.title, 72);
  body_->onClick.add([this] {
    // A tap leaves the ad open, so each further tap reports again until the screen is done.
    if (!done_ && callbacks_.clicked) callbacks_.clicked();
  });

  GameObject* countdown = GameObject::create("Countdown", &root);
  place(*countdown, {0, 0}, {0, 0}, {0, 0}, {40, 60}, {200, 100});
  countdown->addComponent<Image>()->setColor(Color::rgba8(20, 20, 20, 200));
  countdown_ = Ref<Text>(addText(*countdown, "Text", "", 48));

  // Skip and close share the same corner; refresh shows at most one of them.
  skip_ = Ref<Button>(addButton(root, "Button_Skip", "Skip", {1, 0}, {-40, 60}, {220, 100}));
  skip_->onClick.add([this] { closeWith(callbacks_.skipped); });
  close_ = Ref<Button>(addButton(root, "Button_Close", "X", {1, 0}, {-40, 60}, {100, 100}));
  close_->onClick.add([this] { closeWith(callbacks_.closed); });
  refresh();
}

int AdScreen::secondsLeft() const {
  const double left = options_.countdownSeconds - (Time::unscaledTime() - openedAt_);
  // Rounds up, so the label does not reach 0 early: 5 seconds with 3.2 gone leaves 1.8 and shows
  // 2. The small subtraction keeps a remainder such as 2.0000000001 from showing as 3.
  return left <= 0 ? 0 : static_cast<int>(std::ceil(left - 1e-9));
}

void AdScreen::update() {
  if (done_) return;
  refresh();
  if (Engine* e = Engine::current()) e->requestFrame();  // the countdown runs on its own
}

void AdScreen::refresh() {
  const double elapsed = Time::unscaledTime() - openedAt_;
  // finished_ stays set, so the callback is sent once. With a countdown of 0 that happens inside
  // open, before it returns.
  if (!finished_ && elapsed + 1e-9 >= options_.countdownSeconds) {
    finished_ = true;
    if (callbacks_.finished) callbacks_.finished();
  }
  // With a skip time of 5 and a countdown of 15, skip shows from 5 up to 15 and close from then
  // on. A skip time not below the countdown means no skip button at all.
  const bool skippable = !finished_ && options_.skipAfterSeconds < options_.countdownSeconds &&
                         elapsed + 1e-9 >= options_.skipAfterSeconds;
  if (auto* b = skip_.get()) b->gameObject().setActive(skippable);
  if (auto* b = close_.get()) b->gameObject().setActive(finished_);
  if (auto* t = countdown_.get()) {
    std::string text = finished_ ? "" : std::to_string(secondsLeft()) + " s";
    if (t->text() != text) t->setText(std::move(text));
    t->gameObject().parent()->setActive(!finished_);
  }
}

void AdScreen::closeWith(const std::function<void()>& callback) {
  if (done_) return;
  // Set before the callback runs, so a dismiss called from inside it returns at once.
  done_ = true;
  auto keep = callback;  // the callbacks go with the screen
  destroy(&gameObject());
  if (keep) keep();
}

// Takes the ad down without running a callback.
void AdScreen::dismiss() {
  if (done_) return;
  done_ = true;
  destroy(&gameObject());
}

}  // namespace qm::platform
