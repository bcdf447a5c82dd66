#pragma once
// What the village and the to-do list ask of the focus panel. The panel is a screen, so the panel manager
// is where it is found: the order popup opens kPanelName on the middle layer and, once it is open, calls
// EnterFocusMode on it (dynamic_cast from the opened panel); others ask the panel manager for the open panel
// as a FocusFlow (GetPanel<FocusFlow>), and none means no focus period is on screen. Main thread only.
#include <cstdint>

#include "core/dotnet/date_time.h"

namespace qm {

struct Product;  // the authored product record, a type shared by every folder
struct TodoData;

class FocusFlow {
 public:
  static constexpr const char* kPanelName = "FocusPanel";

  virtual ~FocusFlow() = default;
  // Starts a focus period of `focusHMS` for `productAmount` (1 to 9) units of `currentProduct`; the order
  // passes 0 hours, its minutes, 0 seconds.
  virtual void EnterFocusMode(dotnet::TimeSpan focusHMS, const Product& currentProduct,
                              std::int32_t productAmount) = 0;
  // Rebuilds the panel's to-do rows (after the to-do list edited an item).
  virtual void InitInfo() = 0;
  // Unties a deleted to-do item from the period and drops its row.
  virtual void DeleteTodoData(const TodoData& data) = 0;
};

}  // namespace qm
