// One engine frame while a focus period holds the screen on, on the desktop host: the keep-awake class's
// stand-in called once a frame (and a full apply every 3 s), or, with the class missing, one window-flag
// task posted to the UI thread a frame. Beside them the frame without a hold, and the floor: the same one
// call a frame made by a bare component, without the controller's bookkeeping.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "focus/focus_always_on_controller.h"
#include "focus/focus_screen_keep_awake.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/platform.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

// The keep-awake class's reapply, called straight from a late step.
struct PlainReapply : Component {
  void lateUpdate() override {
    platform::callStatic(FocusScreenKeepAwake::HelperClass, "reapplyKeepScreenOn", {platform::current().currentActivity()});
  }
};

class DesktopFrames {
 public:
  explicit DesktopFrames(bool withHelper)
      : dir_(fs::temp_directory_path() / ("qm-bench-keepawake-" + std::to_string(::getpid()))) {
    log::clearSinks();
    fs::create_directories(dir_);
    clock_ = std::make_shared<VirtualClock>();
    setClock(clock_);
    platform::DesktopSettings settings;
    settings.dataDir = dir_;
    settings.getenv = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    host_ = std::make_shared<platform::DesktopPlatform>(settings);
    if (!withHelper) host_->vendorClasses().remove(FocusScreenKeepAwake::HelperClass);
    platform::install(host_);
    FocusScreenKeepAwake::ResetForTesting();
    engine_ = std::make_unique<Engine>();
    FocusAlwaysOnController::EnsureExists();
  }
  ~DesktopFrames() {
    engine_.reset();
    host_->waitForUiIdle(std::chrono::seconds(10));
    platform::install(nullptr);
    host_.reset();
    FocusScreenKeepAwake::ResetForTesting();
    Device::get().reset();
    setClock(nullptr);
    fs::remove_all(dir_);
  }
  // Past the hold's first 30 s, where its extra applies fall.
  void settle() {
    for (int i = 0; i < 32 * 60; ++i) step();
    host_->waitForUiIdle(std::chrono::seconds(10));
  }
  void step() {
    clock_->advance(kFrame);
    engine_->step();
  }
  platform::DesktopPlatform& host() { return *host_; }

 private:
  fs::path dir_;
  std::shared_ptr<VirtualClock> clock_;
  std::shared_ptr<platform::DesktopPlatform> host_;
  std::unique_ptr<Engine> engine_;
};

void BM_FrameWithoutAHold(benchmark::State& state) {
  DesktopFrames frames(true);
  frames.settle();
  for (auto _ : state) frames.step();
}

void BM_FrameHoldingTheScreen(benchmark::State& state) {
  DesktopFrames frames(true);
  FocusAlwaysOnController::BeginForFocusSession(1);
  frames.settle();
  for (auto _ : state) frames.step();
  if (!frames.host().wantsScreenOn()) state.SkipWithError("the hold was lost");
}

void BM_FrameHoldingTheScreenByWindowFlag(benchmark::State& state) {
  DesktopFrames frames(false);
  FocusAlwaysOnController::BeginForFocusSession(1);
  frames.settle();
  for (auto _ : state) frames.step();
  frames.host().waitForUiIdle(std::chrono::seconds(10));
  if (!frames.host().wantsScreenOn()) state.SkipWithError("the hold was lost");
}

// Floor: the one call a frame without the controller.
void BM_FramePlainReapplyCall(benchmark::State& state) {
  DesktopFrames frames(true);
  GameObject::create("PlainReapply")->addComponent<PlainReapply>();
  frames.settle();
  for (auto _ : state) frames.step();
}

}  // namespace

BENCHMARK(BM_FrameWithoutAHold);
BENCHMARK(BM_FrameHoldingTheScreen);
BENCHMARK(BM_FrameHoldingTheScreenByWindowFlag);
BENCHMARK(BM_FramePlainReapplyCall);
