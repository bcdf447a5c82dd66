#pragma once
// A sound device: float32 stereo at 48 kHz, filled from the mixer on the device's own thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/device_backend.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sdl_audio_lock.h"

namespace qm::audio {

class RealBackend final : public DeviceBackend, private DeviceLease {
 public:
  static constexpr int kRate = 48000;

  // None when the sound system or a device cannot be opened; error then says why.
  static std::unique_ptr<RealBackend> open(Mixer& mixer, std::string& error);
  ~RealBackend() override;
  RealBackend(const RealBackend&) = delete;
  RealBackend& operator=(const RealBackend&) = delete;

  // The name of the sound driver in use, e.g. "pulseaudio" or "dummy".
  const std::string& driver() const { return driver_; }

 private:
  explicit RealBackend(Mixer& mixer) : DeviceBackend(mixer) {}
  bool openDevice(std::string& error);
  // Closing and reopening the device for a decode on a one-device driver; the voices stand still meanwhile.
  void release() override;
  void reclaim() override;
  void lockDevice() override;
  void unlockDevice() override;
  void setDevicePaused(bool paused) override;
  static void fill(void* self, std::uint8_t* stream, int bytes);

  // Guards which device is open against a decode's release and reclaim on a loading thread; never taken
  // by the device's own thread, which a close waits for.
  std::mutex deviceMutex_;
  // Also read by the device's thread, which only runs while its device is open.
  std::atomic<std::uint32_t> device_ = 0;
  std::string driver_;
};

}  // namespace qm::audio
