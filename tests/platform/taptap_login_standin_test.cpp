// The desktop stand-in of TapTap's login SDK: what start accepts, its own login dialogue, and the
// account it remembers on the device across runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/taptap_login_dialog.h"
#include "platform/desktop/taptap_login_standin.h"
#include "platform/test_temp_folder.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

using platform::TapTapAccount;
using platform::TapTapAccountResult;
using platform::TapTapLoginDialog;
using platform::TapTapLoginOptions;
using platform::TapTapLoginStandin;

TapTapLoginOptions goodOptions() {
  TapTapLoginOptions o;
  o.clientId = "demo0standin0login";
  o.clientToken = "demo0standin0token0not0for0release000000";
  return o;
}

class TapTapLoginStandinTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    standin = startedStandin();
  }
  void TearDown() override {
    standin.reset();
    EngineTest::TearDown();
  }

  std::shared_ptr<TapTapLoginStandin> startedStandin(TapTapLoginStandin::AnswerDelays delays = {0.25, 0.25}) {
    auto s = TapTapLoginStandin::create(folder.path(), delays);
    s->start(goodOptions());
    return s;
  }
  // Polls once per frame, as the app does, until the stand-in's thread has answered.
  void awaitDone(const TapTapAccountResult& r) {
    ASSERT_TRUE(framesUntil([&] { return r.done(); }, std::chrono::seconds(10)));
  }
  std::optional<TapTapAccount> remembered(TapTapLoginStandin& s) {
    auto current = s.currentAccount();
    awaitDone(current);
    EXPECT_TRUE(current.isSucceeded()) << current.error().fullText();
    return current.value().value_or(std::nullopt);
  }
  TapTapLoginDialog& dialog() {
    auto* d = standin->currentDialog();
    if (!d) throw std::runtime_error("no login dialogue");
    return *d;
  }

  TempFolder folder;
  std::shared_ptr<TapTapLoginStandin> standin;
};

TEST_F(TapTapLoginStandinTest, StartRefusesMissingCredentialsAndTheOverseasRegion) {
  auto s = TapTapLoginStandin::create(folder.path());
  for (auto change : {+[](TapTapLoginOptions& o) { o.clientId.clear(); },
                      +[](TapTapLoginOptions& o) { o.clientToken.clear(); },
                      +[](TapTapLoginOptions& o) { o.region = platform::TapTapRegion::Overseas; }}) {
    auto o = goodOptions();
    change(o);
    EXPECT_THROW(s->start(o), platform::TapTapLoginException);
  }
  EXPECT_FALSE(s->started());
  // Nothing answers before a start.
  EXPECT_TRUE(s->currentAccount().isFailed());
  EXPECT_TRUE(s->loginWithScopes({"public_profile"}).isFailed());
  EXPECT_THROW(s->logout(), platform::TapTapLoginException);
  s->start(goodOptions());
  EXPECT_TRUE(s->started());
  // The token is a secret: the log only tells its length.
  for (const auto& r : logs->records()) EXPECT_EQ(r.text.find(goodOptions().clientToken), std::string::npos);
}

TEST_F(TapTapLoginStandinTest, LoggingInRemembersTheAccountAcrossARestart) {
  EXPECT_EQ(remembered(*standin), std::nullopt);
  auto login = standin->loginWithScopes({"public_profile"});
  frames(1);
  GameObject* panel = GameObject::find("LoginPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(&dialog().gameObject(), panel);
  dialog().nameField()->setText("  Mira  ");
  dialog().loginButton()->onClick();
  frames(1);
  EXPECT_FALSE(login.done());  // the answer comes later, from the stand-in's thread
  EXPECT_EQ(GameObject::find("LoginPanel"), nullptr);
  awaitDone(login);
  ASSERT_TRUE(login.isSucceeded());
  const auto account = *login.value();
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->name, "Mira");
  EXPECT_EQ(*account, TapTapLoginStandin::accountForName("Mira"));
  EXPECT_NE(account->openId, account->unionId);

  standin.reset();  // a new run of the app
  standin = startedStandin();
  EXPECT_EQ(remembered(*standin), account);

  standin->logout();
  EXPECT_EQ(remembered(*standin), std::nullopt);
}

// A returning player's start waits for this answer: the account on the device is there at once.
TEST_F(TapTapLoginStandinTest, TheRememberedAccountIsAnsweredAtOnce) {
  const auto mira = TapTapLoginStandin::accountForName("Mira");
  standin = startedStandin(TapTapLoginStandin::AnswerDelays{});
  for (bool kept : {true, false}) {
    SCOPED_TRACE(kept);
    if (kept) {
      std::ofstream(standin->accountFile())
          << nlohmann::json{{"unionId", mira.unionId}, {"openId", mira.openId}, {"name", mira.name}}.dump();
    } else {
      std::filesystem::remove(standin->accountFile());
    }
    auto current = standin->currentAccount();
    ASSERT_TRUE(current.isSucceeded());
    EXPECT_EQ(current.value().value_or(std::nullopt), kept ? std::optional(mira) : std::nullopt);
  }
}

// The platform, and with it the stand-in, is made before the session chooses its clock: a delay runs on
// the clock of the session that asks (the one made first stands still here), and virtual time brings the
// answer without real time passing.
TEST_F(TapTapLoginStandinTest, ADelayedAnswerComesAfterItsDelayOnTheSessionsClock) {
  auto platformsClock = std::make_shared<VirtualClock>();
  setClock(platformsClock);
  standin = startedStandin({0.25, 0.25});
  setClock(clockPtr);
  std::ofstream(standin->accountFile()) << R"({"unionId": "u", "openId": "o", "name": "n"})";

  const std::map<std::string, std::function<TapTapAccountResult()>> asks = {
      {"currentAccount", [&] { return standin->currentAccount(); }},
      {"login", [&] {
         auto login = standin->loginWithScopes({"public_profile"});
         frames(1);
         dialog().loginButton()->onClick();  // the delay counts from here
         return login;
       }}};
  for (const auto& [name, ask] : asks) {
    SCOPED_TRACE(name);
    auto answer = ask();
    runFor(0.2);
    EXPECT_FALSE(answer.done()) << "answered before its delay";
    runFor(0.1);
    ASSERT_TRUE(framesUntil([&] { return answer.done(); }, std::chrono::seconds(10), 0));
    EXPECT_TRUE(answer.isSucceeded());
  }
}

TEST_F(TapTapLoginStandinTest, CancellingOrLosingTheDialogueCancelsTheLogin) {
  auto cancelled = standin->loginWithScopes({"public_profile"});
  frames(1);
  dialog().cancelButton()->onClick();
  awaitDone(cancelled);
  EXPECT_TRUE(cancelled.isCancelled());

  auto lost = standin->loginWithScopes({"public_profile"});
  frames(1);
  destroy(GameObject::find("LoginPanel"));
  awaitDone(lost);
  EXPECT_TRUE(lost.isCancelled());
  EXPECT_EQ(GameObject::find(TapTapLoginDialog::kCanvasName), nullptr);
  EXPECT_EQ(remembered(*standin), std::nullopt);
}

TEST_F(TapTapLoginStandinTest, OneDialogueAtATimeAndOnlyThePublicProfile) {
  EXPECT_TRUE(standin->loginWithScopes({"user_friends"}).isFailed());
  auto first = standin->loginWithScopes({"public_profile"});
  frames(1);
  EXPECT_TRUE(standin->loginWithScopes({"public_profile"}).isFailed());
  EXPECT_FALSE(first.done());
}

TEST_F(TapTapLoginStandinTest, ADamagedAccountFileCountsAsNoAccount) {
  const char* damaged[] = {"{\"unionId\": \"u\", ", "[1, 2]", R"({"unionId": "", "openId": "o", "name": "n"})"};
  for (const char* content : damaged) {
    SCOPED_TRACE(content);
    std::ofstream(standin->accountFile()) << content;
    logs->clear();
    EXPECT_EQ(remembered(*standin), std::nullopt);
    bool warned = false;
    for (const auto& r : logs->records()) warned |= r.level == log::Level::Warning && r.text.find("damaged") != std::string::npos;
    EXPECT_TRUE(warned);
  }
}

// The login went through but cannot be kept on the device: the failure says so, not that the credentials
// are wrong.
TEST_F(TapTapLoginStandinTest, ALoginThatCannotBeKeptFailsAsAStorageError) {
  std::filesystem::create_directories(standin->accountFile());  // as a full disk, the file cannot be written
  auto login = standin->loginWithScopes({"public_profile"});
  frames(1);
  dialog().loginButton()->onClick();
  awaitDone(login);
  ASSERT_TRUE(login.isFailed());
  EXPECT_EQ(login.error().type, platform::TapTapLoginSdk::kStorageErrorType);
  EXPECT_NE(login.error().message.find("Is a directory"), std::string::npos) << login.error().message;
}

TEST(TapTapLoginStandinHost, TheDesktopPlatformShipsTheStandin) {
  TempFolder folder;
  platform::DesktopSettings settings;
  settings.dataDir = folder.path();
  platform::DesktopPlatform host(settings);
  auto sdk = platform::findTapTapLoginSdk(host);
  ASSERT_NE(sdk, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TapTapLoginStandin>(sdk), nullptr);
  EXPECT_THROW(sdk->callStatic("login", {}), platform::JavaException);
}

}  // namespace
}  // namespace qm::test
