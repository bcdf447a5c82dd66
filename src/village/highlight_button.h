#pragma once
// Grows a button or toggle a little while it is pressed and eases back when released, and plays the sound
// source on its object (if any) at each click of a button and each toggle turning on.
//   {"type":"HighlightButton", "scale":1.2}
// List it before the control on the same object: the pointer reaches the components of an object in their
// order, and the control ends the delivery.
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/ref.h"
#include "engine/render/types.h"

namespace qm {

class Selectable;

class HighlightButton : public Component, public PointerHandler {
 public:
  // How fast the scale follows, per real second.
  static constexpr float kFollowRate = 20;

  bool isPointer = false;
  float _scale = 1.2f;
  Vec2 _localScale{1, 1};
  Ref<Selectable> selectable;

  void awake() override;
  void start() override;
  void endOfFrame() override;
  bool onPointerDown(const PointerEvent&) override;
  bool onPointerUp(const PointerEvent&) override;
  bool onPointerExit(const PointerEvent&) override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties() { return {prop::number("scale")}; }
};

}  // namespace qm
