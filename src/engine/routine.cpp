/*
 * Drives coroutines from the frame loop. A co_await records a Wait in the promise and suspends;
 * once the step returns, the runner moves that Wait into the routine's state. Two passes per
 * frame, after the update and at the end of the frame, look through the list and resume what is
 * due, while a routine waiting for another is resumed when that one finishes. Finished states stay
 * in the list until compact(), so the passes walk it by index while steps add and end routines.
 */
#include "engine/routine.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace qm {

using Kind = Wait::Kind;

// The await_transform overloads only note the wait; afterStep() acts on it after the coroutine has
// suspended.
Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
  pending = Wait{Kind::NextFrame};
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(EndOfFrame) {
  pending = Wait{Kind::EndOfFrame};
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(GameSeconds w) {
  pending = Wait{Kind::GameSeconds};
  // The deadline is fixed when the wait starts: 0.5 s awaited at time 10 is due in the first later
  // frame whose time is at least 10.5.
  pending.until = Time::time() + w.seconds;
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(RealSeconds w) {
  pending = Wait{Kind::RealSeconds};
  pending.until = Time::realtimeSinceStartup() + w.seconds;
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(Until w) {
  pending = Wait{Kind::Condition};
  pending.condition = std::move(w.condition);
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(const RoutineHandle& h) {
  pending = Wait{Kind::Routine};
  pending.other = h.state();
  return {};
}
Routine::promise_type::NestedSuspend Routine::promise_type::await_transform(Routine&& nested) {
  pending = Wait{Kind::Routine};
  // Ownership of the nested frame passes from the Routine to the pending wait, until startNested()
  // takes it or afterStep() destroys it.
  pending.nested = nested.release();
  return {{}, this};
}

// An empty handle counts as done.
bool RoutineHandle::done() const { return !state_ || state_->finished; }

void RoutineHandle::stop() const {
  if (!state_ || state_->finished) return;
  if (auto* e = Engine::current()) e->routines().stop(state_);
}

RoutineRunner::~RoutineRunner() { clear(); }

bool RoutineRunner::ownerUsable(const RoutineState& s) const {
  auto owner = s.owner.lock();
  return owner && !owner->destroyed() && owner->gameObject().activeInHierarchy();
}

// Runs the first step before returning, so the routine may already be finished when the caller
// gets its handle. With an unusable owner no line of the body runs, since a Routine starts
// suspended; its frame is destroyed and the handle reports done.
RoutineHandle RoutineRunner::start(Component* owner, Routine routine) {
  auto s = std::make_shared<RoutineState>();
  s->handle = routine.release();
  if (!s->handle) {
    s->finished = true;
    return RoutineHandle{s};
  }
  s->handle.promise().state = s.get();
  s->ownerRaw = owner;
  if (owner) s->owner = owner->weak_from_this();
  if (!owner || !ownerUsable(*s)) {
    log::warning("[Routine] cannot start a routine on an inactive or destroyed object");
    finish(s, true);
    return RoutineHandle{s};
  }
  routines_.push_back(s);
  resume(s);
  return RoutineHandle{s};
}

void RoutineRunner::resume(const std::shared_ptr<RoutineState>& s) {
  if (s->finished) return;
  if (s->stopRequested || !ownerUsable(*s)) {
    finish(s, true);
    return;
  }
  // Cleared so that the wait just met cannot be taken for the one this step will set.
  s->wait = Wait{};
  ++resumes_;
  // A nested routine runs inside the frames of the routines that await it: those are running too, so that a
  // stop meanwhile keeps their frames until the step is over.
  markRunning(s, true);
  s->handle.resume();
  markRunning(s, false);
  afterStep(s);
  // An enclosing routine stopped during the step ends now, and all it awaits with it.
  for (auto p = s->parent.lock(); p; p = p->parent.lock()) {
    if (p->stopRequested && !p->finished) {
      finish(p, true);
      // One call is enough: finish() stops the routines nested below and, as a cut, passes the
      // stop on to the parents above.
      break;
    }
  }
}

// If A awaits B and B awaits C, a step of C marks all three. A stop of A from inside that step
// then only sets its flag, so A's locals, which C may refer to, survive the step.
void RoutineRunner::markRunning(const std::shared_ptr<RoutineState>& s, bool running) {
  s->running = running;
  for (auto p = s->parent.lock(); p; p = p->parent.lock()) p->running = running;
}

void RoutineRunner::afterStep(const std::shared_ptr<RoutineState>& s) {
  auto& promise = s->handle.promise();
  if (promise.error) {
    auto parent = s->parent.lock();
    if (parent && !parent->finished && parent->handle) {
      // Handed to the awaiting routine, which may handle it; only a failure nobody handles is reported.
      parent->handle.promise().nestedError = promise.error;
    } else {
      try {
        std::rethrow_exception(promise.error);
      } catch (const std::exception& e) {
        log::error(std::string("[Routine] a routine failed: ") + e.what());
      } catch (...) {
        log::error("[Routine] a routine failed");
      }
    }
    // Not a cut, even after a failure: a cut would stop the parent instead of letting it handle
    // the error.
    finish(s, false);
    return;
  }
  if (s->handle.done()) {
    finish(s, false);
    return;
  }
  if (s->stopRequested || !ownerUsable(*s)) {
    // A nested routine it was about to start has not run yet and belongs to nobody else.
    if (promise.pending.nested) promise.pending.nested.destroy();
    promise.pending = Wait{};
    finish(s, true);
    return;
  }
  s->wait = std::move(promise.pending);
  promise.pending = Wait{};
  // The passes compare this frame with the current one, so that a wait is not met in the frame it
  // began.
  s->waitFrame = Time::frameCount();
  s->waitInEndPhase = inEndPhase_;
  if (s->wait.kind == Kind::Routine) {
    if (s->wait.nested) {
      startNested(s);
      return;  // a child that ended at once has already resumed us
    }
    // The awaited routine has already ended, or the handle was empty: go on at once, without
    // losing a frame.
    if (!s->wait.other || s->wait.other->finished) {
      resume(s);
      return;
    }
    s->wait.other->waiters.push_back(s);
  }
}

void RoutineRunner::startNested(const std::shared_ptr<RoutineState>& s) {
  // Wait holds the handle without its promise type; the typed handle is needed to reach the
  // promise.
  auto h = std::coroutine_handle<Routine::promise_type>::from_address(s->wait.nested.address());
  s->wait.nested = {};
  auto child = std::make_shared<RoutineState>();
  child->handle = h;
  h.promise().state = child.get();
  child->owner = s->owner;
  child->ownerRaw = s->ownerRaw;
  child->parent = s;
  routines_.push_back(child);
  s->wait.other = child;
  s->child = child;
  // Registered before the child's first step, because a child that ends within it must find its
  // parent among the waiters.
  child->waiters.push_back(s);
  resume(child);
}

void RoutineRunner::finish(const std::shared_ptr<RoutineState>& s, bool cut) {
  if (s->finished) return;
  // Set first, because destroying the frame and stopping relatives can lead back here for the same
  // routine.
  s->finished = true;
  // A coroutine may only be destroyed while it is suspended.
  if (s->handle && !s->running) {
    s->handle.destroy();
    s->handle = {};
  }
  // A nested routine is part of its parent's body: it goes with it, and cut short it takes the parent along.
  if (auto child = std::exchange(s->child, nullptr)) stop(child);
  if (auto parent = s->parent.lock()) {
    if (parent->child == s) parent->child = nullptr;
    if (cut) stop(parent);
  }
  // No longer waiting for a routine that someone else owns.
  if (auto other = s->wait.other; other && !other->finished) std::erase(other->waiters, s);
  // Moved out first, since resumed waiters may change the lists. A waiter that has ended or now
  // waits for something else is skipped, as is a parent just stopped by the cut.
  auto waiters = std::move(s->waiters);
  for (auto& w : waiters) {
    if (!w->finished && w->wait.kind == Kind::Routine && w->wait.other == s) resume(w);
  }
}

void RoutineRunner::stop(const std::shared_ptr<RoutineState>& s) {
  if (!s || s->finished) return;
  // For a routine in a step, the flag is all that is set; resume() and afterStep() act on it once
  // the step is over.
  s->stopRequested = true;
  if (!s->running) finish(s, true);
  // A routine stopping itself is finished when it next suspends.
}

void RoutineRunner::stopOwnedBy(const Component* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    // The copy keeps the state alive, and the index stays valid, when a stop resumes a waiter that
    // starts new routines and so makes the vector grow.
    auto s = routines_[i];
    if (s->ownerRaw == owner) stop(s);
  }
}

void RoutineRunner::stopInactive() {
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (!s->finished && !ownerUsable(*s)) stop(s);
  }
}

void RoutineRunner::resumeAfterUpdate(const TimeState& t, double realNow) {
  inEndPhase_ = false;
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    // Waits begun in this frame are left for the next, so waitSeconds(0) still costs a frame, and
    // a routine started during this pass is not stepped twice.
    if (s->finished || s->running || s->waitFrame >= t.frameCount) continue;
    bool ready = false;
    switch (s->wait.kind) {
      case Kind::None:
      case Kind::NextFrame: ready = true; break;
      case Kind::GameSeconds: ready = t.time >= s->wait.until; break;
      case Kind::RealSeconds: ready = realNow >= s->wait.until; break;
      // An empty condition counts as met; calling an empty std::function would throw.
      case Kind::Condition: ready = !s->wait.condition || s->wait.condition(); break;
      case Kind::EndOfFrame:
      // Not due here: the end-of-frame pass handles the first, finish() of the awaited routine the
      // second.
      case Kind::Routine: break;
    }
    if (ready) resume(s);
  }
}

void RoutineRunner::resumeEndOfFrame(const TimeState& t) {
  inEndPhase_ = true;
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (s->finished || s->running || s->wait.kind != Kind::EndOfFrame) continue;
    // A wait begun earlier in this frame ends in this pass. One begun during the pass itself has
    // to wait for the next frame's, even if its routine was added behind the current index.
    if (s->waitInEndPhase && s->waitFrame >= t.frameCount) continue;
    resume(s);
  }
  inEndPhase_ = false;
}

double RoutineRunner::secondsUntilDue(const TimeState& t, double realNow) const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& s : routines_) {
    if (s->finished) continue;
    switch (s->wait.kind) {
      case Kind::None:
      case Kind::NextFrame:
      case Kind::EndOfFrame:
      case Kind::Condition: return 0;
      case Kind::GameSeconds:
        // Converts game time to real time: due at 12, now 10, at speed 2, gives 1 second.
        if (t.timeScale > 0) due = std::min(due, (s->wait.until - t.time) / t.timeScale);
        break;
      case Kind::RealSeconds: due = std::min(due, s->wait.until - realNow); break;
      case Kind::Routine: break;  // due when the awaited one ends, which has a wait of its own
    }
  }
  // An overdue wait gives a negative number, reported as 0.
  return std::max(0.0, due);
}

// Erasing shifts the indexes the passes rely on, so this belongs between passes, not inside a
// step.
void RoutineRunner::compact() {
  std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

// Counts routines that have not finished, including those merely waiting, unlike the `running`
// flag of a state.
size_t RoutineRunner::running() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->finished; }));
}

// Unlike finish(), this resumes no waiters: everything ends together. Dropping `waiters` and
// `child` also breaks the ownership cycle between a parent and its nested routine, which would
// keep both states alive.
void RoutineRunner::clear() {
  auto all = std::move(routines_);
  for (auto& s : all) {
    s->stopRequested = true;
    s->waiters.clear();
    s->child = nullptr;
    if (s->handle && !s->running) {
      s->handle.destroy();
      s->handle = {};
    }
    s->finished = true;
  }
}

}  // namespace qm
