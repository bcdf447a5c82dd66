// Desktop notifications over a D-Bus session of the test's own: the Notify call a stand-in service
// records, and one log note (nothing else) when there is no bus, no service on it, or no answer in time.
#include "platform/desktop/desktop_notifications.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/log.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/notification_service_standin.h"
#include "platform/test_temp_folder.h"

namespace qm::platform {
namespace {

using ::testing::HasSubstr;

// Builds a lookup that owns a copy of its variables, since a notifier or host keeps it longer than
// the call. It tells an unset name (nullopt) from one set to an empty text, which the address
// cases below depend on.
EnvironmentLookup environment(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

// A variable with text in it is returned as it stands, even when the user's socket exists too.
// Otherwise the address is built from XDG_RUNTIME_DIR plus "/bus", but only if the socket check
// agrees. The path is escaped because a comma separates the keys of a D-Bus address: "/tmp/a b,c"
// becomes "/tmp/a%20b%2cc/bus".
TEST(SessionBusAddress, FromTheVariableElseTheUsersSocketNeverAutolaunched) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> vars;
    bool socketThere;
    std::optional<std::string> address;
  } cases[] = {
      {"the variable", {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/x"}, {"XDG_RUNTIME_DIR", "/run/user/7"}}, true,
       "unix:path=/tmp/x"},
      {"the user's socket", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, true, "unix:path=/run/user/1000/bus"},
      {"an empty variable", {{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, true,
       "unix:path=/run/user/1000/bus"},
      {"an escaped path", {{"XDG_RUNTIME_DIR", "/tmp/a b,c"}}, true, "unix:path=/tmp/a%20b%2cc/bus"},
      {"no socket", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, false, std::nullopt},
      {"nothing set", {{"DISPLAY", ":99"}}, true, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::filesystem::path> asked;
    // The check is passed in, so a case can claim or deny a socket at a path such as
    // /run/user/1000/bus whatever the machine running the test has there.
    auto isSocket = [&](const std::filesystem::path& p) {
      asked.push_back(p);
      return c.socketThere;
    };
    EXPECT_EQ(sessionBusAddress(environment(c.vars), isSocket), c.address) << c.what;
  }
}

class DesktopNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logs = std::make_shared<log::CaptureSink>();
    log::addSink(logs);
  }
  // The sink is registered outside the fixture, so it has to be taken out again or it would go on
  // collecting the lines of later tests.
  void TearDown() override { log::removeSink(logs); }

  // Sends one notification through a notifier of its own and waits for it to be handed over or given up.
  void send(EnvironmentLookup env, std::chrono::milliseconds timeout = std::chrono::seconds(5),
            DesktopNotification n = {"Quillmere", "Focus complete", "Carrot × 3 ready. Come back to collect them"}) {
    DesktopNotifier notifier(std::move(env), timeout);
    notifier.show(std::move(n));
    // Twenty seconds is longer than the notifier's own five-second default, so a silent service
    // ends by the notifier's timeout and not by this wait. A failed ASSERT leaves only this
    // helper; the calling test carries on with its own checks.
    ASSERT_TRUE(notifier.waitUntilIdle(std::chrono::seconds(20)));
  }
  std::size_t notes() const { return logs->count("[Notification] "); }

  std::shared_ptr<log::CaptureSink> logs;
};

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper function it
// would leave the helper and let the test body run on without a bus.
#define REQUIRE_BUS(bus)                                                         \
  if ((bus).address().empty()) GTEST_SKIP() << "dbus-daemon is not installed (tools/setup.sh installs it)"

TEST_F(DesktopNotifierTest, TheSessionsServiceGetsOneNotifyWithTheAppsTexts) {
  test::PrivateSessionBus bus;
  REQUIRE_BUS(bus);
  test::NotificationServiceStandin service(bus.address(), true);
  ASSERT_TRUE(service.ready());
  send(environment({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}));
  const auto calls = service.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].appName, "Quillmere");
  EXPECT_EQ(calls[0].summary, "Focus complete");
  EXPECT_EQ(calls[0].body, "Carrot × 3 ready. Come back to collect them");
  EXPECT_EQ(calls[0].replacesId, 0u);
  EXPECT_EQ(calls[0].icon, "");
  EXPECT_EQ(calls[0].actions, 0u);
  EXPECT_EQ(calls[0].expireTimeout, -1) << "the service's own default";
  EXPECT_EQ(notes(), 1u);
  // The id is the one the service answered with, so this line also shows that the reply was read.
  EXPECT_TRUE(logs->contains("[Notification] shown (id 42): Focus complete | Carrot × 3 ready."));
}

// The four cases fail at different steps: the bus has no such service, no variable leads to an
// address, the runtime folder holds no socket, and an address is given but nothing listens there.
// All of them must end in one Info note, since a desktop without notifications is no fault of the
// app.
TEST_F(DesktopNotifierTest, WithoutAServiceOrABusOneNoteIsLoggedAndNothingElse) {
  test::PrivateSessionBus bus;
  REQUIRE_BUS(bus);
  // One empty folder serves two cases. As XDG_RUNTIME_DIR it yields no address at all; named
  // outright in DBUS_SESSION_BUS_ADDRESS it yields an address that fails only on connecting.
  test::TempFolder empty;
  struct Case {
    const char* what;
    EnvironmentLookup env;
    const char* note;
  } cases[] = {
      {"a bus without the service", environment({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}),
       "not shown: org.freedesktop.DBus.Error.ServiceUnknown"},
      {"no bus named", environment({{"DISPLAY", ":99"}}), "not shown: no session bus"},
      {"a runtime folder without a bus", environment({{"XDG_RUNTIME_DIR", empty.path().string()}}),
       "not shown: no session bus"},
      {"a bus that is gone", environment({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (empty / "bus").string()}}),
       "not shown: cannot reach the session bus"},
  };
  for (const auto& c : cases) {
    // The sink is shared by all cases, so without clearing it the second case would already count
    // two notes.
    logs->clear();
    send(c.env);
    EXPECT_EQ(notes(), 1u) << c.what;
    EXPECT_EQ(logs->count(log::Level::Info, c.note), 1u) << c.what;
    EXPECT_EQ(logs->count(log::Level::Warning, ""), 0u) << c.what;
    EXPECT_EQ(logs->count(log::Level::Error, ""), 0u) << c.what;
  }
}

TEST_F(DesktopNotifierTest, AServiceThatNeverAnswersIsGivenUpAfterTheTimeout) {
  test::PrivateSessionBus bus;
  REQUIRE_BUS(bus);
  test::NotificationServiceStandin hung(bus.address(), false);
  ASSERT_TRUE(hung.ready());
  send(environment({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}), std::chrono::milliseconds(200));
  // The service did record the call, so what ran out was the wait for its answer, not the sending.
  EXPECT_EQ(hung.calls().size(), 1u);
  EXPECT_EQ(notes(), 1u);
  EXPECT_EQ(logs->count(log::Level::Info, "not shown: org.freedesktop.DBus.Error.NoReply"), 1u);
}

// The bytes 0xff and 0xfe occur in no valid UTF-8 text, and D-Bus strings have to be UTF-8. The
// service stays without a call, which shows that the text is checked before sending.
TEST_F(DesktopNotifierTest, TextThatIsNotUtf8IsRefusedBeforeItReachesTheBus) {
  test::PrivateSessionBus bus;
  REQUIRE_BUS(bus);
  test::NotificationServiceStandin service(bus.address(), true);
  ASSERT_TRUE(service.ready());
  send(environment({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}), std::chrono::seconds(5),
       {"Quillmere", "Focus complete", "Carrot \xff\xfe"});
  EXPECT_TRUE(service.calls().empty());
  EXPECT_EQ(logs->count(log::Level::Info, "not shown: the text is not UTF-8"), 1u);
}

// Goes through the Platform interface instead of a notifier, to show that the host takes the bus
// address from its settings' lookup and passes multi-byte text on unchanged.
TEST_F(DesktopNotifierTest, TheDesktopHostSendsThroughTheSessionOfItsEnvironment) {
  test::PrivateSessionBus bus;
  REQUIRE_BUS(bus);
  test::NotificationServiceStandin service(bus.address(), true);
  ASSERT_TRUE(service.ready());
  test::TempFolder data;
  DesktopSettings settings;
  settings.dataDir = data.path();
  settings.getenv = environment({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}, {"LANG", "en_US.UTF-8"}});
  {
    DesktopPlatform host(settings);
    Platform& platform = host;
    platform.showDesktopNotification({"Quillmere", "专注完成", "胡萝卜 × 3 已备好，回来领取吧"});
    // Sending does not finish within the show call, so the wait has to come before the host is
    // destroyed and the recorded calls are read.
    ASSERT_TRUE(host.waitForNotifications(std::chrono::seconds(20)));
  }
  ASSERT_EQ(service.calls().size(), 1u);
  EXPECT_EQ(service.calls()[0].summary, "专注完成");
  EXPECT_EQ(service.calls()[0].body, "胡萝卜 × 3 已备好，回来领取吧");
}

}  // namespace
}  // namespace qm::platform
