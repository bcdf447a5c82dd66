#pragma once
// Counts how often the player record file was written, by watching its folder: every save of the
// player data rewrites "PlayerData.json" exactly once (first of the save set), so the count of its
// rewrites is the count of saves, without any hook in the code under test.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "support/player_data_fixture.h"

namespace qm::test {

class RecordWrites {
 public:
  explicit RecordWrites(const std::filesystem::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
      ADD_FAILURE() << "cannot watch " << folder << ": " << std::strerror(errno);
    }
  }
  ~RecordWrites() {
    if (fd_ >= 0) ::close(fd_);
  }
  RecordWrites(const RecordWrites&) = delete;
  RecordWrites& operator=(const RecordWrites&) = delete;

  // The rewrites of the record since the last call. A write into a temporary file renamed over the
  // record counts once (the rename), as does a write in place (its close).
  int take() {
    int writes = 0;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (std::size_t at = 0; at < static_cast<std::size_t>(n);) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string_view(event->name) == "PlayerData.json") ++writes;
        if (event->mask & IN_Q_OVERFLOW) ADD_FAILURE() << "file events were lost";
        at += sizeof(inotify_event) + event->len;
      }
    }
    return writes;
  }

 private:
  int fd_;
};

// A manager past its first start, with the record's rewrites (its saves) counted from here on.
class CountedSavesTest : public LoadedPlayerDataTest {
 protected:
  void SetUp() override {
    LoadedPlayerDataTest::SetUp();
    writes.emplace(root);
  }
  void TearDown() override {
    writes.reset();
    LoadedPlayerDataTest::TearDown();
  }

  std::optional<RecordWrites> writes;
};

}  // namespace qm::test
