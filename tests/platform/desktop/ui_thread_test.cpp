/*
 * Checks a thread that runs posted tasks in posting order, goes on after one throws, and finishes
 * what was posted before its destructor returns.
 */
#include "platform/desktop/ui_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/log.h"

namespace qm::test {
namespace {

using namespace std::chrono_literals;

TEST(UiThread, RunsTasksInOrderOnItsOwnThread) {
  platform::UiThread ui;
  std::vector<int> order;
  std::atomic<bool> onUi{true};
  const auto poster = std::this_thread::get_id();
  for (int i = 0; i < 50; ++i) {
    ui.post([&, i] {
      // No lock is needed: the test reads the vector only after waitUntilIdle, when the tasks are
      // done.
      order.push_back(i);
      if (!ui.isCurrent() || std::this_thread::get_id() == poster) onUi = false;
    });
  }
  ASSERT_TRUE(ui.waitUntilIdle(10s));
  EXPECT_EQ(order.size(), 50u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_TRUE(onUi);
  EXPECT_FALSE(ui.isCurrent());
}

TEST(UiThread, AFailingTaskIsLoggedAndTheNextOneStillRuns) {
  auto logs = std::make_shared<log::CaptureSink>();
  log::addSink(logs);
  {
    // The inner scope ends the thread before the log sink is removed.
    platform::UiThread ui;
    bool ran = false;
    ui.post([] { throw std::runtime_error("window gone"); });
    ui.post([&] { ran = true; });
    ASSERT_TRUE(ui.waitUntilIdle(10s));
    EXPECT_TRUE(ran);
  }
  log::removeSink(logs);
  EXPECT_EQ(logs->count(log::Level::Error, "[UiThread] task failed: window gone"), 1u);
}

TEST(UiThread, StoppingRunsWhatWasAlreadyPosted) {
  std::atomic<int> ran{0};
  {
    platform::UiThread ui;
    for (int i = 0; i < 20; ++i) ui.post([&] { ++ran; });
  }
  // Nothing waits for idle here, so the count of 20 rests on the destructor alone.
  EXPECT_EQ(ran, 20);
}

}  // namespace
}  // namespace qm::test
