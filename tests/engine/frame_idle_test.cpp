// When the next frame may wait for input: not after a frame that did work, and then only until the first
// timed work falls due.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/messages.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

// The longest wait the tests allow; idleSeconds returns it whole when nothing falls due sooner.
constexpr double kLimit = 1.0;
constexpr double kFrame = 1.0 / 60.0;

// Runs whatever callback a case puts in, so that the work happens inside the frame's update. With
// no callback the update does nothing.
class Worker : public Component {
 public:
  std::function<void()> onUpdate;
  void update() override {
    if (onUpdate) onUpdate();
  }
};

// Each of these routines suspends on one kind of wait, so a case can show how that kind alone
// limits the idle time.
Routine waitReal(double s) { co_await waitRealSeconds(s); }
Routine waitGame(double s) { co_await waitSeconds(s); }
Routine waitNextFrame() { co_await nextFrame(); }
Routine waitForever() { co_await waitUntil([] { return false; }); }

class FrameIdle : public EngineTest {
 protected:
  // The two frames let the work of creating the object pass, so that tests begin with an engine
  // that has nothing to do.
  void SetUp() override {
    EngineTest::SetUp();
    worker = GameObject::create("Worker")->addComponent<Worker>();
    frames(2);
  }
  double idle() const { return engine->idleSeconds(kLimit); }
  Worker* worker = nullptr;
};

struct BusyCase {
  const char* what;
  std::function<void(Worker&)> before;  // just before the frame
};

TEST_F(FrameIdle, AFrameThatDidWorkIsFollowedAtTheFramePace) {
  ASSERT_GT(idle(), 0) << "a frame that did nothing";
  // The routine waits for half a frame, so that it falls due within the single frame that the loop
  // runs.
  const BusyCase cases[] = {
      {"delivered a message", [](Worker&) { sendMessage("Nobody", "Hello", ""); }},
      {"resumed a routine", [](Worker& w) { w.startRoutine(waitReal(kFrame / 2)); }},
      {"asked for a redraw", [](Worker& w) { w.onUpdate = [] { Engine::require().requestRedraw(); }; }},
      {"asked for a frame", [](Worker& w) { w.onUpdate = [] { Engine::require().requestFrame(); }; }},
  };
  for (const auto& c : cases) {
    c.before(*worker);
    frames(1);
    EXPECT_EQ(idle(), 0) << c.what;
    // Without clearing the callback the worker would ask again in each frame, and the wait would
    // never rise above 0 for the check below or the next case.
    worker->onUpdate = nullptr;
    frames(2);
    EXPECT_GT(idle(), 0) << "the frames after the one that " << c.what;
  }
}

struct DueCase {
  const char* what;
  double speed;
  std::function<void(Worker&)> start;  // between frames
  // Expected wait in real seconds. A game-time wait is divided by the speed: 0.2 s at speed 2 is
  // due after 0.1 s.
  double due;
};

TEST_F(FrameIdle, AnIdleWaitLastsUntilTheFirstTimedWorkFallsDue) {
  const double keepsPace = 0.9 * engine->time().maximumDeltaTime;  // game time must not fall behind
  const DueCase cases[] = {
      {"nothing timed", 1, nullptr, keepsPace},
      {"nothing timed, the game standing still", 0, nullptr, kLimit},
      {"a real-time wait", 1, [](Worker& w) { w.startRoutine(waitReal(0.2)); }, 0.2},
      {"a real-time wait, the game standing still", 0, [](Worker& w) { w.startRoutine(waitReal(0.5)); }, 0.5},
      {"a game-time wait at double speed", 2, [](Worker& w) { w.startRoutine(waitGame(0.2)); }, 0.1},
      {"a game-time wait, the game standing still", 0, [](Worker& w) { w.startRoutine(waitGame(0.1)); }, kLimit},
      {"a delayed destroy", 1, [](Worker& w) { destroy(&w.gameObject(), 0.1); }, 0.1},
      {"a wait for the next frame", 1, [](Worker& w) { w.startRoutine(waitNextFrame()); }, 0},
      {"a wait for a condition", 1, [](Worker& w) { w.startRoutine(waitForever()); }, 0},
      {"a frame asked for within a time", 1, [](Worker&) { Engine::require().requestFrameWithin(0.05); }, 0.05},
      {"the sooner of two", 1,
       [](Worker& w) {
         Engine::require().requestFrameWithin(0.15);
         w.startRoutine(waitReal(0.1));
       },
       0.1},
  };
  for (const auto& c : cases) {
    // The old engine is destroyed before the next is built; assigning alone would build the new
    // one while the old still existed. A fresh engine also keeps one case's routines from
    // shortening the next case's wait.
    engine.reset();
    engine = std::make_unique<Engine>();
    worker = GameObject::create("Worker")->addComponent<Worker>();
    Time::setTimeScale(c.speed);
    frames(2);
    if (c.start) c.start(*worker);
    EXPECT_NEAR(idle(), c.due, 1e-9) << c.what;
  }
}

}  // namespace
}  // namespace qm::test
