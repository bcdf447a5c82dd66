#pragma once
// A fresh engine on a virtual clock for each test, with the log captured.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "core/base_manager.h"
#include "core/save_notices.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/messages.h"
#include "engine/object.h"

namespace qm::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clockPtr = std::make_shared<VirtualClock>();
    setClock(clockPtr);
    clearMessages();
    logs = std::make_shared<log::CaptureSink>();
    log::addSink(logs);
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    engine.reset();
    ResetManagersForTests();
    ClearPendingSaveNotices();
    log::removeSink(logs);
    setClock(nullptr);
  }

  // Advances the clock by `dt` and runs one frame, `n` times.
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      clockPtr->advance(dt);
      engine->step();
    }
  }
  // Runs frames of `dt` until `seconds` of clock time have passed.
  void runFor(double seconds, double dt = 1.0 / 60.0) {
    int n = static_cast<int>(seconds / dt + 0.5);
    frames(n, dt);
  }

  // Runs frames until `done` holds, for work that finishes on another thread: gives up after `limit` of real
  // time. Returns whether it held. Each frame moves the clock by `dt`; a test that times what follows passes 0,
  // since how many frames the other thread takes depends on how busy the machine is.
  template <class Pred>
  bool framesUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(20), double dt = 1.0 / 60.0) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      frames(1, dt);
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  std::shared_ptr<VirtualClock> clockPtr;
  std::shared_ptr<log::CaptureSink> logs;
  std::unique_ptr<Engine> engine;
};

}  // namespace qm::test
