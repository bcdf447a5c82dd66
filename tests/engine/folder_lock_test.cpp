/*
 * Checks how two locks on the same folder exclude each other and how a lock that cannot be taken
 * reports it. Each case works in its own temporary folder.
 */
#include "engine/folder_lock.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

using Mode = FolderLock::Mode;
using State = FolderLock::State;

TEST(FolderLock, OneWriterOrManyReadersPerFolder) {
  struct Case {
    Mode first, second;
    State secondState;
  };
  // flock locks of two opens conflict even within one process, as between two processes.
  const Case cases[] = {
      {Mode::Exclusive, Mode::Exclusive, State::Busy},
      {Mode::Exclusive, Mode::Shared, State::Busy},
      {Mode::Shared, Mode::Exclusive, State::Busy},
      {Mode::Shared, Mode::Shared, State::Held},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    // Held in an optional so that reset can end this lock while the second is still alive.
    std::optional<FolderLock> first(std::in_place, dir.path(), c.first);
    ASSERT_EQ(first->state(), State::Held) << first->error();
    FolderLock second(dir.path(), c.second);
    EXPECT_EQ(second.state(), c.secondState);
    first.reset();
    // A third, exclusive attempt shows who still holds the folder: a second reader keeps it Busy,
    // while a second lock that was refused leaves it free.
    EXPECT_EQ(FolderLock(dir.path(), Mode::Exclusive).state(), c.secondState == State::Held ? State::Busy : State::Held)
        << "the first lock ends with its owner";
  }
}

TEST(FolderLock, AFolderThatCannotHoldTheLockSaysWhy) {
  TempFolder dir;
  FolderLock lock(dir / "missing", Mode::Exclusive);
  EXPECT_EQ(lock.state(), State::Unavailable);
  EXPECT_NE(lock.error().find("quillmere.lock"), std::string::npos) << lock.error();
}

}  // namespace
}  // namespace qm::test
