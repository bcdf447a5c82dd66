#pragma once
// Empties the facade's queue of actions from the SDK's threads once per frame. Lives on a scene object of
// its own that survives scene changes.
#include "engine/component.h"

namespace qm::ads {

class MainThreadPump : public Component {
 public:
  static constexpr const char* kObjectName = "VelmoraAdMainThreadPump";

  void update() override;
  void onDestroy() override;
};

}  // namespace qm::ads
