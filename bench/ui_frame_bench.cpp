// One frame of the home screen as the user sees it: the home panel under the menu canvas, with the
// engine's update and a full draw to an offscreen surface at the reference size. Also the frame without
// drawing, which is what an unchanged screen costs (the window draws only on change).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>

#include "core/base_manager.h"
#include "core/player_data_mgr.h"
#include "core/res_mgr.h"
#include "engine/app_paths.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "engine/ui/ui_system.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "ui/menu_canvas_controller.h"
#include "ui/register_ui_components.h"
#include "ui/ui_mgr.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;

class HomeScreen {
 public:
  HomeScreen() : dir_(fs::temp_directory_path() / ("qm-bench-ui-" + std::to_string(::getpid()))) {
    log::clearSinks();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setAppPaths({dir_, QUILLMERE_BENCH_ASSETS});
    clock_ = std::make_shared<VirtualClock>();
    setClock(clock_);
    platform::install(std::make_shared<platform::FakePlatform>());
    engine_ = std::make_unique<Engine>();
    auto store = std::make_shared<Resources>(QUILLMERE_BENCH_ASSETS);
    registerRenderAssets(*store);
    setResources(store);
    registerAppUiComponents();
    installUiInput();
    PlayerDataMgr::GetInstance().InitData();
    PlayerDataMgr::GetInstance().SetLanguage("简体中文", true);
    UIMgr::GetInstance().ShowPanel<BasePanel>("HomePanel", E_UI_Layer::Mid);
    ResMgr::GetInstance().Load<GameObject>("UI/MenuCanvas");
    // The panel loads in the background: frames until it is in, for at most ten seconds.
    for (int i = 0; i < 10000 && !UIMgr::GetInstance().GetPanel<BasePanel>("HomePanel"); ++i) {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (auto* menu = MenuCanvasController::GetInstance()) menu->OnGameLocalizationReady();
    std::string error;
    renderer_ = makeOffscreenRenderer(1080, 1920, error);
  }
  ~HomeScreen() {
    renderer_.reset();
    engine_.reset();
    ResetManagersForTests();
    setResources(nullptr);
    platform::install(nullptr);
    setClock(nullptr);
    setAppPaths({});
    fs::remove_all(dir_);
  }

  void step() {
    clock_->advance(1.0 / 60.0);
    engine_->step();
  }
  bool draw() {
    if (!renderer_) return false;
    renderer_->beginFrame(Color::rgba8(150, 190, 120));
    drawUi(*renderer_);
    renderer_->endFrame();
    return true;
  }
  bool ready() const { return renderer_ && UIMgr::GetInstance().GetPanel<BasePanel>("HomePanel"); }

 private:
  fs::path dir_;
  std::shared_ptr<VirtualClock> clock_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SdlRenderer> renderer_;
};

void BM_HomeFrameUpdateAndDraw(benchmark::State& state) {
  HomeScreen home;
  if (!home.ready()) {
    state.SkipWithError("the home screen did not load");
    return;
  }
  for (auto _ : state) {
    home.step();
    benchmark::DoNotOptimize(home.draw());
  }
}

void BM_HomeFrameUpdateOnly(benchmark::State& state) {
  HomeScreen home;
  if (!home.ready()) {
    state.SkipWithError("the home screen did not load");
    return;
  }
  for (auto _ : state) home.step();
}

}  // namespace

BENCHMARK(BM_HomeFrameUpdateAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomeFrameUpdateOnly)->Unit(benchmark::kMicrosecond);
