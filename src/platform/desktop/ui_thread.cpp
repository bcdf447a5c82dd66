#include "platform/desktop/ui_thread.h"

#include <pthread.h>

#include <exception>

#include "engine/log.h"

namespace qm::platform {

UiThread::UiThread() : thread_([this] { run(); }) {}

UiThread::~UiThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void UiThread::post(std::function<void()> task) {
  if (!task) return;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

bool UiThread::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

bool UiThread::waitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return tasks_.empty() && !running_; });
}

void UiThread::run() {
  pthread_setname_np(pthread_self(), "ui-thread");
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) break;  // stopping, and nothing left to run
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    running_ = true;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      // On a device this would end the app; here it is reported and the thread goes on.
      log::error(std::string("[UiThread] task failed: ") + e.what());
    } catch (...) {
      log::error("[UiThread] task failed");
    }
    task = nullptr;  // let go of what it captured before reporting idle
    lock.lock();
    running_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace qm::platform
