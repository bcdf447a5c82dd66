#include "village/framerate.h"

#include <string>

#include "engine/engine.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "village/bind_reference.h"

namespace qm {

void Framerate::awake() {
  bindReference(*this, "framerateText", framerateText);
  Engine::require().setTargetFrameRate(kRequestedFrameRate);
}

void Framerate::update() {
  ++_currentFramerate;
  // Real time: the count is of frames per second on the clock, whatever the game speed.
  _time += Time::unscaledDeltaTime();
  if (_time < 1.0) return;
  if (Text* t = framerateText.get()) t->setText(std::to_string(_currentFramerate));
  _currentFramerate = 0;
  _time = 0;
}

}  // namespace qm
