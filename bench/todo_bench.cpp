// What adding one to-do item costs the user: the insertion plus the save of both collections, with a list
// of about 200 items.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/base_manager.h"
#include "engine/app_paths.h"
#include "todo/todo_data_mgr.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;

class TodoOnDisk {
 public:
  TodoOnDisk() : dir_(fs::temp_directory_path() / ("qm-todo-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setAppPaths({dir_, dir_ / "no-assets"});
    ResetManagersForTests();
  }
  ~TodoOnDisk() {
    ResetManagersForTests();
    setAppPaths({});
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
};

void BM_TodoAddWithSave(benchmark::State& state) {
  TodoOnDisk disk;
  TodoDataMgr& todo = TodoDataMgr::GetInstance();
  todo.InitData();
  const int items = static_cast<int>(state.range(0));
  for (int i = 0; i < items; ++i) {
    todo.AddTodoData("读完第 " + std::to_string(i + 1) + " 章");
    if (i % 3 == 0) todo.ChangeTodoData_ToggleFinish(TodoDataMgr::todo_StartID + 1 + i);
  }
  const std::int32_t nextID = TodoDataMgr::todo_StartID + 1 + items;

  for (auto _ : state) {
    todo.AddTodoData("water the plants");
    state.PauseTiming();
    todo.RemoveTodoData(nextID);  // back to the same list for the next round
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_TodoAddWithSave)->Arg(200)->Unit(benchmark::kMicrosecond);
