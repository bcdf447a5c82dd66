#pragma once
// What the game asks of the device it runs on: screen size and safe area, the screen-sleep timeout and
// vibration (the target frame rate is the engine's). The runner installs the backend for its window (or
// none, headless).
#include <functional>
#include <memory>

namespace qm {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual void applySleepTimeout(int timeout) = 0;
  virtual void vibrate() = 0;
};

class Device {
 public:
  static Device& get();

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  ScreenRect safeArea() const { return safeArea_.width > 0 ? safeArea_ : ScreenRect{0, 0, width_, height_}; }
  void setScreenSize(int width, int height);
  void setSafeArea(ScreenRect area) { safeArea_ = area; }

  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int timeout);
  // Calls whose value did not change still reach the backend: callers use them to reassert the setting.
  int sleepTimeoutSets() const { return sleepTimeoutSets_; }

  void vibrate();
  int vibrations() const { return vibrations_; }

  void setBackend(std::shared_ptr<DeviceBackend> backend) { backend_ = std::move(backend); }
  void reset();

 private:
  int width_ = 1080, height_ = 1920;
  ScreenRect safeArea_;
  int sleepTimeout_ = SleepTimeout::SystemSetting;
  int sleepTimeoutSets_ = 0;
  int vibrations_ = 0;
  std::shared_ptr<DeviceBackend> backend_;
};

}  // namespace qm
