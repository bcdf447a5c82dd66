/*
 * Times one engine step with an empty scene and with a thousand objects whose component does a
 * tiny update. A virtual clock moves on by a sixtieth of a second before each step, so the
 * simulated frame time doesn't depend on the machine's speed.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace {

struct Spinner : qm::Component {
  double angle = 0;
  void update() override { angle += qm::Time::deltaTime() * 90.0; }
};

void runFrames(benchmark::State& state, int objects) {
  auto clock = std::make_shared<qm::VirtualClock>();
  qm::setClock(clock);
  {
    // The inner scope destroys the engine before the clock is taken away below.
    qm::Engine engine;
    for (int i = 0; i < objects; ++i) qm::GameObject::create("Obj")->addComponent<Spinner>();
    for (auto _ : state) {
      clock->advance(1.0 / 60.0);
      engine.step();
    }
  }
  qm::setClock(nullptr);
}

void BM_FrameEmptyScene(benchmark::State& state) { runFrames(state, 0); }
void BM_FrameThousandUpdaters(benchmark::State& state) { runFrames(state, 1000); }

}  // namespace

BENCHMARK(BM_FrameEmptyScene);
BENCHMARK(BM_FrameThousandUpdaters);
