#pragma once
// SDL's audio subsystem start, stop and device opening are not thread-safe, and clips may be decoded on a
// loading thread while the main thread opens the sound device: everything that touches them takes this lock.
#include <mutex>

namespace qm::audio {

std::mutex& sdlAudioLock();

// Some drivers (the dummy and disk drivers among them) allow one open output device only, and a decode
// through SDL_mixer needs a device of its own for a moment. The open sound device registers itself here so
// the decoder can ask it to step aside and come back. All calls happen under sdlAudioLock().
class DeviceLease {
 public:
  virtual ~DeviceLease() = default;
  virtual void release() = 0;
  virtual void reclaim() = 0;
};

void setDeviceLease(DeviceLease* lease);
DeviceLease* deviceLease();

}  // namespace qm::audio
