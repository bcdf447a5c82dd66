// The player's data on the path of every start and every tap: InitData from a cold start (tables read,
// a realistic save set loaded, the start-up saves), and one change with its full save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/base_manager.h"
#include "core/binary_data_mgr.h"
#include "core/player_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "seed_save_set.h"
#include "write_floor.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;

class PlayerDataBench {
 public:
  PlayerDataBench() : dir_(fs::temp_directory_path() / ("qm-bench-player-" + std::to_string(::getpid()))) {
    log::clearSinks();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setAppPaths({dir_, QUILLMERE_BENCH_ASSETS});
    clock_ = std::make_shared<VirtualClock>();
    clock_->setLocal(2026, 12, 23, 9, 5, 7);
    setClock(clock_);
    platform::install(std::make_shared<platform::FakePlatform>());
    fillSaveSet();
  }
  ~PlayerDataBench() {
    ResetManagersForTests();
    platform::install(nullptr);
    setClock(nullptr);
    setAppPaths({});
    fs::remove_all(dir_);
  }

 private:
  // A player some months in, as `quillmere-save seed` writes it: a full backpack and shelves, 300 focus
  // records, 60 wheel results, 40 to-dos.
  static void fillSaveSet() {
    std::string error;
    if (!tools::seedReturningPlayer(error)) throw std::runtime_error("seeding the save set failed: " + error);
  }

  fs::path dir_;
  std::shared_ptr<VirtualClock> clock_;
};

void BM_InitDataColdStart(benchmark::State& state) {
  PlayerDataBench setup;
  for (auto _ : state) {
    ResetManagersForTests();  // tables and save set read again, as at an app start
    benchmark::DoNotOptimize(PlayerDataMgr::GetInstance().InitData());
  }
}

void BM_AddBackpackWithSave(benchmark::State& state) {
  PlayerDataBench setup;
  PlayerDataMgr& m = PlayerDataMgr::GetInstance();
  m.InitData();
  for (auto _ : state) benchmark::DoNotOptimize(m.AddBackpack(Item::Milk, 1));
}

// The floor beneath it on the same disk: the backpack's bytes written over a plain file and synced.
void BM_AddBackpackWriteFloor(benchmark::State& state) {
  PlayerDataBench setup;
  PlayerDataMgr& m = PlayerDataMgr::GetInstance();
  m.InitData();
  const SaveFileBytes backpack = BinaryDataMgr::GetInstance().Encode(m.mBackpack, "mBackpack");
  for (auto _ : state) bench::writeAndSync(backpack.file.string() + ".floor", backpack.bytes);
  state.counters["bytes"] = static_cast<double>(backpack.bytes.size());
}

}  // namespace

BENCHMARK(BM_InitDataColdStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddBackpackWithSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddBackpackWriteFloor)->Unit(benchmark::kMicrosecond);
