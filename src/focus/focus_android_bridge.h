#pragma once
// The receiver of the native media service's message that a focus period's end instant has arrived: the
// scene object "FocusAndroidBridge", made on first use and kept for the whole run. Main thread only.
#include <string>

#include "engine/component.h"

namespace qm {

class FocusAndroidBridge : public Component {
 public:
  static constexpr const char* ObjectName = "FocusAndroidBridge";
  static constexpr const char* kCompletedMethod = "OnFocusTimerCompletedFromNative";

  FocusAndroidBridge();

  // Makes the receiver object when there is none yet.
  static void EnsureExists();

  // Completes the open focus panel's period; nothing without one. The message text is not used.
  void OnFocusTimerCompletedFromNative(const std::string& message);
};

}  // namespace qm
