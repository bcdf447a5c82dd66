#pragma once
// The lucky wheel screen as the focus reward screen opens it: kPanelName on the system layer, then InitInfo
// on the opened panel (dynamic_cast from it). Main thread only.
namespace qm {

class WheelFlow {
 public:
  static constexpr const char* kPanelName = "WheelPanel";

  virtual ~WheelFlow() = default;
  // Subscribes to the wheel's result, shows the spin button of the current language and translates the
  // wheel's labels.
  virtual void InitInfo() = 0;
};

}  // namespace qm
