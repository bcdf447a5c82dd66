// Work that another thread leaves for the main thread wakes a frame loop asleep on an idle screen.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "engine/async_result.h"
#include "engine/main_thread_wake.h"
#include "engine/messages.h"

namespace qm::test {
namespace {

TEST(MainThreadWake, WorkPostedFromAnotherThreadWakesTheLoopUntilItStopsListening) {
  std::atomic<int> wakes = 0;
  setMainThreadWakeHook([&] { ++wakes; });
  AsyncResult<bool> answer;
  struct Case {
    const char* what;
    std::function<void()> post;
  };
  const Case cases[] = {
      {"a scene message", [] { sendMessage("FocusAndroidBridge", "OnFocusServiceFinished", ""); }},
      {"an asynchronous call's answer", [answer]() mutable { answer.resolve(true); }},
  };
  for (const auto& c : cases) {
    const int before = wakes;
    std::thread(c.post).join();
    EXPECT_EQ(wakes, before + 1) << c.what;
  }
  setMainThreadWakeHook({});
  std::thread([] { sendMessage("FocusAndroidBridge", "OnFocusServiceFinished", ""); }).join();
  EXPECT_EQ(wakes, 2) << "no loop listens any more";
  clearMessages();
}

}  // namespace
}  // namespace qm::test
