/*
 * Exercises the process-wide platform that application code reaches through current() and the
 * Java-style statics, using a fake in place of a device. The fixture captures the engine log and
 * uninstalls the platform after the test, so state doesn't carry over to the next one. The
 * remaining tests check Java values: which reads are allowed, which exception a wrong read raises,
 * and how values are printed in call records.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/log.h"
#include "platform/fake/fake_platform.h"

namespace qm::test {
namespace {

using namespace platform;

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { log::addSink(logs); }
  void TearDown() override {
    // Uninstalling here also covers a test that stopped early at a failed assertion and left its
    // fake installed.
    install(nullptr);
    log::removeSink(logs);
  }
  std::shared_ptr<log::CaptureSink> logs = std::make_shared<log::CaptureSink>();
};

TEST_F(PlatformTest, WithoutAHostThereIsNoActivityAndFrameworkCallsThrow) {
  // With nothing installed, current() still refers to a usable object: lookups answer null, while
  // calls that need the framework throw.
  install(nullptr);
  EXPECT_EQ(current().currentActivity(), nullptr);
  EXPECT_THROW(Build::VERSION::SDK_INT(), JavaException);
  EXPECT_THROW(Process::myPid(), JavaException);
  EXPECT_THROW(current().log().i("LocDiag", "x"), JavaException);
  EXPECT_EQ(current().findClass("com.larkwell.app.FocusServiceLauncher"), nullptr);
}

TEST_F(PlatformTest, InstalledPlatformIsWhatTheStaticsRead) {
  auto fake = std::make_shared<FakePlatform>();
  fake->setSdkInt(32);
  fake->setMyPid(777);
  install(fake);
  // Comparing addresses shows that current() hands out the very object that was installed, not a
  // copy.
  EXPECT_EQ(&current(), fake.get());
  EXPECT_EQ(currentShared(), fake);
  EXPECT_EQ(Build::VERSION::SDK_INT(), 32);
  EXPECT_EQ(Process::myPid(), 777);
  install(nullptr);
  // The local shared_ptr keeps the fake alive here, so its address can't have been reused by
  // another platform.
  EXPECT_NE(&current(), fake.get());
}

TEST_F(PlatformTest, VendorClassesAreFoundByJavaNameOrReportedMissing) {
  auto fake = std::make_shared<FakePlatform>();
  install(fake);
  auto launcher = FakeVendorClass::install(*fake, "com.larkwell.app.FocusServiceLauncher");
  EXPECT_EQ(current().findClass("com.larkwell.app.FocusServiceLauncher"), launcher);
  EXPECT_EQ(current().findClass("com.velmora.bridge.TapAdBridge"), nullptr);
  EXPECT_EQ(fake->vendorClasses().names(), std::vector<std::string>{"com.larkwell.app.FocusServiceLauncher"});

  // A try block is used because the exception's class, message and combined text are all checked.
  // The message is the bare class name, and fullText() puts the Java class and a colon in front of
  // it.
  try {
    callStatic("com.velmora.bridge.TapAdBridge", "getSdkVersion");
    FAIL() << "a missing class must throw";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.ClassNotFoundException");
    EXPECT_EQ(e.message(), "com.velmora.bridge.TapAdBridge");
    EXPECT_EQ(e.fullText(), "java.lang.ClassNotFoundException: com.velmora.bridge.TapAdBridge");
  }
  // No answer was set up for "park", so the installed class replies with a Java null. After the
  // removal below the same call throws.
  EXPECT_TRUE(isNull(callStatic("com.larkwell.app.FocusServiceLauncher", "park")));
  fake->vendorClasses().remove("com.larkwell.app.FocusServiceLauncher");
  EXPECT_THROW(callStatic("com.larkwell.app.FocusServiceLauncher", "park"), JavaException);
}

TEST_F(PlatformTest, MessagesFromTheJavaSideReachTheSinkFromAnyThread) {
  FakePlatform fake;
  // Guards the list because the sink may run on the sending thread.
  std::mutex m;
  std::vector<std::string> got;
  fake.setMessageSink([&](std::string obj, std::string method, std::string text) {
    std::lock_guard lock(m);
    got.push_back(obj + "." + method + ":" + text);
  });
  std::thread sdk([&] { EXPECT_TRUE(fake.sendMessage("VelmoraAdEventReceiver", "OnNativeEvent", "{}")); });
  // Joining before the second send fixes the order of the two messages and lets the list be read
  // without the lock.
  sdk.join();
  fake.sendMessage("FocusAndroidBridge", "OnFocusTimerCompletedFromNative", "");
  EXPECT_EQ(got, (std::vector<std::string>{"VelmoraAdEventReceiver.OnNativeEvent:{}",
                                           "FocusAndroidBridge.OnFocusTimerCompletedFromNative:"}));
}

TEST_F(PlatformTest, AMessageWithNoReceiverIsDroppedWithAWarning) {
  FakePlatform fake;
  fake.setMessageSink(nullptr);
  // The false result tells the sender that nobody took the message; the warning names object and
  // method joined by a dot.
  EXPECT_FALSE(fake.sendMessage("FocusAndroidBridge", "OnFocusTimerCompletedFromNative", "done"));
  EXPECT_EQ(logs->count(log::Level::Warning, "FocusAndroidBridge.OnFocusTimerCompletedFromNative"), 1u);
}

TEST(JavaValue, ReadingResultsChecksTheirJavaType) {
  EXPECT_TRUE(asBool(JavaValue(true)));
  EXPECT_EQ(asInt(JavaValue(5)), 5);
  // Widening works one way: an int reads as a long, but the int64_t 5 further down is refused by
  // asInt although its value would fit.
  EXPECT_EQ(asLong(JavaValue(5)), 5) << "an int widens to long";
  EXPECT_EQ(asLong(JavaValue(int64_t{1} << 40)), int64_t{1} << 40);
  EXPECT_DOUBLE_EQ(asDouble(JavaValue(0.5f)), 0.5);
  EXPECT_EQ(asString(JavaValue("text")), "text");
  // A null is a valid string result and becomes nullopt, whereas reading null as a bool throws, as
  // unboxing does in Java.
  EXPECT_EQ(asString(JavaValue{}), std::nullopt);

  // Returns the Java class of the exception, or a plain text when nothing was thrown, so a missing
  // exception shows up as a readable mismatch.
  auto javaClassOf = [](auto&& f) {
    try {
      f();
    } catch (const JavaException& e) {
      return e.javaClass();
    }
    return std::string("no exception");
  };
  EXPECT_EQ(javaClassOf([] { asBool(JavaValue{}); }), "java.lang.NullPointerException");
  EXPECT_EQ(javaClassOf([] { asInt(JavaValue("5")); }), "java.lang.ClassCastException");
  EXPECT_EQ(javaClassOf([] { asInt(JavaValue(int64_t{5})); }), "java.lang.ClassCastException");
  EXPECT_EQ(javaClassOf([] { asString(JavaValue(1)); }), "java.lang.ClassCastException");
}

TEST(JavaValue, DescriptionsForCallRecords) {
  JsonObject json;
  json.value["spaceId"] = 1001;
  // Strings are printed without quotes and JSON in compact form. Whole numbers of both widths look
  // alike, so a record doesn't show whether an argument was an int or a long.
  EXPECT_EQ(describe(JavaArgs{JavaValue{}, true, 128, int64_t{1767600000000}, 0.25f, 1.5, "/data/a.wav", json}),
            "null, true, 128, 1767600000000, 0.25, 1.5, /data/a.wav, {\"spaceId\":1001}");
  class Listener : public JavaProxy {
   public:
    Listener() : JavaProxy("com.velmora.bridge.TapAdBridge$LoadListener") {}
    JavaValue invoke(const std::string&, const JavaArgs&) override { return {}; }
  };
  // The proxy is described by the interface name given to its constructor, not by its C++ class.
  EXPECT_EQ(describe(JavaValue(std::shared_ptr<JavaProxy>(std::make_shared<Listener>()))),
            "proxy(com.velmora.bridge.TapAdBridge$LoadListener)");
}

}  // namespace
}  // namespace qm::test
