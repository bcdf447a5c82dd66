#pragma once
// Toast notifications: a title and a message shown near the top of the screen above everything else, one
// at a time in the order they were asked for, each for kShowSeconds of real time unless asked otherwise. The manager's canvas is
// created on first use and kept across scene changes. Callers pass translated texts.
#include <deque>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace qm {

class GameObject;

struct Toast {
  std::string title;
  std::string message;
  double seconds = 3.0;  // on screen, real time
};

class ToastManager : public Component {
 public:
  static constexpr double kShowSeconds = 3.0;
  static constexpr int kSortOrder = 30000;  // above every panel canvas and the drop-down lists

  // The manager, creating its canvas when there is none.
  static ToastManager& GetInstance();
  // Queues a toast.
  static void Show(const std::string& title, const std::string& message, double seconds = kShowSeconds);

  void enqueue(Toast toast);
  // The toast on screen, if any, and how many wait behind it.
  std::optional<Toast> showing() const;
  size_t waiting() const { return queue_.size(); }

 private:
  Routine ShowQueue();
  GameObject* buildView(const Toast& toast);

  std::deque<Toast> queue_;
  std::optional<Toast> showing_;
  Ref<GameObject> view_;
  RoutineHandle runner_;
};

}  // namespace qm
