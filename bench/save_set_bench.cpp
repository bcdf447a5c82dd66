// A realistic save set through the save services: the player record, 29-entry maps, 200 focus records and
// 1,000 to-do items; encoded and decoded in memory, and written to and read from disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "core/player_data.h"
#include "core/records.h"
#include "core/save/json/json_reader.h"
#include "core/save/json/json_writer.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/save/nrbf/nrbf_codec.h"
#include "core/save/save_store.h"
#include "core/utility.h"
#include "write_floor.h"
#include "engine/app_paths.h"
#include "engine/log.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;
using IntMap = DotNetDictionary<int32_t, int32_t>;

// The to-dos and task counts are not part of encodeAll; the to-do bench commits those two as a
// pair of their own.
struct SaveSet {
  PlayerData record;
  IntMap backpack, cooked, shelves;
  DotNetDictionary<int32_t, CookData> cooking;
  DotNetDictionary<int32_t, WheelData> wheel;
  DotNetDictionary<int64_t, FocusData> focus;
  DotNetDictionary<int32_t, RewardData> rewards;
  DotNetDictionary<int32_t, TodoData> todos;
  IntMap taskCounts;
};

SaveSet makeSaveSet() {
  SaveSet s;
  s.record.language = "简体中文";
  s.record.marketTime = "2026/12/23 9:05:07";
  // Keys run from 0 to 28 in the three maps; key 0 is the one changeAll rewrites later.
  for (int i = 0; i < 29; ++i) {
    s.backpack.set(i, i * 3);
    s.cooked.set(i, i % 4);
    s.shelves.set(i, 10 + i);
    s.record.prices[i] = 5 + i;
  }
  // Keys 20 to 24, with 20 being the entry changeAll replaces.
  for (int i = 0; i < 5; ++i) s.cooking.set(20 + i, CookData{i + 1, 30.5f * i});
  for (int i = 0; i < 20; ++i) s.wheel.set(i, WheelData{"2026/12/23 9:05:07", "Milk", 3, 2});
  for (int i = 0; i < 200; ++i) {
    FocusData f;
    // Steps of 100 give 200 distinct keys, from 202612010800 to 202612030700. They are plain
    // integers, not checked times. changeAll looks up the first of them, so the two places must
    // change together.
    f.FinishedDate = 202612010800 + i * 100;
    f.FocusMinute = 25;
    f.productType = "Wheat";
    f.productNormalNum = 3;
    f.experience = 30;
    s.focus.set(f.FinishedDate, f);
  }
  for (int i = 0; i < 9; ++i) {
    RewardData r;
    r.dayIndex = i;
    r.claimDate = "2026/12/21 0:00:00";
    r.itemType = "Coin";
    r.itemNum = 50;
    s.rewards.set(i, r);
  }
  for (int i = 0; i < 1000; ++i) {
    TodoData t;
    t.onlyID = i;
    // The number makes each text different, and its length grows from one digit to three.
    t.content = "读完第 " + std::to_string(i) + " 章";
    t.isFinished = i % 2;
    t.FinishedDate = "2026-12-23 09:05:07";
    t.order = i;
    s.todos.set(i, t);
  }
  // Plain integer keys from 20261101 to 20261160, not calendar days; the first is the one the
  // to-do bench updates.
  for (int i = 0; i < 60; ++i) s.taskCounts.set(20261101 + i, i % 7);
  return s;
}

// Covers the record and three of the collections, with no file access, so it shows the share of a
// save or load that is pure conversion.
void BM_SaveSetEncodeDecodeInMemory(benchmark::State& state) {
  SaveSet s = makeSaveSet();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string json = json::writeRecord(s.record);
    std::string focus = nrbf::encodeCollection(s.focus);
    std::string todos = nrbf::encodeCollection(s.todos);
    std::string backpack = nrbf::encodeCollection(s.backpack);
    // Fresh for each pass, so the reader never starts from a record that is already filled.
    PlayerData back;
    benchmark::DoNotOptimize(json::readRecord(json, back));
    benchmark::DoNotOptimize(nrbf::decodeCollection<decltype(s.focus)>(focus));
    benchmark::DoNotOptimize(nrbf::decodeCollection<decltype(s.todos)>(todos));
    benchmark::DoNotOptimize(nrbf::decodeCollection<IntMap>(backpack));
    // The set doesn't change between passes, so the last value holds for all of them.
    bytes = json.size() + focus.size() + todos.size() + backpack.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Points the app paths at a temporary folder for the life of one bench. Declare it before anything
// that encodes, commits or reads, so the paths are set first and, as locals are destroyed in
// reverse order, cleared last.
class OnDisk {
 public:
  // The process id keeps the folders of benches running at the same time apart. The asset path
  // names a folder that is not created here, as these benches build their data in code.
  OnDisk() : dir_(fs::temp_directory_path() / ("qm-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    setAppPaths({dir_, dir_ / "no-assets"});
  }
  // Paths and managers are reset before the folder goes, so the next bench does not start with
  // managers from this one.
  ~OnDisk() {
    setAppPaths({});
    ResetManagersForTests();
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
};

// Every file of the player's set, as one save writes them when all changed.
std::vector<SaveFileBytes> encodeAll(const SaveSet& s) {
  // The record goes through the JSON manager and the seven collections through the binary one. The
  // names must match those the read bench asks for.
  const JsonMgr& json = JsonMgr::GetInstance();
  const BinaryDataMgr& binary = BinaryDataMgr::GetInstance();
  return {json.Encode(s.record, "PlayerData"),      binary.Encode(s.backpack, "mBackpack"),
          binary.Encode(s.cooked, "mCookCompleted"), binary.Encode(s.shelves, "ShelvesPrice"),
          binary.Encode(s.cooking, "CookDatas"),     binary.Encode(s.wheel, "WheelDatas"),
          binary.Encode(s.focus, "FocusDatas"),      binary.Encode(s.rewards, "RewardDatas")};
}

// One change in every file of the set.
void changeAll(SaveSet& s, int n) {
  // Touches only entries makeSaveSet has filled, so the set keeps its number of entries however
  // many passes run. The two find results are used without a check, which holds only while keys
  // 202612010800 and 0 are in the set.
  s.record.coin = n;
  s.backpack.set(0, n);
  s.cooked.set(0, n);
  s.shelves.set(0, n);
  s.cooking.set(20, CookData{n, 1.0f});
  s.wheel.set(0, WheelData{"2026/12/23 9:05:07", "Milk", n, 2});
  s.focus.find(202612010800)->FocusMinute = n;
  s.rewards.find(0)->itemNum = n;
}

// A save in which every file of the set changed: eight files landing as one, durably.
void BM_SaveSetWriteToDisk(benchmark::State& state) {
  OnDisk disk;
  SaveSet s = makeSaveSet();
  int n = 0;
  for (auto _ : state) {
    // The rising n makes each commit differ from the one before. The change and the encoding are
    // timed along with the commit.
    changeAll(s, ++n);
    (void)SaveStore::GetInstance().commit(encodeAll(s));
  }
}

// The floor beneath it on the same disk: the same bytes written over plain files, each synced.
void BM_SaveSetWriteFloor(benchmark::State& state) {
  OnDisk disk;
  SaveSet s = makeSaveSet();
  // Encoded once before the loop, so no encoding is timed here, unlike in the bench above.
  const std::vector<SaveFileBytes> files = encodeAll(s);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Reset for each pass, so the counter reports the size of one set, not a running total.
    bytes = 0;
    for (const SaveFileBytes& f : files) {
      // Nothing is committed in this bench, so the parent folder may not exist yet. The suffix
      // below keeps these plain files apart from real saves.
      fs::create_directories(f.file.parent_path());
      bench::writeAndSync(f.file.string() + ".floor", f.bytes);
      bytes += f.bytes.size();
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// A to-do change: both to-do files landing as one set.
void BM_TodoSetWriteToDisk(benchmark::State& state) {
  OnDisk disk;
  SaveSet s = makeSaveSet();
  const BinaryDataMgr& binary = BinaryDataMgr::GetInstance();
  int n = 0;
  for (auto _ : state) {
    // Item 0 is always there, as makeSaveSet numbers the to-dos from 0. Both files change in each
    // pass, though only one entry in each.
    s.todos.find(0)->order = ++n;
    s.taskCounts.set(20261101, n);
    (void)SaveStore::GetInstance().commit(
        {binary.Encode(s.todos, "TodoDatas"), binary.Encode(s.taskCounts, "taskDictionary")});
  }
}

// The files are written once, untimed. The to-dos need a save of their own because encodeAll
// leaves them out. Each pass then reads the record, the backpack, the focus records and the
// to-dos, the same four that the in-memory bench converts.
void BM_SaveSetReadFromDisk(benchmark::State& state) {
  OnDisk disk;
  SaveSet s = makeSaveSet();
  (void)SaveStore::GetInstance().commit(encodeAll(s));
  (void)Utility::SaveData(E_DataType::Binary, s.todos, "TodoDatas");
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utility::ReadData<PlayerData>(E_DataType::Json, "PlayerData"));
    benchmark::DoNotOptimize(Utility::ReadData<IntMap>(E_DataType::Binary, "mBackpack"));
    benchmark::DoNotOptimize(Utility::ReadData<decltype(s.focus)>(E_DataType::Binary, "FocusDatas"));
    benchmark::DoNotOptimize(Utility::ReadData<decltype(s.todos)>(E_DataType::Binary, "TodoDatas"));
  }
}

}  // namespace

BENCHMARK(BM_SaveSetEncodeDecodeInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSetWriteToDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSetWriteFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TodoSetWriteToDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSetReadFromDisk)->Unit(benchmark::kMicrosecond);
