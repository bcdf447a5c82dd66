#pragma once
// A fresh app data folder for each test, the shipped tables, a virtual clock on local time and the
// recording Android fake (en-US device, en-US cultures). `restart()` forgets every manager, as a new run
// of the app does, so the next GetInstance() reads what the last run saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/base_manager.h"
#include "core/player_data_mgr.h"
#include "engine/app_paths.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "support/engine_fixture.h"

namespace qm::test {

class PlayerDataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = std::filesystem::temp_directory_path() /
           ("qm-player-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    setAppPaths({root, QUILLMERE_STAGED_ASSETS});
    fake = std::make_shared<platform::FakePlatform>();
    platform::install(fake);
    clockPtr->setLocal(2026, 1, 7, 10, 30, 0);  // a Wednesday
  }
  void TearDown() override {
    platform::install(nullptr);
    EngineTest::TearDown();
    setAppPaths({});
    std::filesystem::remove_all(root);
  }

  PlayerDataMgr& mgr() { return PlayerDataMgr::GetInstance(); }
  // A new run of the app: every manager is created again and reads from disk.
  PlayerDataMgr& restart() {
    ResetManagersForTests();
    return PlayerDataMgr::GetInstance();
  }
  std::filesystem::path dataFile(const std::string& relative) const { return root / relative; }
  // Whether a line of exactly this level and text was logged.
  bool hasLine(log::Level level, const std::string& text) const {
    for (const auto& r : logs->records()) {
      if (r.level == level && r.text == text) return true;
    }
    return false;
  }

  std::filesystem::path root;
  std::shared_ptr<platform::FakePlatform> fake;
};

// A manager past its first start, its start-up log lines cleared.
class LoadedPlayerDataTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    mgr().InitData();
    logs->clear();
  }
};

}  // namespace qm::test
