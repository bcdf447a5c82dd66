// The login service over the recording SDK fake: one start per run, the silent check, the interactive
// login and logout, with their log lines; and where the credentials come from.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "account/taptap_login_service.h"
#include "account/taptap_sdk_config.h"
#include "engine/object.h"
#include "platform/fake/fake_taptap_login_sdk.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

using platform::FakeTapTapAnswer;
using platform::TapTapAccount;

// Union id, open id and name, in that order; the log lines expected below show which value goes
// where.
const TapTapAccount kAccount{"union-1", "open-1", "Mira"};
// 18 and 40 characters, the same lengths as the shipped demo credentials checked at the end of the
// file.
constexpr const char* kClientId = "abcdefghij01234567";
constexpr const char* kClientToken = "0123456789abcdefghij0123456789ABCDEFGHIJ";

// Service tests with credentials of their own in the data folder. Nothing starts the SDK here: the
// service does so on first use, which lets a test change the credentials or make the start fail
// beforehand.
class TapTapLoginServiceTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    writeCredentials(kClientId, kClientToken);
    sdk = platform::FakeTapTapLoginSdk::install(*fake);
  }
  void TearDown() override {
    // The started flag, the cached account and the credentials are static state; without these
    // resets the next test would inherit them.
    TapTapLoginService::ResetForTests();
    TapTapSdkConfig::Reload();
    PlayerDataTest::TearDown();
  }

  // Pastes the values into the JSON without escaping, so they must not contain quotes or
  // backslashes. The stream is a temporary that closes at the end of its statement, so Reload()
  // finds the whole file.
  void writeCredentials(const std::string& id, const std::string& token) {
    std::ofstream(root / TapTapSdkConfig::SettingsFileName)
        << R"({"clientId": ")" << id << R"(", "clientToken": ")" << token << R"("})";
    TapTapSdkConfig::Reload();
  }
  // Finds a part of a line at any level, where hasLine() is also given the level.
  bool logged(const std::string& part) const {
    for (const auto& r : logs->records())
      if (r.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Polls as the main thread does, one frame at a time.
  template <class R>
  void awaitDone(const R& result) {
    ASSERT_TRUE(framesUntil([&] { return result.done(); }, std::chrono::seconds(5)));
  }
  // Fills the cache through a real silent login, which also starts the SDK. The fake keeps
  // answering with this account afterwards, so a test that wants another answer must set it after
  // this call.
  void cacheAnAccount() {
    sdk->setCurrentAccountAnswer(FakeTapTapAnswer::withAccount(kAccount));
    auto silent = TapTapLoginService::TrySilentLoginAsync();
    awaitDone(silent);
    ASSERT_TRUE(TapTapLoginService::CurrentAccount().has_value());
  }

  std::shared_ptr<platform::FakeTapTapLoginSdk> sdk;
};

TEST_F(TapTapLoginServiceTest, StartsTheSdkOnceWithTheConfiguredOptions) {
  TapTapLoginService::InitIfNeeded();
  // The second call must change nothing, which the count of one start proves.
  TapTapLoginService::InitIfNeeded();
  ASSERT_EQ(sdk->startCalls().size(), 1u);
  const auto options = sdk->startCalls()[0];
  EXPECT_EQ(options.clientId, kClientId);
  EXPECT_EQ(options.clientToken, kClientToken);
  EXPECT_EQ(options.region, platform::TapTapRegion::China);
  EXPECT_EQ(options.screenOrientation, 0);
#ifdef NDEBUG
  EXPECT_FALSE(options.enableLog);
#else
  EXPECT_TRUE(options.enableLog);
#endif
  EXPECT_TRUE(TapTapLoginService::IsInitialized());
  // The credentials never reach the log in the clear.
  EXPECT_FALSE(logged(kClientToken));
  EXPECT_FALSE(logged(kClientId));
}

TEST_F(TapTapLoginServiceTest, AFailedStartIsLoggedAndNotRetried) {
  sdk->failStartWith("invalid client token");
  TapTapLoginService::InitIfNeeded();
  TapTapLoginService::InitIfNeeded();
  // A failed start is remembered: the second call does not try again, so the count stays at one.
  EXPECT_EQ(sdk->startCalls().size(), 1u);
  EXPECT_FALSE(TapTapLoginService::IsInitialized());
  EXPECT_TRUE(hasLine(log::Level::Error, "[TapLogin] TapTap 登录 SDK 启动失败: invalid client token"));

  auto silent = TapTapLoginService::TrySilentLoginAsync();
  // Finished without a single frame: with no started SDK the check answers false at once and never
  // asks for the current account.
  ASSERT_TRUE(silent.done());
  EXPECT_EQ(silent.value(), false);
  EXPECT_EQ(sdk->currentAccountCalls(), 0);

  auto login = TapTapLoginService::LoginAsync();
  // The interactive login fails at once too, with a message naming the credentials, and does not
  // reach the SDK.
  ASSERT_TRUE(login.isFailed());
  EXPECT_NE(login.error().message.find("ClientId"), std::string::npos);
  EXPECT_TRUE(sdk->loginCalls().empty());
}

TEST_F(TapTapLoginServiceTest, WithoutCredentialsTheSdkIsNeverStarted) {
  // Only the id is missing; one empty value is enough to keep the SDK from being started, both
  // here and by the login below.
  writeCredentials("", kClientToken);
  TapTapLoginService::InitIfNeeded();
  EXPECT_TRUE(sdk->startCalls().empty());
  EXPECT_TRUE(logged("Client ID"));

  auto login = TapTapLoginService::LoginAsync();
  ASSERT_TRUE(login.isFailed());
  EXPECT_EQ(login.error().message,
            "未配置 Client ID。请到 TapTap 开发者中心 → 游戏服务 → 应用配置，复制与 Client Token 成对的 Client ID。");
  EXPECT_TRUE(sdk->startCalls().empty());
}

// One answer of the SDK with its outcome; `expected` stands both for the result and for whether an
// account is cached afterwards.
struct SilentCase {
  const char* label;
  FakeTapTapAnswer answer;
  bool expected;
  const char* line;  // a line that must be logged, or empty
};

TEST_F(TapTapLoginServiceTest, SilentLoginAnswersFromTheRememberedAccount) {
  const SilentCase cases[] = {
      {"account", FakeTapTapAnswer::withAccount(kAccount), true, "[TapLogin] 静默登录成功 openId=open-1"},
      {"none", FakeTapTapAnswer::none(), false, ""},
      {"error", FakeTapTapAnswer::error("token expired"), false, "[TapLogin] 获取本地登录态失败: token expired"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TapTapLoginService::ResetForTests();
    logs->clear();
    // Without an account in the cache beforehand, the check for an empty cache would pass even if
    // nothing had been cleared.
    if (!c.expected) cacheAnAccount();  // a failed check must forget what was cached
    sdk->setCurrentAccountAnswer(c.answer);
    auto silent = TapTapLoginService::TrySilentLoginAsync();
    awaitDone(silent);
    // An SDK error is not passed on as a failed result: the silent check succeeds with the value
    // false and the error appears only in the log.
    ASSERT_TRUE(silent.isSucceeded());
    EXPECT_EQ(*silent.value(), c.expected);
    EXPECT_EQ(TapTapLoginService::CurrentAccount().has_value(), c.expected);
    if (*c.line) EXPECT_TRUE(logged(c.line));
  }
}

TEST_F(TapTapLoginServiceTest, SilentLoginWaitsForTheSdkAndCachesOnThePollingThread) {
  // The held answer shows that running frames alone does not finish the check.
  sdk->setCurrentAccountAnswer(FakeTapTapAnswer::never());
  auto silent = TapTapLoginService::TrySilentLoginAsync();
  frames(3);
  EXPECT_FALSE(silent.done());
  EXPECT_FALSE(TapTapLoginService::CurrentAccount().has_value());

  // Answers the pending request by hand; the account is handed over here, but the service has not
  // been polled yet.
  sdk->currentAccountResults().back().resolve(kAccount);
  // Completing the SDK's answer alone does not touch the service's state; the next poll does.
  EXPECT_FALSE(TapTapLoginService::CurrentAccount().has_value());
  awaitDone(silent);
  EXPECT_EQ(silent.value(), true);
  EXPECT_EQ(TapTapLoginService::CurrentAccount(), kAccount);
}

TEST_F(TapTapLoginServiceTest, InteractiveLoginAsksForThePublicProfileAndCachesTheAccount) {
  sdk->setLoginAnswer(FakeTapTapAnswer::withAccount(kAccount));
  auto login = TapTapLoginService::LoginAsync();
  awaitDone(login);
  ASSERT_EQ(sdk->loginCalls().size(), 1u);
  EXPECT_EQ(sdk->loginCalls()[0], std::vector<std::string>{"public_profile"});
  ASSERT_TRUE(login.isSucceeded());
  // The result wraps an optional account, because a login can succeed without one; hence the
  // explicit optional in the comparison.
  EXPECT_EQ(*login.value(), std::optional<TapTapAccount>(kAccount));
  EXPECT_EQ(TapTapLoginService::CurrentAccount(), kAccount);
  EXPECT_TRUE(hasLine(log::Level::Info, "[TapLogin] 登录成功 unionId=union-1 name=Mira"));
  // The dialogue enlarger was started with it.
  EXPECT_NE(GameObject::find("TapTapLoginUiScaler"), nullptr);
}

TEST_F(TapTapLoginServiceTest, InteractiveLoginPassesCancellationsAndErrorsOn) {
  // Gives the later checks an account that a cancelled or failed login could wrongly remove.
  cacheAnAccount();
  sdk->setLoginAnswer(FakeTapTapAnswer::cancel());
  auto cancelled = TapTapLoginService::LoginAsync();
  awaitDone(cancelled);
  EXPECT_TRUE(cancelled.isCancelled());

  sdk->setLoginAnswer(FakeTapTapAnswer::error("network down"));
  auto failed = TapTapLoginService::LoginAsync();
  awaitDone(failed);
  ASSERT_TRUE(failed.isFailed());
  EXPECT_EQ(failed.error().message, "network down");
  // Neither touched the account of the earlier login.
  EXPECT_EQ(TapTapLoginService::CurrentAccount(), kAccount);

  // A login that succeeds without an account does replace the cached one, so the cache ends up
  // empty, unlike after a cancellation or an error.
  sdk->setLoginAnswer(FakeTapTapAnswer::none());
  auto empty = TapTapLoginService::LoginAsync();
  awaitDone(empty);
  ASSERT_TRUE(empty.isSucceeded());
  EXPECT_EQ(*empty.value(), std::nullopt);
  EXPECT_FALSE(TapTapLoginService::CurrentAccount().has_value());
}

TEST_F(TapTapLoginServiceTest, LogoutClearsTheAccountEvenWhenTheSdkFails) {
  // Caching an account also starts the SDK, and so the logout reaches it; the next test shows the
  // case without a start.
  cacheAnAccount();
  sdk->failLogoutWith("session gone");
  TapTapLoginService::Logout();
  EXPECT_EQ(sdk->logoutCalls(), 1);
  // The SDK's failure becomes a warning only; the logout still completes, with its usual line and
  // an empty cache.
  EXPECT_TRUE(hasLine(log::Level::Warning, "[TapLogin] 登出异常: session gone"));
  EXPECT_TRUE(hasLine(log::Level::Info, "[TapLogin] 已登出"));
  EXPECT_FALSE(TapTapLoginService::CurrentAccount().has_value());
}

TEST_F(TapTapLoginServiceTest, LogoutBeforeAStartDoesNotReachTheSdk) {
  TapTapLoginService::Logout();
  EXPECT_EQ(sdk->logoutCalls(), 0);
  EXPECT_TRUE(hasLine(log::Level::Info, "[TapLogin] 已登出"));
}

// --- Where the credentials come from

class TapTapSdkConfigTest : public PlayerDataTest {
 protected:
  // The service is not used in these tests, so only the configuration has to be reset.
  void TearDown() override {
    TapTapSdkConfig::Reload();
    PlayerDataTest::TearDown();
  }
};

TEST_F(TapTapSdkConfigTest, TheShippedDemoCredentialsApplyWithoutACopyInTheDataFolder) {
  TapTapSdkConfig::Reload();
  // Checks the lengths alone, so the demo values themselves are not repeated here.
  EXPECT_EQ(TapTapSdkConfig::ClientId().size(), 18u);
  EXPECT_EQ(TapTapSdkConfig::ClientToken().size(), 40u);
  EXPECT_TRUE(TapTapSdkConfig::HasCredentials());
  EXPECT_FALSE(TapTapSdkConfig::IsOverseas);
  EXPECT_EQ(TapTapSdkConfig::ScreenOrientationPortrait, 0);
}

TEST_F(TapTapSdkConfigTest, TheDataFolderCopyWinsAndADamagedOneMeansNoCredentials) {
  std::ofstream(root / "taptap.json") << R"({"clientId": "mine", "clientToken": "also-mine"})";
  TapTapSdkConfig::Reload();
  EXPECT_EQ(TapTapSdkConfig::ClientId(), "mine");
  EXPECT_EQ(TapTapSdkConfig::ClientToken(), "also-mine");

  // Cut off in the middle, so it does not parse. The shipped credentials must not step in, or
  // HasCredentials() would be true.
  std::ofstream(root / "taptap.json") << R"({"clientId": "mine", )";
  TapTapSdkConfig::Reload();
  EXPECT_FALSE(TapTapSdkConfig::HasCredentials());

  // Valid JSON, but the token is a number and counts as missing. The id is still read, and
  // HasCredentials() is false because it needs both.
  std::ofstream(root / "taptap.json") << R"({"clientId": "mine", "clientToken": 42})";
  TapTapSdkConfig::Reload();
  EXPECT_EQ(TapTapSdkConfig::ClientId(), "mine");
  EXPECT_FALSE(TapTapSdkConfig::HasCredentials());
}

}  // namespace
}  // namespace qm::test
