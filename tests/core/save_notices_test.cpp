// The save layer tells the presenter what the player must know: a save that failed, with the system's
// reason, and a damaged file moved aside, with where its copy lies.
#include "core/save_notices.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "core/player_data.h"
#include "core/records.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/utility.h"
#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using IntMap = DotNetDictionary<int32_t, int32_t>;
using FocusMap = DotNetDictionary<int64_t, FocusData>;

class RecordingPresenter final : public SaveNoticePresenter {
 public:
  void Show(const SaveNotice& notice) override { shown.push_back(notice); }
  std::vector<SaveNotice> shown;

 private:
  Registration registration_{*this};
};

class SaveNoticesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ClearPendingSaveNotices();
    root = fs::temp_directory_path() / ("qm-notices-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Data");
    setAppPaths({root, root / "no-assets"});
  }
  void TearDown() override {
    ClearPendingSaveNotices();
    EngineTest::TearDown();
    setAppPaths({});
    fs::remove_all(root);
  }
  fs::path root;
};

TEST_F(SaveNoticesTest, AFailedSaveIsReportedWithTheSystemsReason) {
  struct Case {
    const char* blocked;  // a folder stands where the file belongs, so its save fails
    std::function<Status()> save;
    const char* data;
  };
  const Case cases[] = {
      {"PlayerData.json", [] { return Utility::SaveData(E_DataType::Json, PlayerData{}, "PlayerData"); },
       "PlayerData.json"},
      {"Data/mBackpack.bytes", [] { return Utility::SaveData(E_DataType::Binary, IntMap{}, "mBackpack"); },
       "Data/mBackpack.bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    fs::create_directories(root / c.blocked);
    RecordingPresenter presenter;
    ASSERT_FALSE(c.save().ok());
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].kind, SaveNotice::Kind::SaveFailed);
    EXPECT_EQ(presenter.shown[0].data, c.data);
    EXPECT_EQ(presenter.shown[0].reason, "Is a directory");
  }
}

TEST_F(SaveNoticesTest, ADamagedFileMovedAsideIsReportedWithItsCopy) {
  ASSERT_TRUE(writeFileAtomic(root / "Data/FocusDatas.bytes", std::string("\x00\x01\x00\x00", 4)).ok());
  ASSERT_TRUE(writeFileAtomic(root / "PlayerData.json", "{\"coin\": 1").ok());
  EXPECT_FALSE(Utility::ReadData<FocusMap>(E_DataType::Binary, "FocusDatas").has_value());
  (void)Utility::ReadData<PlayerData>(E_DataType::Json, "PlayerData");

  // Reported before any presenter exists: the notices wait.
  const std::vector<SaveNotice> waiting = TakePendingSaveNotices();
  ASSERT_EQ(waiting.size(), 2u);
  const char* data[] = {"Data/FocusDatas.bytes", "PlayerData.json"};
  for (size_t i = 0; i < waiting.size(); ++i) {
    SCOPED_TRACE(data[i]);
    EXPECT_EQ(waiting[i].kind, SaveNotice::Kind::SetAside);
    EXPECT_EQ(waiting[i].data, data[i]);
    ASSERT_TRUE(waiting[i].copy.has_value());
    EXPECT_TRUE(fs::exists(*waiting[i].copy));
    EXPECT_THAT(waiting[i].copy->filename().string(), HasSubstr(".damaged-"));
  }
}

// A save that keeps failing before any screen can tell of it (every change saves) waits as one notice per
// file, the newest reason kept, instead of a queue that grows with every change.
TEST_F(SaveNoticesTest, RepeatedFailuresWaitingForAPresenterAreKeptOncePerFile) {
  for (int i = 0; i < 1000; ++i) {
    ReportSaveNotice({SaveNotice::Kind::SaveFailed, "PlayerData.json", "reason " + std::to_string(i), {}});
    ReportSaveNotice({SaveNotice::Kind::SaveFailed, "Data/mBackpack.bytes", "full", {}});
  }
  ReportSaveNotice({SaveNotice::Kind::SetAside, "Data/FocusDatas.bytes", "bad", fs::path("copy")});
  const std::vector<SaveNotice> waiting = TakePendingSaveNotices();
  ASSERT_EQ(waiting.size(), 3u);
  EXPECT_EQ(waiting[0].data, "PlayerData.json");
  EXPECT_EQ(waiting[0].reason, "reason 999");
  EXPECT_EQ(waiting[1].data, "Data/mBackpack.bytes");
  EXPECT_EQ(waiting[2].kind, SaveNotice::Kind::SetAside);
}

TEST(PlainFailureReason, IsTheSystemsWordsAtTheEnd) {
  EXPECT_EQ(PlainFailureReason("cannot replace '/d/it's here': No space left on device"), "No space left on device");
  EXPECT_EQ(PlainFailureReason("unknown error"), "unknown error");
  EXPECT_EQ(PlainFailureReason("cannot write 'x': "), "cannot write 'x': ");
}

}  // namespace
}  // namespace qm::test
