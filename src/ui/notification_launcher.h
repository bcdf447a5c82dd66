#pragma once
// In-app notifications that panels raise ("order complete", "list cleared"). Each one is an instance of a
// notification template put on top of the System layer for kShowSeconds of real time; the template's texts
// named "Title" and "Description" receive the two texts. When the template is missing the notification
// becomes a toast, so the message still reaches the user. Callers pass translated texts.
//   {"type":"NotificationLauncher"}
#include <string>

#include "engine/component.h"

namespace qm {

class GameObject;

enum class NotificationStyle { Clear, Complete };

class NotificationLauncher : public Component {
 public:
  static constexpr double kShowSeconds = 3.0;
  static constexpr const char* kClearTemplate = "UI/Notification-clear";
  static constexpr const char* kCompleteTemplate = "UI/Notification-complete";

  // The shown notification object, or none when it fell back to a toast.
  GameObject* launch(const std::string& title, const std::string& message,
                     NotificationStyle style = NotificationStyle::Clear);
};

}  // namespace qm
