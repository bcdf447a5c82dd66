#pragma once
// Resumable routines: C++20 coroutines run on a scene object's component and resumed by the frame loop.
//
//   Routine Blink() { while (true) { co_await waitSeconds(0.5); toggle(); } }
//   startRoutine(Blink());
//
// A routine may only await the waits below and other routines, in two ways:
//   co_await child();    a nested call: the child runs on the same object as part of this routine. Stopping
//                        this routine (or losing its object) stops the child, and the child's children, too.
//                        An exception the child lets out is thrown again at this co_await.
//   co_await handle;     waits for a routine that someone else started and owns. Stopping the waiter leaves
//                        that routine running (others may wait for it too); the waiter resumes once it ends,
//                        however it ends, and its failure stays its own (it is logged).
// Do not capture locals by reference in a
// lambda that returns a Routine: the lambda object is gone when the routine first resumes; pass what it
// needs as parameters instead, they live in the routine's frame.
// Keep temporaries with destructors out of co_await expressions (g++ 12 may destroy them twice): the waits
// below are built so that what such a temporary holds has been moved out before it is destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace qm {

class Component;
struct RoutineState;

struct Wait {
  enum class Kind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Condition, Routine };
  Kind kind = Kind::None;
  double until = 0;                      // game or real time to resume at
  std::function<bool()> condition;       // resume once it is true
  std::shared_ptr<RoutineState> other;   // resume once that routine has ended
  std::coroutine_handle<> nested;        // a routine to start first, then wait for
};

struct NextFrame {};
struct EndOfFrame {};
struct GameSeconds { double seconds; };
struct RealSeconds { double seconds; };
struct Until { std::function<bool()> condition; };

inline NextFrame nextFrame() { return {}; }
inline EndOfFrame endOfFrame() { return {}; }
// Game time: stretched by the game speed, stopped while it is 0.
inline GameSeconds waitSeconds(double s) { return {s}; }
// Real time: unaffected by the game speed.
inline RealSeconds waitRealSeconds(double s) { return {s}; }
// g++ 12 destroys a lambda temporary written inside a co_await expression twice. Moving from it here leaves
// only an emptied closure to be destroyed again; still, prefer a named condition for lambdas that capture.
template <class F>
Until waitUntil(F&& condition) {
  return {std::function<bool()>(std::forward<F>(condition))};
}

class RoutineHandle;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Wait pending;  // what the routine waits for when it suspends
    std::exception_ptr error;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Suspend {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(NextFrame);
    Suspend await_transform(EndOfFrame);
    Suspend await_transform(GameSeconds);
    Suspend await_transform(RealSeconds);
    Suspend await_transform(Until);
    Suspend await_transform(const RoutineHandle&);

    // Resumes the awaiting routine with the nested one's failure, when it failed.
    struct NestedSuspend : Suspend {
      promise_type* promise;
      void await_resume() const {
        if (auto e = std::exchange(promise->nestedError, nullptr)) std::rethrow_exception(e);
      }
    };
    NestedSuspend await_transform(Routine&& nested);  // runs it on the same object and waits for its end
    std::exception_ptr nestedError;                    // what the awaited nested routine let out
  };

  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

// Shared view of a started routine; outlives it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool valid() const { return state_ != nullptr; }
  bool done() const;
  void stop() const;
  const std::shared_ptr<RoutineState>& state() const { return state_; }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

struct RoutineState {
  std::coroutine_handle<Routine::promise_type> handle;
  std::weak_ptr<Component> owner;
  const Component* ownerRaw = nullptr;
  Wait wait;
  int64_t waitFrame = 0;       // frame in which the wait began
  bool waitInEndPhase = false; // began during the end-of-frame pass
  bool running = false;         // it, or a nested routine it awaits, is in a step
  bool finished = false;
  bool stopRequested = false;
  std::vector<std::shared_ptr<RoutineState>> waiters;  // routines waiting for this one
  std::shared_ptr<RoutineState> child;                 // the nested routine this one awaits
  std::weak_ptr<RoutineState> parent;                  // the routine that awaits this one as a nested call
};

struct TimeState;

// Holds every running routine; the engine drives it.
class RoutineRunner {
 public:
  ~RoutineRunner();
  RoutineHandle start(Component* owner, Routine routine);
  void stop(const std::shared_ptr<RoutineState>& s);
  void stopOwnedBy(const Component* owner);
  // Stops every routine whose object is no longer active or alive.
  void stopInactive();
  void resumeAfterUpdate(const TimeState& t, double realNow);
  void resumeEndOfFrame(const TimeState& t);
  void compact();
  size_t running() const;
  void clear();
  // How many steps routines have taken so far; a frame that added to it did work.
  uint64_t resumeCount() const { return resumes_; }
  // Real seconds from `realNow` until the first waiting routine is due: 0 for one that waits for the next
  // frame, the end of a frame or a condition (looked at every frame); a game-time wait at the game speed,
  // never while the game stands still; infinity when nothing waits for time.
  double secondsUntilDue(const TimeState& t, double realNow) const;

 private:
  void resume(const std::shared_ptr<RoutineState>& s);
  void afterStep(const std::shared_ptr<RoutineState>& s);
  // `cut`: stopped, or its object went, before it ended by itself.
  void finish(const std::shared_ptr<RoutineState>& s, bool cut);
  void startNested(const std::shared_ptr<RoutineState>& s);
  void markRunning(const std::shared_ptr<RoutineState>& s, bool running);
  bool ownerUsable(const RoutineState& s) const;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  bool inEndPhase_ = false;
  uint64_t resumes_ = 0;
};

}  // namespace qm
