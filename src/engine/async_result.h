#pragma once
// The answer of a call that completes later, possibly on another thread: pending, then exactly one of a
// value, an error or a cancellation. The main thread polls done() once per frame and reads the outcome;
// whoever does the work completes it from any thread. Copies share one state; the first completion wins.
//
// then() chains work that must run on the polling thread (the main thread): the continuation runs inside
// the first done() of the chained result that finds the source complete, never on the completing thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/main_thread_wake.h"

namespace qm {

struct AsyncError {
  std::string type;     // what kind of failure, e.g. "TapTapLoginException"; may be empty
  std::string message;  // may be empty

  // "type: message", or whichever of the two is set.
  std::string fullText() const {
    if (type.empty()) return message;
    if (message.empty()) return type;
    return type + ": " + message;
  }
};

enum class AsyncStatus { Pending, Succeeded, Failed, Cancelled };

template <class T>
class AsyncResult {
 public:
  // A new pending result.
  AsyncResult() : state_(std::make_shared<State>()) {}

  static AsyncResult succeeded(T value) {
    AsyncResult r;
    r.resolve(std::move(value));
    return r;
  }
  static AsyncResult failed(AsyncError error) {
    AsyncResult r;
    r.fail(std::move(error));
    return r;
  }
  static AsyncResult cancelledResult() {
    AsyncResult r;
    r.cancel();
    return r;
  }

  // --- Completing (any thread). False when the result was already complete.
  bool resolve(T value) { return complete(AsyncStatus::Succeeded, std::move(value), {}); }
  bool fail(AsyncError error) { return complete(AsyncStatus::Failed, std::nullopt, std::move(error)); }
  bool cancel() { return complete(AsyncStatus::Cancelled, std::nullopt, {}); }

  // --- Polling (the main thread)
  bool done() const { return status() != AsyncStatus::Pending; }
  AsyncStatus status() const {
    pollUpstream();
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  bool isSucceeded() const { return status() == AsyncStatus::Succeeded; }
  bool isFailed() const { return status() == AsyncStatus::Failed; }
  bool isCancelled() const { return status() == AsyncStatus::Cancelled; }
  // The value once succeeded; none before or otherwise.
  std::optional<T> value() const {
    pollUpstream();
    std::lock_guard lock(state_->mutex);
    return state_->value;
  }
  // The error once failed; an empty one otherwise.
  AsyncError error() const {
    pollUpstream();
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  // The same outcome, seen by the polling thread only once `ready()` also holds there: an answer that has
  // arrived but is not yet due stays pending. `ready` is asked on each poll until both hold.
  AsyncResult heldUntil(std::function<bool()> ready) const {
    AsyncResult target;
    target.setUpstream([source = *this, ready = std::move(ready)](AsyncResult& self) {
      if (!source.done() || !ready()) return;
      std::unique_lock lock(source.state_->mutex);
      auto status = source.state_->status;
      auto value = source.state_->value;
      auto error = source.state_->error;
      lock.unlock();
      self.complete(status, std::move(value), std::move(error));
    });
    return target;
  }

  // A result completed by `continuation(source, target)`, which runs once, on the thread that polls the
  // returned result, as soon as that poll finds this one complete.
  template <class U>
  AsyncResult<U> then(std::function<void(const AsyncResult<T>& source, AsyncResult<U>& target)> continuation) const {
    AsyncResult<U> target;
    target.setUpstream([source = *this, continuation = std::move(continuation), ran = false](AsyncResult<U>& self) mutable {
      if (ran || !source.done()) return;
      ran = true;
      continuation(source, self);
    });
    return target;
  }

 private:
  template <class>
  friend class AsyncResult;

  struct State {
    mutable std::mutex mutex;
    AsyncStatus status = AsyncStatus::Pending;
    std::optional<T> value;
    AsyncError error;
    // Set by then(): drives the source before this result is read. Main thread only.
    std::function<void(AsyncResult&)> upstream;
    bool inUpstream = false;
  };

  explicit AsyncResult(std::shared_ptr<State> state) : state_(std::move(state)) {}

  void setUpstream(std::function<void(AsyncResult&)> upstream) { state_->upstream = std::move(upstream); }

  void pollUpstream() const {
    if (!state_->upstream || state_->inUpstream) return;
    state_->inUpstream = true;
    AsyncResult self(state_);
    state_->upstream(self);
    state_->inUpstream = false;
    if (self.completeNoPoll()) state_->upstream = nullptr;  // drops the source
  }

  bool completeNoPoll() const {
    std::lock_guard lock(state_->mutex);
    return state_->status != AsyncStatus::Pending;
  }

  bool complete(AsyncStatus status, std::optional<T> value, AsyncError error) {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != AsyncStatus::Pending) return false;
      state_->status = status;
      state_->value = std::move(value);
      state_->error = std::move(error);
    }
    wakeMainThread();  // the poller may be asleep
    return true;
  }

  std::shared_ptr<State> state_;
};

}  // namespace qm
