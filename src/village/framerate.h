#pragma once
// A frame counter: asks the engine for 60 frames a second when created, and once a second of real time
// shows how many frames that second had.
//   {"type":"Framerate", "framerateText":"@TMP_Fps"}
#include "engine/component.h"
#include "engine/ref.h"

namespace qm {

class Text;

class Framerate : public Component {
 public:
  static constexpr int kRequestedFrameRate = 60;

  Ref<Text> framerateText;
  int _currentFramerate = 0;
  double _time = 0;

  void awake() override;
  void update() override;
  static PropertyList declaredProperties() { return {prop::object("framerateText")}; }
};

}  // namespace qm
