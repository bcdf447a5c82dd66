#pragma once
// A sound device: float32 stereo at 48 kHz, filled from the mixer on the device's own thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sdl_audio_lock.h"

namespace qm::audio {

class RealBackend final : public AudioBackend, private DeviceLease {
 public:
  static constexpr int kRate = 48000;

  // None when the sound system or a device cannot be opened; error then says why.
  static std::unique_ptr<RealBackend> open(Mixer& mixer, std::string& error);
  ~RealBackend() override;
  RealBackend(const RealBackend&) = delete;
  RealBackend& operator=(const RealBackend&) = delete;

  bool silent() const override { return false; }
  void advance(double /*seconds*/) override {}
  // The name of the sound driver in use, e.g. "pulseaudio" or "dummy".
  const std::string& driver() const { return driver_; }

 private:
  explicit RealBackend(Mixer& mixer) : mixer_(mixer) {}
  bool openDevice(std::string& error);
  // Closing and reopening the device for a decode on a one-device driver; the voices stand still meanwhile.
  void release() override;
  void reclaim() override;
  static void fill(void* self, std::uint8_t* stream, int bytes);

  Mixer& mixer_;
  std::uint32_t device_ = 0;
  std::string driver_;
};

}  // namespace qm::audio
