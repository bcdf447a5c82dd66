// Where the privacy-policy address comes from, and opening it in the browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/privacy_policy_config.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "platform/android.h"
#include "support/player_data_fixture.h"

namespace qm::test {
namespace {

// Checks which privacy policy address is chosen and what happens when it is opened. A usable
// privacy.json in the data folder comes first, then the shipped one, and with neither the address
// is empty. The answer is kept between calls until Reload, so a test that changes the file or the
// folders after the first Url() must reload to see it. Opening goes through the fake platform,
// which records the started intents, and problems are checked as warnings in the log.
constexpr const char* kShippedUrl = "https://quillmere.app/privacy";

class PrivacyPolicyConfigTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    // Comes after the base setup, so the next Url() reads this test's folders and not an address
    // kept from before.
    PrivacyPolicyConfig::Reload();
  }
  void TearDown() override {
    PrivacyPolicyConfig::Reload();  // the next test must not see this one's folders
    PlayerDataTest::TearDown();
  }

  static void write(const std::filesystem::path& file, const std::string& text) {
    // An ofstream does not create folders, so the parent has to exist before the file is opened.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void writeOverride(const std::string& text) { write(root / "privacy.json", text); }
  // An empty assets folder of the test's own, so nothing shipped is found.
  void useEmptyAssets() {
    std::filesystem::create_directories(root / "no-assets");
    // The data folder stays the same, so an override there could still be found. Call this before
    // the first Url() of a test, since an address already kept would hide the change.
    setAppPaths({root, root / "no-assets"});
  }
  size_t warningCount() const {
    size_t n = 0;
    // The comparison adds 1 for each warning and 0 for any other record.
    for (const auto& r : logs->records()) n += r.level == log::Level::Warning;
    return n;
  }
};

TEST_F(PrivacyPolicyConfigTest, TheShippedAddressIsUsedWithoutAnOverride) {
  EXPECT_EQ(PrivacyPolicyConfig::Url(), kShippedUrl);
  EXPECT_EQ(warningCount(), 0u);
}

TEST_F(PrivacyPolicyConfigTest, AFileInTheDataFolderWinsAndIsReadAgainOnlyAfterReload) {
  writeOverride(R"({"policyUrl": "https://example.org/policy?v=2"})");
  EXPECT_EQ(PrivacyPolicyConfig::Url(), "https://example.org/policy?v=2");

  writeOverride(R"({"policyUrl": "https://example.org/policy?v=3"})");
  EXPECT_EQ(PrivacyPolicyConfig::Url(), "https://example.org/policy?v=2") << "read once, then kept";
  PrivacyPolicyConfig::Reload();
  EXPECT_EQ(PrivacyPolicyConfig::Url(), "https://example.org/policy?v=3");

  // Removing the override is a change like any other: the shipped address returns only after the
  // reload.
  std::filesystem::remove(root / "privacy.json");
  PrivacyPolicyConfig::Reload();
  EXPECT_EQ(PrivacyPolicyConfig::Url(), kShippedUrl);
}

TEST_F(PrivacyPolicyConfigTest, AnUnusableOverrideIsLoggedAndTheShippedAddressStays) {
  // Covers text that does not parse, a missing, non-text or empty policyUrl, a root that is not an
  // object, schemes that are not web addresses, an address without a host, one with a space, and
  // one that looks like a command-line option.
  const char* unusable[] = {
      "{not json",
      R"({"url": "https://example.org"})",
      R"({"policyUrl": 42})",
      R"(["https://example.org"])",
      R"({"policyUrl": ""})",
      R"({"policyUrl": "file:///etc/passwd"})",
      R"j({"policyUrl": "javascript:alert(1)"})j",
      R"({"policyUrl": "https:///no-host"})",
      R"({"policyUrl": "https://example.org/a b"})",
      R"({"policyUrl": "--help"})",
  };
  for (const char* text : unusable) {
    SCOPED_TRACE(text);
    // Cleared in each pass, so the count of 1 below belongs to this text alone.
    logs->clear();
    writeOverride(text);
    PrivacyPolicyConfig::Reload();
    EXPECT_EQ(PrivacyPolicyConfig::Url(), kShippedUrl);
    EXPECT_EQ(warningCount(), 1u);
  }
}

TEST_F(PrivacyPolicyConfigTest, WithNoFileAnywhereTheAddressIsEmptyAndNothingOpens) {
  useEmptyAssets();
  EXPECT_EQ(PrivacyPolicyConfig::Url(), "");
  // Asked a second time on purpose: the empty answer is kept like a found one, so the warning is
  // not repeated.
  EXPECT_EQ(PrivacyPolicyConfig::Url(), "");
  EXPECT_EQ(warningCount(), 1u) << "the missing configuration is logged once, not at every use";

  OpenPrivacyPolicyInBrowser();
  EXPECT_TRUE(fake->startedActivities().empty());
  // One warning from the lookup and one from the attempt to open an empty address.
  EXPECT_EQ(warningCount(), 2u);
}

TEST_F(PrivacyPolicyConfigTest, OpensTheAddressWithAViewIntent) {
  writeOverride(R"({"policyUrl": "https://example.org/privacy"})");
  OpenPrivacyPolicyInBrowser();
  auto started = fake->startedActivities();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].action, platform::Intent::ACTION_VIEW);
  EXPECT_EQ(started[0].data, "https://example.org/privacy");
}

TEST_F(PrivacyPolicyConfigTest, ABrowserThatCannotBeStartedIsLoggedNotThrown) {
  fake->throwOn("Activity.startActivity", "No Activity found to handle Intent",
                "android.content.ActivityNotFoundException");
  EXPECT_NO_THROW(OpenPrivacyPolicyInBrowser());
  EXPECT_TRUE(hasLine(log::Level::Warning, "[Privacy] 打开隐私政策失败: No Activity found to handle Intent"));

  // The throw is taken away first, so the second message can only come from the missing activity.
  fake->clearFailures();
  fake->setHasActivity(false);
  EXPECT_NO_THROW(OpenPrivacyPolicyInBrowser());
  EXPECT_TRUE(hasLine(log::Level::Warning, "[Privacy] 打开隐私政策失败: no current activity"));
  EXPECT_TRUE(fake->startedActivities().empty());
}

}  // namespace
}  // namespace qm::test
