#pragma once
// A worker thread that stands in for Android's UI thread: tasks posted to it run there in order, and the
// poster never waits for them.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qm::platform {

class UiThread {
 public:
  UiThread();
  // Runs the tasks already posted, then stops.
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  void post(std::function<void()> task);
  // True on the UI thread itself.
  bool isCurrent() const;
  std::thread::id id() const { return thread_.get_id(); }
  // Waits until every task posted so far has run; false when `timeout` passed first.
  bool waitUntilIdle(std::chrono::milliseconds timeout);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool running_ = false;  // a task is executing
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qm::platform
