// One frame of the shipped village ("Scene/Village") with every villager walking, at the window's 540x960:
// the update (the farmer, the villagers' agents and clips, the camera, the trigger zones and the check
// whether the picture changed) and the draw through the offscreen renderer, measured apart. Also one path
// query across the village on its navigation surface.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/app_components.h"
#include "core/base_manager.h"
#include "core/player_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/offscreen.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "engine/world/animator_controller.h"
#include "engine/world/navigation.h"
#include "engine/world/world.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "engine/ui/ui_system.h"
#include "village/villager.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;

class ShippedVillage {
 public:
  ShippedVillage() : dir_(fs::temp_directory_path() / ("qm-bench-village-" + std::to_string(::getpid()))) {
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
    registerWorldAssets(*store);
    setResources(store);
    registerUiComponents();
    app::registerAppComponents();
    PlayerDataMgr::GetInstance().InitData();
    village_ = resources().instantiate("Scene/Village");
    // Every villager sets off again as soon as it arrives: all of them walk in every frame measured.
    for (Villager* v : GameObject::findComponents<Villager>(true)) v->minWaitTime = v->maxWaitTime = 0;
    for (int i = 0; i < 240; ++i) step();
    std::string error;
    renderer_ = makeOffscreenRenderer(540, 960, error);
  }
  ~ShippedVillage() {
    renderer_.reset();
    engine_.reset();
    ResetManagersForTests();
    setResources(nullptr);
    platform::install(nullptr);
    setClock(nullptr);
    setAppPaths({});
    fs::remove_all(dir_);
  }

  bool ready() const { return village_ && renderer_ && NavigationSurface::main(); }
  void step() {
    clock_->advance(1.0 / 120.0);
    engine_->step();
  }
  void draw() {
    renderer_->beginFrame(Color::rgba8(150, 190, 120));
    drawWorld(*renderer_);
    renderer_->endFrame();
    engine_->takeRedraw();
  }

 private:
  fs::path dir_;
  std::shared_ptr<VirtualClock> clock_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SdlRenderer> renderer_;
  GameObject* village_ = nullptr;
};

void BM_VillageFrameUpdate(benchmark::State& state) {
  ShippedVillage village;
  if (!village.ready()) {
    state.SkipWithError("the village did not load");
    return;
  }
  // Drawn between steps, untimed, so that each update compares its picture with a drawn one.
  for (auto _ : state) {
    village.step();
    state.PauseTiming();
    village.draw();
    state.ResumeTiming();
  }
}

void BM_VillageFrameDraw(benchmark::State& state) {
  ShippedVillage village;
  if (!village.ready()) {
    state.SkipWithError("the village did not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    village.step();
    state.ResumeTiming();
    village.draw();
  }
}

void BM_VillagePathAcross(benchmark::State& state) {
  ShippedVillage village;
  if (!village.ready()) {
    state.SkipWithError("the village did not load");
    return;
  }
  auto surface = NavigationSurface::main()->surface();
  for (auto _ : state) benchmark::DoNotOptimize(surface->findPath({-14, 0, -28}, {14, 0, 28}));
}

}  // namespace

BENCHMARK(BM_VillageFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VillageFrameDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VillagePathAcross)->Unit(benchmark::kMicrosecond);
