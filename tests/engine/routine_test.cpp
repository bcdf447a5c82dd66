/*
 * Checks routines, the coroutines that components start and the engine resumes once their wait is
 * over. A test starts a routine on the fixture's host object, advances the engine by frames or
 * seconds, and looks at what the routine wrote to a log or counter. The later tests cover nested
 * routines: who owns an awaited routine, where its exception goes, and when the frames of a
 * stopped chain are freed. Routines here often hold references to a test's locals, which must
 * outlive them.
 */
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/messages.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;

// Logs its own callbacks into the same list the routine writes to, so the order of resumes within
// a frame can be read off.
class Host : public Component {
 public:
  std::vector<std::string> seen;
  void update() override { seen.push_back("update"); }
  void lateUpdate() override { seen.push_back("late"); }
};

class Routines : public EngineTest {
 protected:
  // Creates the object on first use. Tests that destroy or disable it set host_ to null to get a
  // fresh one.
  Host* host() {
    if (!host_) host_ = GameObject::create("Host")->addComponent<Host>();
    return host_;
  }
  Host* host_ = nullptr;
};

Routine frameAndEnd(std::vector<std::string>& seen) {
  seen.push_back("begin");
  co_await nextFrame();
  seen.push_back("next");
  co_await endOfFrame();
  seen.push_back("end-of-frame");
}

TEST_F(Routines, StartRunsAtOnceThenResumesAfterUpdate) {
  auto* h = host();
  frames(1);
  // Drops what the first frame logged, so the list starts with the routine's own entry.
  h->seen.clear();
  h->startRoutine(frameAndEnd(h->seen));
  EXPECT_THAT(h->seen, ElementsAre("begin"));
  frames(1);
  EXPECT_THAT(h->seen, ElementsAre("begin", "update", "next", "late", "end-of-frame"));
}

Routine waitGame(double s, bool& done) {
  co_await waitSeconds(s);
  done = true;
}
Routine waitReal(double s, bool& done) {
  co_await waitRealSeconds(s);
  done = true;
}

TEST_F(Routines, GameSecondsStopWithTheGameClockRealSecondsDoNot) {
  bool game = false, real = false;
  host()->startRoutine(waitGame(1.0, game));
  host()->startRoutine(waitReal(1.0, real));
  Time::setTimeScale(0);
  runFor(2.0);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  Time::setTimeScale(2);
  runFor(0.45);
  EXPECT_FALSE(game);
  runFor(0.1);
  EXPECT_TRUE(game);
}

// After 0.55 s only 0.055 game seconds have passed, so a wait on the game clock would still be
// running.
TEST_F(Routines, RealSecondsAreNotStretchedBySlowGameSpeed) {
  bool real = false;
  Time::setTimeScale(0.1);
  host()->startRoutine(waitReal(0.5, real));
  runFor(0.45);
  EXPECT_FALSE(real);
  runFor(0.1);
  EXPECT_TRUE(real);
}

Routine untilFlag(const bool& flag, int& resumed) {
  co_await waitUntil([&flag] { return flag; });
  ++resumed;
}

TEST_F(Routines, ConditionIsPolledEachFrame) {
  bool flag = false;
  int resumed = 0;
  host()->startRoutine(untilFlag(flag, resumed));
  frames(3);
  EXPECT_EQ(resumed, 0);
  flag = true;
  frames(1);
  EXPECT_EQ(resumed, 1);
}

Routine child(std::vector<std::string>& log) {
  log.push_back("child-start");
  co_await nextFrame();
  co_await nextFrame();
  log.push_back("child-end");
}
Routine parent(std::vector<std::string>& log) {
  log.push_back("parent-start");
  co_await child(log);
  log.push_back("parent-after-child");
}
Routine waitsForHandle(RoutineHandle other, std::vector<std::string>& log) {
  co_await other;
  log.push_back("handle-done");
}

// The child starts inside the parent's first step, before startRoutine returns. When its second
// wait ends, the parent and the routine waiting on the parent's handle both go on in that same
// frame, without a frame's delay per level.
TEST_F(Routines, WaitingForAnotherRoutine) {
  std::vector<std::string> log;
  auto h = host()->startRoutine(parent(log));
  host()->startRoutine(waitsForHandle(h, log));
  EXPECT_THAT(log, ElementsAre("parent-start", "child-start"));
  frames(1);
  EXPECT_FALSE(h.done());
  frames(1);
  EXPECT_THAT(log, ElementsAre("parent-start", "child-start", "child-end", "parent-after-child", "handle-done"));
  EXPECT_TRUE(h.done());
}

Routine forever(int& ticks) {
  while (true) {
    co_await nextFrame();
    ++ticks;
  }
}

// The first routine stops after 2 ticks while its neighbour goes on to 4, so stopping one leaves
// the others alone.
TEST_F(Routines, StopOneStopAllAndStopWithTheObject) {
  int a = 0, b = 0, c = 0;
  auto ha = host()->startRoutine(forever(a));
  host()->startRoutine(forever(b));
  frames(2);
  ha.stop();
  frames(2);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 4);
  host()->stopAllRoutines();
  frames(1);
  EXPECT_EQ(b, 4);

  host()->startRoutine(forever(c));
  host()->gameObject().setActive(false);
  // Switching the object back on must not bring the stopped routine back.
  host()->gameObject().setActive(true);
  frames(2);
  EXPECT_EQ(c, 0) << "deactivating the object stops its routines";

  auto hd = host()->startRoutine(forever(c));
  // destroy() takes effect late in the frame, so the routine still gets one tick.
  destroy(&host()->gameObject());
  frames(2);
  EXPECT_EQ(c, 1);  // ran in the frame the destroy was asked for, not after
  EXPECT_TRUE(hd.done());
}

// The caller gets a handle that is already done, so it can be used without a special case.
TEST_F(Routines, CannotStartOnAnInactiveObject) {
  int ticks = 0;
  host()->gameObject().setActive(false);
  auto h = host()->startRoutine(forever(ticks));
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(logs->contains("[Routine]"));
}

Routine destroysItsOwner(GameObject* self, int& after) {
  co_await nextFrame();
  // The object is gone after this call while the routine is still inside its step, so self must
  // not be used again.
  destroyImmediate(self);
  co_await nextFrame();
  ++after;
}

TEST_F(Routines, RoutineThatDestroysItsOwnObjectEndsCleanly) {
  int after = 0;
  host()->startRoutine(destroysItsOwner(&host()->gameObject(), after));
  frames(3);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(engine->routines().running(), 0u);
}

Routine throws() {
  // Waiting first makes the exception arise when the engine resumes the routine, not inside
  // startRoutine.
  co_await nextFrame();
  throw std::runtime_error("boom");
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnds) {
  auto h = host()->startRoutine(throws());
  frames(1);
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(logs->contains("boom"));
}

// One level of a chain of nested routines: starts the next level, then ticks each frame. `token` lives in
// every frame of the chain, so it expires only once all of them are freed.
Routine nestedLevel(int depth, int levels, std::shared_ptr<int> token, std::vector<std::string>& log) {
  log.push_back("start " + std::to_string(depth));
  if (depth + 1 < levels) {
    Routine inner = nestedLevel(depth + 1, levels, token, log);
    // Moving the routine into the await gives the awaiting chain ownership of it. The deepest
    // level never ends, so "resumed" is never logged and only that level ticks.
    co_await std::move(inner);
    log.push_back("resumed " + std::to_string(depth));
  }
  while (true) {
    co_await nextFrame();
    log.push_back("tick " + std::to_string(depth));
  }
}

// One way of ending a chain of nested routines, given its object and the routine at the top.
struct ChainEnd {
  const char* how;
  std::function<void(Host&, const RoutineHandle&)> end;
};

TEST_F(Routines, StoppingAParentOrLosingItsObjectStopsTheRoutinesItAwaits) {
  const ChainEnd cases[] = {
      {"the parent is stopped", [](Host&, const RoutineHandle& h) { h.stop(); }},
      {"the object is deactivated", [](Host& host, const RoutineHandle&) { host.gameObject().setActive(false); }},
      {"the object is destroyed", [](Host& host, const RoutineHandle&) { destroyImmediate(&host.gameObject()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The case before may have disabled or destroyed its host.
    host_ = nullptr;
    std::vector<std::string> log;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> framesAlive = token;
    // The token is moved in, so the test keeps no copy and the weak pointer watches the chain's
    // frames alone.
    auto h = host()->startRoutine(nestedLevel(0, 3, std::move(token), log));
    frames(2);
    EXPECT_THAT(log, ElementsAre("start 0", "start 1", "start 2", "tick 2", "tick 2"));

    c.end(*host(), h);
    log.clear();
    frames(3);
    EXPECT_TRUE(log.empty()) << "no level of the chain runs again";
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(framesAlive.expired()) << "every frame of the chain is freed";
    EXPECT_EQ(engine->routines().running(), 0u);
  }
}

Routine ticksUntilStopped(int& ticks) {
  while (true) {
    co_await nextFrame();
    ++ticks;
  }
}
Routine awaitsAHandle(RoutineHandle other, bool& resumed) {
  co_await other;
  resumed = true;
}

// Awaiting a handle does not take ownership, in contrast to awaiting a moved Routine, so stopping
// the waiter must not reach the shared routine.
TEST_F(Routines, StoppingAWaiterLeavesTheRoutineItAwaitsByHandleRunning) {
  int ticks = 0;
  bool resumed = false;
  auto shared = host()->startRoutine(ticksUntilStopped(ticks));
  auto waiter = host()->startRoutine(awaitsAHandle(shared, resumed));
  waiter.stop();
  frames(2);
  EXPECT_EQ(ticks, 2) << "whoever started it still owns it";
  EXPECT_FALSE(resumed);
}

Routine failsAfterAFrame() {
  co_await nextFrame();
  throw std::runtime_error("nested boom");
}
Routine catchesWhatItAwaits(std::vector<std::string>& log) {
  try {
    Routine inner = failsAfterAFrame();
    co_await std::move(inner);
    log.push_back("carried on as if it ended");
  } catch (const std::exception& e) {
    log.push_back(std::string("caught ") + e.what());
  }
}
Routine letsWhatItAwaitsFail(std::vector<std::string>& log) {
  Routine inner = failsAfterAFrame();
  co_await std::move(inner);
  log.push_back("carried on as if it ended");
}

// The exception is thrown again at the parent's co_await, so the line after it is skipped in both
// routines. The first parent catches it and nothing is logged; the second lets it out and ends,
// which gives a single report.
TEST_F(Routines, ANestedRoutinesFailureReachesTheRoutineThatAwaitsIt) {
  std::vector<std::string> log;
  auto caught = host()->startRoutine(catchesWhatItAwaits(log));
  frames(1);
  EXPECT_THAT(log, ElementsAre("caught nested boom"));
  EXPECT_TRUE(caught.done());
  EXPECT_FALSE(logs->contains("[Routine]")) << "a failure the parent handles is not reported";

  log.clear();
  auto failed = host()->startRoutine(letsWhatItAwaitsFail(log));
  frames(1);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(failed.done());
  EXPECT_EQ(logs->count("[Routine] a routine failed: nested boom"), 1u) << "reported once, by the routine at the top";
}

Routine deactivatesThenAwaits(GameObject* self, std::shared_ptr<int> token, std::vector<std::string>& log) {
  self->setActive(false);
  // Creating a Routine does not run its body; that waits until it is awaited or started. The owner
  // is already inactive here, so "start 0" must never be logged.
  Routine inner = nestedLevel(0, 1, std::move(token), log);
  co_await std::move(inner);
  log.push_back("resumed");
}

TEST_F(Routines, ARoutineCutOffAsItAwaitsFreesTheRoutineItWasGoingToStart) {
  std::vector<std::string> log;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> nested_alive = token;
  host()->startRoutine(deactivatesThenAwaits(&host()->gameObject(), std::move(token), log));
  // Even with the object active again, the cut-off routine must not resume or keep its nested
  // frame.
  host()->gameObject().setActive(true);
  frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(nested_alive.expired());
}

// Ends the chain it runs in from inside a step, then writes into its parent's frame.
Routine endsItsChainThenWrites(std::function<void()> end, std::string& parentsLocal) {
  co_await nextFrame();
  // This stops the routine that is running it. The frames must stay allocated until the step
  // reaches its next co_await, because the write below goes to a local in the parent's frame.
  end();
  parentsLocal = "written after the end";  // still inside its parent's frame
  co_await nextFrame();
  parentsLocal = "resumed";
}
Routine holdsALocal(std::function<void()> end, std::vector<std::string>& log) {
  std::string local = "untouched";
  Routine inner = endsItsChainThenWrites(std::move(end), local);
  co_await std::move(inner);
  // Reached only if the chain wrongly survived, which the test sees as a log that is not empty.
  log.push_back(local);
}

TEST_F(Routines, ANestedRoutineThatEndsItsChainFinishesItsStepBeforeTheFramesGo) {
  const ChainEnd cases[] = {
      {"it stops the routine at the top", [](Host&, const RoutineHandle& top) { top.stop(); }},
      {"it destroys the object at once", [](Host& host, const RoutineHandle&) { destroyImmediate(&host.gameObject()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    host_ = nullptr;
    Host* h = host();
    std::vector<std::string> log;
    // The callback needs the handle that startRoutine has yet to return, so both share this
    // holder. It is filled in time because the callback runs only after a frame's wait.
    auto top = std::make_shared<RoutineHandle>();
    *top = h->startRoutine(holdsALocal([&c, h, top] { c.end(*h, *top); }, log));
    frames(3);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(top->done());
    EXPECT_EQ(engine->routines().running(), 0u);
  }
}

// Registers its handler in awake() and notes the thread each message arrives on. The lists need no
// lock as long as delivery stays on one thread.
class Receiver : public Component {
 public:
  void awake() override {
    onMessage("OnNative", [this](const std::string& t) {
      texts.push_back(t);
      threads.push_back(std::this_thread::get_id());
    });
  }
  std::vector<std::string> texts;
  std::vector<std::thread::id> threads;
};

// Messages are addressed by object name and queued until the next frame, even after both senders
// have finished. The two threads may queue in either order, so only the count is checked. A
// message to a name that no object has is logged.
TEST_F(Routines, MessagesFromOtherThreadsArriveOnTheMainThreadNextFrame) {
  auto* r = GameObject::create("FocusAndroidBridge")->addComponent<Receiver>();
  std::thread t1([] { sendMessage("FocusAndroidBridge", "OnNative", "one"); });
  std::thread t2([] { sendMessage("FocusAndroidBridge", "OnNative", "two"); });
  t1.join();
  t2.join();
  sendMessage("Nobody", "OnNative", "lost");
  EXPECT_TRUE(r->texts.empty());
  frames(1);
  ASSERT_EQ(r->texts.size(), 2u);
  for (auto id : r->threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(logs->contains("Nobody.OnNative"));
}

}  // namespace
}  // namespace qm::test
