// The test binary's entry: every test starts on a fresh virtual clock at its default start, so no test reads
// the real date or time unless it builds a system clock itself; and with no save notice left waiting by an
// earlier test, nor the save layer's file operations one replaced.
#include <gtest/gtest.h>

#include <memory>

#include "core/save/save_file_ops.h"
#include "core/save_notices.h"
#include "engine/clock.h"

namespace {

class FreshVirtualClock : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    qm::setClock(nullptr);
    qm::ClearPendingSaveNotices();
    qm::setSaveFileOps(nullptr);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qm::setDefaultClock([] { return std::make_shared<qm::VirtualClock>(); });
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshVirtualClock);
  return RUN_ALL_TESTS();
}
