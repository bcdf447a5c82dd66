#pragma once
// Present for the whole run, whether a focus period runs or not: logs the app's pause, resume and quit, and
// passes a return to the app on to the open focus panel (its completion check and the strict welcome-back
// step), so that a return is handled even when the panel's own handlers were not reached.
//   {"type":"ApplicationPause"}
#include "engine/component.h"

namespace qm {

class ApplicationPause : public Component {
 public:
  void onApplicationFocus(bool hasFocus) override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;
};

}  // namespace qm
