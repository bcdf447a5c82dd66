#pragma once
// A backend whose sound device pulls the mix on a thread of its own. The device rests (paused) while no
// voice moves, so an idle app costs it nothing, and goes again before a voice's first sample is due: a
// change of game code that starts a voice resumes it before returning, and the pull that ends the last
// voice pauses it. A subclass opens the device and gives its lock and its pause switch.
#include <span>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"

namespace qm::audio {

class DeviceBackend : public AudioBackend, private Mixer::ActivityObserver {
 public:
  bool silent() const final { return false; }
  void advance(double /*seconds*/) final {}  // the device keeps its own time

 protected:
  explicit DeviceBackend(Mixer& mixer) : mixer_(mixer) {}

  // Once the device is open (paused): follows the mixer from now on, and sets the device going when
  // something plays already.
  void start();
  // First thing in the subclass's destructor, before the device closes: no longer follows the mixer.
  void stop();
  // The device's pull, on its thread while it holds the device's lock: the next stretch of the mix. Pauses
  // the device when nothing is left to play.
  void pull(std::span<float> out, int rate);

  // The device's lock: while held, the device does not pull. Taking it again on the same thread (from a
  // pull) must be allowed.
  virtual void lockDevice() = 0;
  virtual void unlockDevice() = 0;
  // Called with the device's lock held. A paused device does not pull.
  virtual void setDevicePaused(bool paused) = 0;

  Mixer& mixer_;

 private:
  // On the thread that changed the mixer: the device's pause follows the mixer's state as it is now, read
  // under the device's lock so that it cannot cross a pull's own decision.
  void activityChanged() override;
};

}  // namespace qm::audio
