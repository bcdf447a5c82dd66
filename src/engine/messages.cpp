/*
 * Holds scene messages in one mutex-guarded queue, which any thread may fill and takeMessages
 * empties in one go, in the order sent.
 */
#include "engine/messages.h"

#include <mutex>
#include <utility>

#include "engine/main_thread_wake.h"

namespace qm {
namespace {
std::mutex& queueMutex() {
  static std::mutex m;
  return m;
}
std::vector<SceneMessage>& queue() {
  static std::vector<SceneMessage> q;
  return q;
}
}  // namespace

void sendMessage(std::string objectName, std::string method, std::string text) {
  {
    std::lock_guard lock(queueMutex());
    queue().push_back({std::move(objectName), std::move(method), std::move(text)});
  }
  // Called with the queue unlocked, so the woken thread need not wait for this one.
  wakeMainThread();
}

std::vector<SceneMessage> takeMessages() {
  std::lock_guard lock(queueMutex());
  return std::exchange(queue(), {});
}

void clearMessages() {
  std::lock_guard lock(queueMutex());
  queue().clear();
}

}  // namespace qm
