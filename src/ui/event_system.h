#pragma once
// The scene object that routes the pointer and the keyboard to the UI: while it exists, taps go to the
// topmost control under them.
//   {"type":"EventSystem"}
#include "engine/component.h"

namespace qm {

class EventSystem : public Component {
 public:
  void awake() override;
};

}  // namespace qm
