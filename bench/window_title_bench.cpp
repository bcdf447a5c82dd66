// The window title's work in each frame of a running focus period: the runner asks the source, which reads
// the wall clock and formats "24:59 · Carrot × 3 — Quillmere" into the title's buffer, and the text is
// compared with the one shown. The floor: the same text printed with snprintf into a fixed buffer and
// compared, without the source or the hold.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/window_title.h"
#include "focus/focus_window_title.h"

namespace {

using namespace qm;

constexpr double kFrame = 1.0 / 60.0;

void BM_WindowTitle_RunningPeriodFrame(benchmark::State& state) {
  auto clock = std::make_shared<VirtualClock>();
  setClock(clock);
  {
    Engine engine;
    WindowTitle& title = WindowTitle::of(engine);
    const FocusTitleCount count{clock->utcNow() + std::chrono::minutes(25), 0, false};
    auto hold = title.show([&count](std::string& out) {
      formatFocusWindowTitle(out, focusTitleRemainingSeconds(count, qm::clock().utcNow()), "Carrot", 3, count.frozen, "paused",
                             "Quillmere");
    });
    for (auto _ : state) {
      clock->advance(kFrame);
      benchmark::DoNotOptimize(title.refresh());
    }
  }
  setClock(nullptr);
}

void BM_WindowTitle_Floor_Snprintf(benchmark::State& state) {
  auto clock = std::make_shared<VirtualClock>();
  setClock(clock);
  const UtcTime end = clock->utcNow() + std::chrono::minutes(25);
  char shown[128] = "";
  char next[128];
  for (auto _ : state) {
    clock->advance(kFrame);
    const double left = std::chrono::duration<double>(end - qm::clock().utcNow()).count();
    const long whole = left > 0 ? static_cast<long>(left) : 0;
    std::snprintf(next, sizeof next, "%02ld:%02ld · %s × %d — %s", whole / 60, whole % 60, "Carrot", 3, "Quillmere");
    const bool changed = std::strcmp(next, shown) != 0;
    if (changed) std::memcpy(shown, next, sizeof shown);
    benchmark::DoNotOptimize(changed);
  }
  setClock(nullptr);
}

}  // namespace

BENCHMARK(BM_WindowTitle_RunningPeriodFrame);
BENCHMARK(BM_WindowTitle_Floor_Snprintf);
