// The login screen from the shipped template over the recording SDK fake: one login per tap run, what the
// user is told for each outcome, and the hand-back to the start-up sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/register_login_components.h"
#include "account/taptap_login_panel.h"
#include "account/taptap_login_service.h"
#include "account/taptap_sdk_config.h"
#include "core/game_flow.h"
#include "engine/render/offscreen.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/text.h"
#include "platform/fake/fake_taptap_login_sdk.h"
#include "ui/popup_confirm_panel.h"
#include "support/recording_game_flow.h"
#include "ui/ui_fixture.h"

namespace qm::test {
namespace {

using platform::FakeTapTapAnswer;

// Screen tests that run the real panel and service against a fake SDK. The SDK configuration, the
// login service and the current game flow are reached through static calls, so their state
// outlives a test; both ends of the fixture therefore reset them.
class TapTapLoginPanelTest : public AppUiTest {
 protected:
  void SetUp() override {
    AppUiTest::SetUp();
    useStore(QUILLMERE_STAGED_ASSETS);
    registerLoginComponents();
    TapTapSdkConfig::Reload();
    TapTapLoginService::ResetForTests();
    sdk = platform::FakeTapTapLoginSdk::install(*fake);
    GameFlow::SetCurrent(&flow);
    // Gives the popup's title a translation, so a test can tell the translated title from the
    // hint, which stays as it is.
    addTranslation("提示", "Notice");
  }
  void TearDown() override {
    // The flow is a member of this fixture, so the global pointer has to be cleared before the
    // fixture is destroyed.
    GameFlow::SetCurrent(nullptr);
    TapTapLoginService::ResetForTests();
    TapTapSdkConfig::Reload();
    AppUiTest::TearDown();
  }

  // The panel may need several frames to appear, so this polls and then runs one more frame. A
  // failed EXPECT does not end the test: null is returned if the panel never came.
  TapTapLoginPanel* open() {
    ui().ShowPanel<TapTapLoginPanel>(TapTapLoginPanel::kPanelName, E_UI_Layer::System,
                                     [](TapTapLoginPanel* p) { p->InitInfo(); });
    EXPECT_TRUE(framesUntil([&] { return panel() != nullptr; }));
    frames(1);
    return panel();
  }
  TapTapLoginPanel* panel() { return ui().GetPanel<TapTapLoginPanel>(TapTapLoginPanel::kPanelName); }
  // Dereferences without a check, so it may only be used once open() has brought the panel up.
  Button& loginButton() { return *panel()->GetControl<Button>(TapTapLoginPanel::kLoginButton); }
  PopupConfirmPanel* popup() { return ui().GetPanel<PopupConfirmPanel>(PopupConfirmPanel::kPanelName); }
  // Taps the button and waits until the screen is idle again (or the login handed back).
  void tapAndSettle() {
    tap(loginButton().gameObject());
    // ASSERT leaves only this helper, not the calling test; after a timeout the test's own checks
    // still run.
    ASSERT_TRUE(framesUntil([&] { return !panel()->IsLoggingIn(); }, std::chrono::seconds(5)));
  }
  std::string shownHint() {
    EXPECT_TRUE(framesUntil([&] { return popup() != nullptr; }, std::chrono::seconds(5)));
    // A readable placeholder makes the caller's comparison fail with a clear text instead of
    // dereferencing null.
    if (!popup()) return "<no popup>";
    frames(2);
    return popup()->GetControl<Text>("TMP_Info")->text();
  }

  RecordingFlow flow;
  std::shared_ptr<platform::FakeTapTapLoginSdk> sdk;
};

// Success is silent towards the player: the start-up sequence is called exactly once and no popup
// opens.
TEST_F(TapTapLoginPanelTest, ASuccessfulLoginHandsBackToStartUp) {
  TapTapLoginPanel* p = open();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(loginButton().interactable());
  sdk->setLoginAnswer(FakeTapTapAnswer::withAccount({"u", "o", "Mira"}));
  tapAndSettle();
  EXPECT_EQ(flow.calls, std::vector<std::string>{"OnTapTapLoginSucceeded"});
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(TapTapLoginPanelTest, TappingTwiceQuicklyStartsOneLogin) {
  open();
  // An answer that never comes keeps the first login running, so each later tap meets a login in
  // progress.
  sdk->setLoginAnswer(FakeTapTapAnswer::never());
  tap(loginButton().gameObject());
  tap(loginButton().gameObject());
  frames(3);
  tap(loginButton().gameObject());
  frames(3);
  EXPECT_EQ(sdk->loginCalls().size(), 1u);
  EXPECT_TRUE(panel()->IsLoggingIn());
  EXPECT_FALSE(loginButton().interactable());
  // Even a click that gets past the disabled button (a script) is ignored while one runs.
  panel()->OnClick(TapTapLoginPanel::kLoginButton);
  frames(2);
  EXPECT_EQ(sdk->loginCalls().size(), 1u);

  // Ends the held login by hand. Index 0 is the only entry, as the count above proved, and the
  // button must come back to life afterwards.
  sdk->loginResults()[0].cancel();
  ASSERT_TRUE(framesUntil([&] { return !panel()->IsLoggingIn(); }, std::chrono::seconds(5)));
  EXPECT_TRUE(loginButton().interactable());
}

TEST_F(TapTapLoginPanelTest, CancellingShowsTheHintAndAllowsAnotherTry) {
  open();
  sdk->setLoginAnswer(FakeTapTapAnswer::cancel());
  tapAndSettle();
  EXPECT_EQ(shownHint(), "已取消登录");
  EXPECT_EQ(popup()->GetControl<Text>("TMP_Title")->text(), "Notice");
  // Cancelling is the player's choice, so it is logged as information, not as an error, and the
  // start-up sequence hears nothing.
  EXPECT_TRUE(hasLine(log::Level::Info, "[TapLogin] 用户取消登录"));
  EXPECT_TRUE(loginButton().interactable());
  EXPECT_TRUE(flow.calls.empty());

  ui().HidePanel(PopupConfirmPanel::kPanelName);
  frames(10);  // the popup is gone before the next tap
  sdk->setLoginAnswer(FakeTapTapAnswer::withAccount({"u", "o", "Mira"}));
  tapAndSettle();
  // Two calls in total: the cancelled one and the one that succeeded.
  EXPECT_EQ(sdk->loginCalls().size(), 2u);
  EXPECT_EQ(flow.calls, std::vector<std::string>{"OnTapTapLoginSucceeded"});
}

TEST_F(TapTapLoginPanelTest, ErrorsAreLoggedInFullAndShownByTheirMessage) {
  struct Case {
    FakeTapTapAnswer answer;
    std::string hint;
  };
  // The four ways to a hint: no account and no exception asks for a retry; a message naming
  // ClientId is shown unchanged; one naming a signature is replaced by the package and signature
  // hint; "timeout" matches no rule and gets the general hint.
  const std::vector<Case> cases = {
      {FakeTapTapAnswer::none(), "登录失败，请重试。"},
      {FakeTapTapAnswer::error("ClientId and token do not belong together"), "ClientId and token do not belong together"},
      {FakeTapTapAnswer::error("apk signature mismatch"), "登录失败：包名或签名与开发者中心不一致。"},
      {FakeTapTapAnswer::error("timeout"), "登录失败，请稍后重试。\n（若持续失败，请核对 Client ID / Token / 包名签名）"},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    // Old lines are dropped so that an error logged for an earlier case cannot satisfy this one.
    logs->clear();
    sdk->setLoginAnswer(c.answer);
    tapAndSettle();
    EXPECT_EQ(shownHint(), c.hint);
    // The case without an account carries no exception, so there is no error line to look for.
    if (c.answer.kind == FakeTapTapAnswer::Kind::Error) {
      EXPECT_TRUE(hasLine(log::Level::Error, "[TapLogin] 登录失败: TapTapLoginException: " + c.answer.message));
    }
    EXPECT_TRUE(loginButton().interactable());
    // The popup has to be gone before the next round, or shownHint() could read the previous
    // case's text.
    ui().HidePanel(PopupConfirmPanel::kPanelName);
    frames(10);
  }
  EXPECT_TRUE(flow.calls.empty());
}

// A login that could not be kept on the device blames the folder, in the player's language.
TEST_F(TapTapLoginPanelTest, ALoginThatCannotBeKeptNamesTheFolderNotTheCredentials) {
  addTranslation(TapTapLoginPanel::kLoginNotKeptHint, "Your login could not be saved in the data folder: {0}");
  addTranslation("No space left on device", "the disk is full");
  open();
  // The storage error type selects the folder hint. Of the whole message only the last part, "No
  // space left on device", reaches the player: it is translated to "the disk is full" and put in
  // place of {0}, while the path is left out.
  sdk->setLoginAnswer(FakeTapTapAnswer::error("cannot save the login state: cannot write '/d/.t.tmp': "
                                              "No space left on device",
                                              platform::TapTapLoginSdk::kStorageErrorType));
  tapAndSettle();
  EXPECT_EQ(shownHint(), "Your login could not be saved in the data folder: the disk is full");
  EXPECT_TRUE(loginButton().interactable());
}

TEST_F(TapTapLoginPanelTest, HintsAreShownUntranslated) {
  // A translation exists on purpose: the hint must still appear in its original wording, unlike
  // the storage hint above.
  addTranslation("已取消登录", "Login cancelled");
  open();
  sdk->setLoginAnswer(FakeTapTapAnswer::cancel());
  tapAndSettle();
  EXPECT_EQ(shownHint(), "已取消登录");
}

TEST_F(TapTapLoginPanelTest, WithoutCredentialsTheButtonExplainsWhatIsMissing) {
  // The temporary stream closes at the end of the statement, so the file is complete when Reload()
  // runs.
  std::ofstream(root / "taptap.json") << R"({"clientId": "", "clientToken": "x"})";
  TapTapSdkConfig::Reload();
  open();
  tapAndSettle();
  EXPECT_EQ(shownHint(),
            "未配置 Client ID。请到 TapTap 开发者中心 → 游戏服务 → 应用配置，复制与 Client Token 成对的 Client ID。");
  EXPECT_TRUE(sdk->loginCalls().empty());
}

TEST_F(TapTapLoginPanelTest, ASdkThatFailedToStartPointsAtTheCredentials) {
  sdk->failStartWith("bad credentials");
  open();
  tapAndSettle();
  // Only the two credential names are required, so the rest of the wording may change without
  // breaking the test.
  const std::string hint = shownHint();
  EXPECT_NE(hint.find("ClientId"), std::string::npos) << hint;
  EXPECT_NE(hint.find("ClientToken"), std::string::npos) << hint;
  EXPECT_TRUE(sdk->loginCalls().empty());
}

TEST_F(TapTapLoginPanelTest, DrawsForReview) {
  ASSERT_NE(open(), nullptr);
  drawForReview("taptap_login.png");
}

// Needs no fixture, because the hint is worked out from the message alone. Credential words are
// looked for before signature words, and anything else, the empty message included, gets the
// general hint.
TEST(TapTapLoginPanelHints, FollowTheWordsOfTheMessage) {
  const std::string generic = TapTapLoginPanel::kGenericHint;
  const std::string signature = TapTapLoginPanel::kSignatureHint;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"missing Client ID", "missing Client ID"},
      {"ClientId wrong", "ClientId wrong"},
      {"Client Token expired", "Client Token expired"},
      {"应用未配置", "应用未配置"},
      {"凭据不匹配", "凭据不匹配"},
      {"ClientId and signature", "ClientId and signature"},  // the first rule wins
      {"bad signature", signature},
      {"签名错误", signature},
      {"clientid lower case", generic},  // the words match exactly
      {"", generic},
  };
  for (const auto& [message, hint] : cases) EXPECT_EQ(TapTapLoginPanel::HintForLoginError(message), hint) << message;
}

}  // namespace
}  // namespace qm::test
