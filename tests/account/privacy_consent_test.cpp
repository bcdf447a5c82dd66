// The Android copy of the privacy consent: what is written where, and the safe answers when the
// preferences cannot be reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "account/android_privacy_consent.h"
#include "engine/log.h"
#include "platform/fake/fake_platform.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

// Checks the Android copy of the consent flag by driving AndroidPrivacyConsent against the fake
// platform, then looking at the fake's preference store, its recorded calls and the log. Both
// functions under test are static, so the state a test works with sits in the fake. The
// parameterised suite runs one body for several Java calls that can throw, each case naming the
// log lines it expects from reading and from writing. In the failures tried here a read answers
// false with a warning, and a write is dropped with a warning.
class PrivacyConsentNative : public PlayerDataTest {
 protected:
  // The stored flag, or none when the key is absent.
  std::optional<platform::SharedPreferences::Value> stored() {
    // Looks into the fake's file directly and not through the class under test, so a flag written
    // under a wrong file or key shows up as absent.
    auto values = fake->sharedPreferenceValues("FocusPrivacy");
    auto it = values.find("privacy_accepted");
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::string> warnings() const {
    // Keeps the order of the log, which the tests depend on when they expect the read's warning
    // before the write's.
    std::vector<std::string> out;
    for (const auto& r : logs->records())
      if (r.level == log::Level::Warning) out.push_back(r.text);
    return out;
  }
};

TEST_F(PrivacyConsentNative, WritesTheBooleanThroughThePrivatePreferencesAndApplies) {
  // The call list below is compared whole, so anything recorded before this point has to go first.
  fake->clearCalls();
  AndroidPrivacyConsent::SetAcceptedOnNative(true);
  ASSERT_TRUE(stored().has_value());
  EXPECT_EQ(*stored(), platform::SharedPreferences::Value(true)) << "a Java boolean, not an int or a text";
  // The 0 is Android's MODE_PRIVATE. Order and number count too: a commit() in place of apply(),
  // or one call more, fails here.
  EXPECT_EQ(fake->calls(), (std::vector<std::string>{"Activity.getSharedPreferences(FocusPrivacy, 0)",
                                                     "SharedPreferences.edit()",
                                                     "Editor.putBoolean(privacy_accepted, true)", "Editor.apply()"}));
  EXPECT_TRUE(warnings().empty());

  AndroidPrivacyConsent::SetAcceptedOnNative(false);
  // Taking consent back stores an explicit false; the key stays in the file.
  EXPECT_EQ(*stored(), platform::SharedPreferences::Value(false));
}

TEST_F(PrivacyConsentNative, ReadsTheStoredFlagAndAnAbsentKeyAsFalse) {
  EXPECT_FALSE(AndroidPrivacyConsent::IsAcceptedOnNative()) << "nothing stored yet";
  // The false passed along is the default that turns an absent key into "not accepted".
  EXPECT_EQ(fake->callsStartingWith("SharedPreferences.getBoolean"),
            std::vector<std::string>{"SharedPreferences.getBoolean(privacy_accepted, false)"});

  fake->seedSharedPreference("FocusPrivacy", "privacy_accepted", true);
  EXPECT_TRUE(AndroidPrivacyConsent::IsAcceptedOnNative());
  fake->seedSharedPreference("FocusPrivacy", "privacy_accepted", false);
  EXPECT_FALSE(AndroidPrivacyConsent::IsAcceptedOnNative());

  // The flag lives in its own file: the same key elsewhere means nothing.
  fake->seedSharedPreference("FocusOther", "privacy_accepted", true);
  EXPECT_FALSE(AndroidPrivacyConsent::IsAcceptedOnNative());
  // An absent key is an ordinary state, so unlike a failed read it logs nothing.
  EXPECT_TRUE(warnings().empty());
}

TEST_F(PrivacyConsentNative, WithoutAnActivityReadingIsFalseAndWritingIsSkipped) {
  fake->setHasActivity(false);
  EXPECT_FALSE(AndroidPrivacyConsent::IsAcceptedOnNative());
  AndroidPrivacyConsent::SetAcceptedOnNative(true);
  EXPECT_EQ(warnings(), (std::vector<std::string>{"[Privacy] 读取原生同意状态失败: no current activity",
                                                  "[Privacy] 写入原生同意状态失败: no current activity"}));

  // Bringing the activity back would give a write that had only been put off its chance to land.
  fake->setHasActivity(true);
  EXPECT_FALSE(stored().has_value()) << "the write without an activity must not have landed later";
}

// One Java call to break, with the whole warning expected from each direction. Reading and writing
// both open the preferences, so that case carries two lines; the others lie on one path only and
// carry one.
struct JavaFailure {
  const char* method;
  const char* readWarning;   // empty: reading does not reach that call
  const char* writeWarning;  // empty: writing does not reach that call
};

class PrivacyConsentJavaFailure : public PrivacyConsentNative, public ::testing::WithParamInterface<JavaFailure> {};

TEST_P(PrivacyConsentJavaFailure, IsLoggedWithTheJavaMessageAndAnsweredSafely) {
  // Starts from true while the test writes false, so a write that got through and one that failed
  // leave different values.
  fake->seedSharedPreference("FocusPrivacy", "privacy_accepted", true);
  fake->throwOn(GetParam().method, "boom", "java.lang.SecurityException");

  const bool read = AndroidPrivacyConsent::IsAcceptedOnNative();
  AndroidPrivacyConsent::SetAcceptedOnNative(false);

  std::vector<std::string> expected;
  // Tests the first character, which is zero for an empty text, so a direction that does not reach
  // the broken call adds no line.
  if (*GetParam().readWarning) expected.push_back(GetParam().readWarning);
  if (*GetParam().writeWarning) expected.push_back(GetParam().writeWarning);
  EXPECT_EQ(warnings(), expected);
  // The stored flag is true, so reading gives true unless its own path is broken. With
  // SharedPreferences.edit broken the read gives true and the flag stays true; with getBoolean
  // broken the read gives false and the write still stores false.
  EXPECT_EQ(read, !*GetParam().readWarning) << "a failed read gives false";
  // A failure before apply leaves the stored value as it was.
  EXPECT_EQ(*stored(), platform::SharedPreferences::Value(!*GetParam().writeWarning ? false : true));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PrivacyConsentJavaFailure,
    ::testing::Values(JavaFailure{"Activity.getSharedPreferences", "[Privacy] 读取原生同意状态失败: boom",
                                  "[Privacy] 写入原生同意状态失败: boom"},
                      JavaFailure{"SharedPreferences.getBoolean", "[Privacy] 读取原生同意状态失败: boom", ""},
                      JavaFailure{"SharedPreferences.edit", "", "[Privacy] 写入原生同意状态失败: boom"},
                      JavaFailure{"Editor.putBoolean", "", "[Privacy] 写入原生同意状态失败: boom"}),
    [](const auto& test) {
      std::string name = test.param.method;
      // GoogleTest allows only letters, digits and underscores in these names, so
      // "Editor.putBoolean" becomes "Editor_putBoolean".
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

TEST_F(PrivacyConsentNative, AFlagOfAnotherTypeReadsAsNotAccepted) {
  // A text under the key, even one spelling "true", must not count as consent.
  fake->seedSharedPreference("FocusPrivacy", "privacy_accepted", std::string("true"));
  EXPECT_FALSE(AndroidPrivacyConsent::IsAcceptedOnNative());
  ASSERT_EQ(warnings().size(), 1u);
  // Only the start is compared, since the rest is the message of the type error. rfind with
  // position 0 matches at the very beginning or not at all.
  EXPECT_EQ(warnings()[0].rfind("[Privacy] 读取原生同意状态失败: ", 0), 0u) << warnings()[0];
}

}  // namespace
}  // namespace qm::test
