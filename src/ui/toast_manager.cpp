/*
 * Shows toasts one after another from a queue that a single routine works through. Show finds or
 * builds the manager and enqueues; enqueue starts ShowQueue only when it is not already running.
 * ShowQueue takes the front toast, has buildView make its card, waits, and removes the card before
 * the next one. The manager sits on its own canvas, reached through a shared slot.
 */
#include "ui/toast_manager.h"

#include <utility>

#include "core/player_data_mgr.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qm {

namespace {

Ref<ToastManager>& instanceSlot() {
  static Ref<ToastManager> slot;
  return slot;
}

// The label spans the card's width and hangs from its top edge. The size delta of -48 leaves 24
// units free on each side, so on a card 900 wide the text gets 852.
Text* addLabel(GameObject& parent, const char* name, const std::string& text, float size, float top, float height) {
  GameObject* o = GameObject::create(name, &parent);
  auto* box = o->addComponent<RectTransform>();
  box->setAnchors({0, 0}, {1, 0});
  box->setPivot({0.5f, 0});
  box->setAnchoredPosition({0, top});
  box->setSizeDelta({-48, height});
  auto* label = o->addComponent<Text>();
  label->setText(text);
  label->setFontSize(size);
  label->setColor(Color::rgba8(255, 255, 255));
  label->setAlignment(HAlign::Center);
  label->setWrap(true);
  // Labels made in code have to be given the language's font here; without one they keep their
  // default.
  if (auto font = PlayerDataMgr::GetInstance().GetCurrentLanguageFont()) label->setFont(font);
  return label;
}

}  // namespace

ToastManager& ToastManager::GetInstance() {
  // An empty slot, at first use or after the manager has gone, leads to a new canvas being built
  // below.
  if (auto* existing = instanceSlot().get()) return *existing;
  GameObject* root = GameObject::create("ToastCanvas");
  root->dontDestroyOnLoad();
  root->addComponent<RectTransform>()->stretchToParent();
  root->addComponent<Canvas>()->setSortOrder(kSortOrder);
  // Toasts inform; they never take a tap meant for the screen below.
  root->addComponent<CanvasGroup>()->setBlocksRaycasts(false);
  auto* manager = root->addComponent<ToastManager>();
  instanceSlot() = Ref<ToastManager>(manager);
  return *manager;
}

void ToastManager::Show(const std::string& title, const std::string& message, double seconds) {
  GetInstance().enqueue({title, message, seconds});
}

void ToastManager::enqueue(Toast toast) {
  queue_.push_back(std::move(toast));
  // A running routine will reach the new toast by itself; starting a second would put two cards on
  // screen at once.
  if (!runner_.valid() || runner_.done()) runner_ = startRoutine(ShowQueue());
}

std::optional<Toast> ToastManager::showing() const { return showing_; }

GameObject* ToastManager::buildView(const Toast& toast) {
  GameObject* card = GameObject::create("Toast", &gameObject());
  auto* box = card->addComponent<RectTransform>();
  box->setAnchors({0.5f, 0}, {0.5f, 0});
  box->setPivot({0.5f, 0});
  box->setAnchoredPosition({0, 120});
  // The heights belong together: the title takes 24 to 84 and the message 96 to 196, both within
  // the card's 220. A taller label needs a taller card.
  box->setSizeDelta({900, 220});
  auto* back = card->addComponent<Image>();
  back->setColor(Color::rgba8(40, 32, 24, 220));
  back->setRadius(28);
  // The card's background is kept out of tap handling too, as the canvas group is.
  back->setRaycastTarget(false);
  addLabel(*card, "Title", toast.title, 44, 24, 60);
  addLabel(*card, "Message", toast.message, 36, 96, 100);
  return card;
}

Routine ToastManager::ShowQueue() {
  // The queue is checked again after each toast, so one added during the wait is shown by this
  // same run.
  while (!queue_.empty()) {
    // The toast leaves the queue when its turn comes, so waiting() counts only those behind it.
    showing_ = std::move(queue_.front());
    queue_.pop_front();
    view_ = Ref<GameObject>(buildView(*showing_));
    co_await waitRealSeconds(showing_->seconds);
    // The card may already be gone after the wait, so it is fetched through the reference again.
    if (auto* v = view_.get()) destroy(v);
    view_.reset();
    // Cleared last, because the wait above reads its duration from here; showing() is then empty
    // once the queue has run out.
    showing_.reset();
  }
}

}  // namespace qm
