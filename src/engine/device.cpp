/*
 * Keeps one process-wide record of screen size, sleep timeout and vibrations, forwarding the last
 * two to a backend if set.
 */
#include "engine/device.h"

namespace qm {

Device& Device::get() {
  static Device d;
  return d;
}

void Device::setScreenSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void Device::setSleepTimeout(int timeout) {
  sleepTimeout_ = timeout;
  ++sleepTimeoutSets_;
  if (backend_) backend_->applySleepTimeout(timeout);
}

void Device::vibrate() {
  ++vibrations_;
  if (backend_) backend_->vibrate();
}

// Drops the backend as well.
void Device::reset() { *this = Device{}; }

}  // namespace qm
