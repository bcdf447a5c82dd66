#pragma once
// What the focus screens do to the village scene around a focus period: the farmer stops where it stands,
// the camera moves close with the background blurred, and at the end the camera comes back and the order
// popup goes away. The village scene manager registers itself while it exists; without a village scene
// there is none and these steps are skipped. Main thread only.
#include "core/current_instance.h"

namespace qm {

class Component;

class VillageFlow : public CurrentInstance<VillageFlow> {
 public:
  virtual ~VillageFlow() = default;
  // Ends the farmer's walk: clears its navigation path and hides its destination marker.
  virtual void StopFarmer() = 0;
  // The camera's focus view. True: close to the farmer, background blurred, taps no longer move the farmer,
  // and the farmer works at the current area. False: the camera follows again and the farmer goes idle.
  virtual void SetCameraFocus(bool isFocus) = 0;
  // Hides the order popup.
  virtual void HideOrderPopup() = 0;
  // The scene manager's object, which runs the completion routine so that it outlives the focus panel.
  virtual Component& RoutineHost() = 0;
};

}  // namespace qm
