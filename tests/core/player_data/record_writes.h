#pragma once
// Counts the saves of the player data: every save covers "PlayerData.json" (the first file of the save
// set) once, whether or not its content changed and so was written, and the save layer counts the saves
// that covered each file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "core/save/save_store.h"
#include "support/player_data_fixture.h"

namespace qm::test {

class RecordWrites {
 public:
  explicit RecordWrites(const std::filesystem::path& folder) : file_(folder / "PlayerData.json"), seen_(saves()) {}

  // The saves since the last call.
  int take() {
    const int now = saves();
    if (now < seen_) seen_ = 0;  // a new run of the app counts afresh
    return now - std::exchange(seen_, now);
  }

 private:
  int saves() const { return SaveStore::GetInstance().savesOf(file_); }

  std::filesystem::path file_;
  int seen_;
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
