// Which culture the runtime uses: lookups by name, and the current cultures read once from the
// platform, mapped to the nearest culture with data, and forgotten by ResetManagersForTests.
#include "core/dotnet/culture_info.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base_manager.h"
#include "core/dotnet/date_format.h"
#include "engine/log.h"
#include "platform/fake/fake_platform.h"

namespace qm::test {
namespace {

using dotnet::CultureInfo;
using dotnet::DateTime;

TEST(DotnetCultureInfo, LooksUpCulturesByNameWithoutCase) {
  ASSERT_NE(CultureInfo::GetCultureInfo("zh-tw"), nullptr);
  EXPECT_EQ(CultureInfo::GetCultureInfo("zh-tw")->Name(), "zh-TW");
  EXPECT_EQ(CultureInfo::GetCultureInfo("EN-us")->Name(), "en-US");
  EXPECT_EQ(CultureInfo::GetCultureInfo(""), &CultureInfo::InvariantCulture());
  // A lookup by name does not fall back: a culture without data gives null. The mapping to a
  // nearest culture belongs to the current cultures tested below.
  EXPECT_EQ(CultureInfo::GetCultureInfo("fr-FR"), nullptr);
  EXPECT_EQ(CultureInfo::GetCultureInfo("zh_TW"), nullptr);  // the runtime does not take POSIX spellings
  EXPECT_EQ(CultureInfo::InvariantCulture().TwoLetterISOLanguageName(), "iv");
  EXPECT_EQ(CultureInfo::GetCultureInfo("zh-HK")->TwoLetterISOLanguageName(), "zh");
}

class DotnetCurrentCulture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops any culture an earlier test left cached, so the first read in the test goes to the
    // fake installed here.
    ResetManagersForTests();
    fake = std::make_shared<platform::FakePlatform>();
    platform::install(fake);
    logs = std::make_shared<log::CaptureSink>();
    log::addSink(logs);
  }
  void TearDown() override {
    // The cached cultures came from this test's fake and must not outlive it, or a later test
    // would see them.
    ResetManagersForTests();
    log::removeSink(logs);
    platform::install(nullptr);
  }

  std::shared_ptr<platform::FakePlatform> fake;
  std::shared_ptr<log::CaptureSink> logs;
};

TEST_F(DotnetCurrentCulture, NamesWithoutDataMapToTheirLanguagesMainCulture) {
  struct Case {
    const char* platformName;
    const char* culture;
  };
  // A name with data maps to itself, whatever its case and with "_" read as "-". A script tag
  // gives way to the region if that pair has data, so zh-Hant-TW becomes zh-TW. Otherwise Hant
  // falls to zh-HK, other Chinese names to zh-CN and English ones to en-US. Any other language
  // ends at the invariant culture, whose name is empty.
  const Case cases[] = {
      {"en-US", "en-US"},   {"en-GB", "en-GB"},      {"zh-CN", "zh-CN"},
      {"zh-TW", "zh-TW"},   {"zh-HK", "zh-HK"},      {"zh-MO", "zh-MO"},
      {"zh-SG", "zh-SG"},   {"zh-Hant-TW", "zh-TW"}, {"zh-Hant-HK", "zh-HK"},
      {"zh-Hant", "zh-HK"}, {"zh-Hant-CA", "zh-HK"}, {"zh-Hans-CN", "zh-CN"},
      {"zh-Hans", "zh-CN"}, {"zh-MY", "zh-CN"},      {"zh", "zh-CN"},
      {"zh_TW", "zh-TW"},   {"en-IN", "en-US"},      {"en", "en-US"},
      {"EN-gb", "en-GB"},   {"fr-FR", ""},           {"", ""},
      {"xx-YY", ""},
  };
  for (const Case& c : cases) {
    // The culture is read once and kept, so without a reset in each round every row would see the
    // first row's en-US.
    ResetManagersForTests();
    fake->setCultureName(c.platformName);
    EXPECT_EQ(CultureInfo::CurrentCulture().Name(), c.culture) << "platform culture " << c.platformName;
  }
}

TEST_F(DotnetCurrentCulture, IsReadOnceUntilTheManagersAreReset) {
  fake->setCultureName("zh-TW");
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "zh-TW");
  fake->setCultureName("en-GB");
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "zh-TW");
  // Two reads of the current culture, one call to the platform: the change to en-GB in between
  // goes unnoticed until the reset.
  EXPECT_EQ(fake->countCalls("Runtime.cultureName"), 1u);

  ResetManagersForTests();
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "en-GB");
  EXPECT_EQ(fake->countCalls("Runtime.cultureName"), 2u);
}

TEST_F(DotnetCurrentCulture, AFailingPlatformGivesTheInvariantCultureAndOneWarning) {
  // The two names come from separate platform calls, so each has to be made to fail.
  fake->throwOn("Runtime.cultureName");
  fake->throwOn("Runtime.uiCultureName");
  EXPECT_EQ(&CultureInfo::CurrentCulture(), &CultureInfo::InvariantCulture());
  // Asked again on purpose: the fallback is cached like a normal result, so the second read
  // neither retries nor warns again.
  EXPECT_EQ(&CultureInfo::CurrentCulture(), &CultureInfo::InvariantCulture());
  EXPECT_EQ(&CultureInfo::CurrentUICulture(), &CultureInfo::InvariantCulture());
  EXPECT_EQ(CultureInfo::CurrentUICultureName(), "");
  EXPECT_EQ(logs->count(log::Level::Warning, "[Culture]"), 2u);  // one for each culture, once
}

TEST_F(DotnetCurrentCulture, TheUiCultureKeepsThePlatformsNameEvenWithoutData) {
  fake->setUiCultureName("zh-MY");
  // The raw name and the mapped culture are kept apart. zh-MY has no data of its own, so the name
  // stays zh-MY while the culture is zh-CN.
  EXPECT_EQ(CultureInfo::CurrentUICultureName(), "zh-MY");
  EXPECT_EQ(CultureInfo::CurrentUICulture().Name(), "zh-CN");

  ResetManagersForTests();
  fake->setUiCultureName("fr-FR");
  EXPECT_EQ(CultureInfo::CurrentUICultureName(), "fr-FR");
  // Compares addresses, since the invariant culture is one shared object.
  EXPECT_EQ(&CultureInfo::CurrentUICulture(), &CultureInfo::InvariantCulture());
  // The UI culture is its own setting: the culture of dates and numbers is untouched.
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "en-US");
}

TEST_F(DotnetCurrentCulture, SettingACultureReplacesTheCachedOne) {
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "en-US");
  // A culture set by hand goes through the same mapping as a platform name, so zh-Hant-TW arrives
  // as zh-TW.
  CultureInfo::SetCurrentCulture("zh-Hant-TW");
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "zh-TW");
  CultureInfo::SetCurrentUICulture("zh-MO");
  EXPECT_EQ(CultureInfo::CurrentUICulture().Name(), "zh-MO");
  EXPECT_EQ(CultureInfo::CurrentUICultureName(), "zh-MO");
  ResetManagersForTests();
  // The reset drops the set culture as well, and the next read gets the fake's own en-US again.
  EXPECT_EQ(CultureInfo::CurrentCulture().Name(), "en-US");
}

TEST_F(DotnetCurrentCulture, DefaultTextsAndParsesUseTheCurrentCulture) {
  const DateTime t = DateTime::Of(2024, 12, 3, 9, 5, 7);
  fake->setCultureName("zh-TW");
  EXPECT_EQ(dotnet::ToString(t), "2024/12/3 上午 09:05:07");
  // The afternoon marker adds twelve hours, so 09 becomes 21.
  EXPECT_EQ(dotnet::ParseDateTime("2024/12/3 下午 09:05:07"), DateTime::Of(2024, 12, 3, 21, 5, 7));
  // A text written under another culture reads as .NET reads it there.
  EXPECT_EQ(dotnet::ParseDateTime("12/3/2024 9:05:07 AM"), t);

  ResetManagersForTests();
  fake->setCultureName("en-US");
  EXPECT_EQ(dotnet::ToString(t), "12/3/2024 9:05:07 AM");
  EXPECT_EQ(dotnet::ParseDateTime("2024/12/3 上午 09:05:07"), std::nullopt);
}

}  // namespace
}  // namespace qm::test
