#include "village/highlight_button.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_json.h"

namespace qm {

namespace {
// Closer than this to the target, the scale is the target: an eased value never quite arrives, and a
// scale that keeps changing would keep redrawing.
constexpr float kSettled = 0.0005f;
}  // namespace

void HighlightButton::load(const nlohmann::json& props) { uijson::read(props, "scale", _scale); }

void HighlightButton::awake() {
  if (auto* box = gameObject().getComponent<RectTransform>()) _localScale = box->localScale();
  selectable = Ref<Selectable>(gameObject().getComponent<Selectable>());
}

void HighlightButton::start() {
  auto* sound = gameObject().getComponent<audio::AudioSource>();
  if (!sound) return;
  sound->stop();
  if (auto* button = gameObject().getComponent<Button>()) button->onClick.add(*this, [sound] { sound->play(); });
  if (auto* toggle = gameObject().getComponent<Toggle>())
    toggle->onValueChanged.add(*this, [sound](bool on) {
      if (on) sound->play();
    });
}

bool HighlightButton::onPointerDown(const PointerEvent&) {
  isPointer = true;
  return false;  // the control under it takes the press too
}

bool HighlightButton::onPointerUp(const PointerEvent&) {
  isPointer = false;
  return false;
}

bool HighlightButton::onPointerExit(const PointerEvent&) {
  isPointer = false;
  return false;
}

void HighlightButton::endOfFrame() {
  auto* box = gameObject().getComponent<RectTransform>();
  if (!box) return;
  // A control that takes no input is never pressed.
  Selectable* control = selectable.get();
  const bool pressed = isPointer && control && control->isInteractable();
  const Vec2 target = pressed ? Vec2{_localScale.x * _scale, _localScale.y * _scale} : _localScale;
  const Vec2 now = box->localScale();
  if (now == target) return;
  const float t = std::clamp(static_cast<float>(Time::unscaledDeltaTime()) * kFollowRate, 0.0f, 1.0f);
  Vec2 next{now.x + (target.x - now.x) * t, now.y + (target.y - now.y) * t};
  if (std::abs(next.x - target.x) < kSettled && std::abs(next.y - target.y) < kSettled) next = target;
  box->setLocalScale(next);
}

}  // namespace qm
