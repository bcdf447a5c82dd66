#pragma once
// The camera rig: it follows the farmer smoothly and never shows beyond the village's bounds. In the focus
// view it comes close to the farmer, the world behind it blurs and taps no longer move the farmer. One
// scene instance.
//   {"type":"CameraController", "minX":-8, "maxX":8, "minZ":-10, "maxZ":10, "followTarget":"@/Farmer",
//    "field":"@Camera"}
// The rig's object carries a WorldTransform; the camera hangs below it; "field" is the camera's
// DepthOfField, off outside the focus view.
#include <nlohmann/json_fwd.hpp>

#include "core/singleton_mono.h"
#include "engine/ref.h"

namespace qm {

class DepthOfField;
class WorldTransform;

class CameraController : public SingletonMono<CameraController> {
 public:
  // How fast the rig closes on its target, per second.
  static constexpr float kFollowRate = 1.5f;
  // Closer than this to its target, the rig is there.
  static constexpr float kSettled = 1e-3f;
  // The rig in the focus view: this low, this far ahead of the target.
  static constexpr float kFocusHeight = -5;
  static constexpr float kFocusAhead = 8;

  float minX = -10, maxX = 10, minZ = -10, maxZ = 10;
  Ref<WorldTransform> followTarget;
  Ref<DepthOfField> field;
  bool isFocus = false;

  void SetFocus(bool focus);

  void awake() override;
  void lateUpdate() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();
};

}  // namespace qm
