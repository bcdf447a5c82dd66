// What the player is told about saves: a failing save as a toast, at most once a minute; damaged data as
// one popup once the first screen is up; all of it in the player's language.
#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/save_notices.h"
#include "engine/object.h"
#include "engine/ui/text.h"
#include "ui/popup_confirm_panel.h"
#include "ui/save_notice_display.h"
#include "ui/save_notice_texts.h"
#include "ui/toast_manager.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Pending notices sit behind free functions, outside the engine objects a test creates, so they
// are cleared on both sides of each test and cannot carry over into the next.
class SaveNoticeDisplayTest : public AppUiTest {
 protected:
  void SetUp() override {
    AppUiTest::SetUp();
    // Comes after the base set-up, so that anything reported while the record loads is dropped
    // too.
    ClearPendingSaveNotices();
  }
  void TearDown() override {
    ClearPendingSaveNotices();
    AppUiTest::TearDown();
  }
  // Not part of SetUp, because one test has to report notices before the display exists.
  void startPresenter() { GameObject::create("SaveNotices")->addComponent<SaveNoticeDisplay>(); }
  std::optional<Toast> toast() { return ToastManager::GetInstance().showing(); }
  PopupConfirmPanel* popup() { return ui().GetPanel<PopupConfirmPanel>(PopupConfirmPanel::kPanelName); }
};

TEST_F(SaveNoticeDisplayTest, AFailingSaveIsToastedOnceThenAtMostOnceAMinute) {
  startPresenter();
  // A folder where the record belongs: its save fails every time, as on a full disk.
  std::filesystem::remove(dataFile("PlayerData.json"));
  // The file has to go first, since create_directories does not replace one. Writing to a path
  // that is a directory then fails with "Is a directory", the reason the toast must carry.
  std::filesystem::create_directories(dataFile("PlayerData.json"));
  struct Step {
    double wait;  // seconds after the previous failure
    bool toasted;
  };
  // The second failure falls within the minute and stays silent; the third comes 10 + 51 = 61 s
  // after the first toast and is shown. The step at 10 s also needs the first toast to have left
  // the screen by then.
  const Step steps[] = {{0, true}, {10, false}, {51, true}};  // failures at 0 s, 10 s and 61 s
  for (const Step& step : steps) {
    SCOPED_TRACE(step.wait);
    runFor(step.wait);
    // Changing the coins sets off a save, and the two frames give the failure time to reach the
    // display.
    mgr().AddCoin(1);
    frames(2);
    // An ASSERT, because the message is read through the optional below when a toast is expected.
    ASSERT_EQ(toast().has_value(), step.toasted);
    EXPECT_EQ(ToastManager::GetInstance().waiting(), 0u) << "one toast, not one per failed file";
    if (step.toasted) EXPECT_THAT(toast()->message, HasSubstr("Is a directory"));
  }
}

TEST_F(SaveNoticeDisplayTest, NoticesFromBeforeItStartedAreShownWhenItStarts) {
  // Two kinds with two outlets: the failed save becomes a toast straight away, the file set aside
  // becomes a popup later.
  ReportSaveNotice({SaveNotice::Kind::SaveFailed, "Data/mBackpack.bytes", "No space left on device", {}});
  ReportSaveNotice({SaveNotice::Kind::SetAside, "Data/FocusDatas.bytes", "bad", root / "Data/FocusDatas.bytes.x"});
  startPresenter();
  frames(2);
  ASSERT_TRUE(toast().has_value());
  EXPECT_THAT(toast()->message, HasSubstr("No space left on device"));
  // The list is empty although the damaged-data popup has not been shown yet, so from here on the
  // display itself holds that notice.
  EXPECT_TRUE(TakePendingSaveNotices().empty());

  // The damaged data waits for the first screen, then comes once.
  runFor(2);
  EXPECT_EQ(popup(), nullptr);
  // Any type will do for the panel here; what counts is that a first screen is open.
  ui().ShowPanel<BasePanel>("HomePanel", E_UI_Layer::Mid);
  ASSERT_TRUE(framesUntil([&] { return popup() != nullptr; }));
  frames(3);
  EXPECT_THAT(popup()->GetControl<Text>("TMP_Info")->text(), HasSubstr((root / "Data/FocusDatas.bytes.x").string()));
  ui().HidePanel(PopupConfirmPanel::kPanelName);
  // With the screen still open and the popup hidden, two more seconds would bring a repeat if the
  // notice were not used up.
  runFor(2);
  EXPECT_EQ(popup(), nullptr);
}

// The texts as the shipped translation table gives them.
class SaveNoticeTextsTest : public LoadedPlayerDataTest {};

// Built on the player-data fixture and not on AppUiTest, whose set-up empties the translation
// tables these texts come from.
TEST_F(SaveNoticeTextsTest, AreInThePlayersLanguageWithTheirPartsTranslated) {
  const SaveNotice failed{SaveNotice::Kind::SaveFailed, "Data/mBackpack.bytes", "No space left on device", {}};
  // The reason "bad" appears in none of the expected texts; for a file set aside the player is
  // told where the copy is.
  const SaveNotice aside{SaveNotice::Kind::SetAside, "Data/FocusDatas.bytes", "bad",
                         std::filesystem::path("/d/Data/FocusDatas.bytes.damaged-1")};
  const SaveNotice refused{SaveNotice::Kind::SavesRefused, "PlayerData.json", "Permission denied", {}};
  struct Case {
    const char* language;
    const char* failedTitle;
    const char* failedMessage;
    const char* startMessage;
  };
  const Case cases[] = {
      {"English", "Progress not saved", "Could not save the backpack: the disk is full. The next change will try again.",
       "Could not read the focus records, so it starts afresh. A copy of the old file is kept at: "
       "/d/Data/FocusDatas.bytes.damaged-1\n\n"
       "Could not read your player record (coins, gems, level and settings): the data folder may not be written "
       "to. The file is left as it is, and this data is not saved while the app runs."},
      {"简体中文", "进度未能保存", "背包未能保存：存储空间已满。下次更改时会再试。",
       "专注记录无法读取，已重新开始。旧文件的副本在：/d/Data/FocusDatas.bytes.damaged-1\n\n"
       "玩家记录（金币、晶石、等级与设置）无法读取：没有写入数据文件夹的权限。文件保持原样，这部分数据在本次运行中不会保存。"},
      {"繁體中文", "進度未能儲存", "背包未能儲存：儲存空間已滿。下次變更時會再試。",
       "專注記錄無法讀取，已重新開始。舊檔案的副本在：/d/Data/FocusDatas.bytes.damaged-1\n\n"
       "玩家記錄（金幣、晶石、等級與設定）無法讀取：沒有寫入資料夾的權限。檔案保持原樣，這部分資料在本次執行中不會儲存。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The texts are put together in the language set at the time of the call, so changing this
    // field is enough and the same notices serve all three rows.
    mgr().playerData.language = c.language;
    const SaveNoticeText failure = SaveFailedText(failed);
    EXPECT_EQ(failure.title, c.failedTitle);
    EXPECT_EQ(failure.message, c.failedMessage);
    // Several start notices become one message, in the order given and with an empty line between
    // them.
    EXPECT_EQ(StartNoticesText({aside, refused}).message, c.startMessage);
  }
}

TEST_F(SaveNoticeTextsTest, UnknownFilesAndReasonsAreShownAsTheyAre) {
  mgr().playerData.language = "English";
  // Neither the file name nor the reason has a translation, so both go into the sentence
  // unchanged, and no SaveData_ name may show up in their place.
  const SaveNoticeText text = SaveFailedText({SaveNotice::Kind::SaveFailed, "notes.txt", "Stale file handle", {}});
  EXPECT_EQ(text.message, "Could not save notes.txt: Stale file handle. The next change will try again.");
  EXPECT_THAT(text.message, Not(HasSubstr("SaveData_")));
}

}  // namespace
}  // namespace qm::test
