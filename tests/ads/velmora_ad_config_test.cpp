/*
 * Checks how an ad configuration is built, copied, printed and turned into platform options, and
 * how the small error and start result types report themselves. Values go in through chained
 * builder calls and come back out through getters, ToPlatformOptions or ToString. Reading the
 * options matters because the printed forms mask or leave out some values. Each test builds its
 * own objects, so none depends on another.
 */
#include "ads/velmora_ad_config.h"

#include <gtest/gtest.h>

#include "ads/velmora_results.h"

namespace qm::ads {
namespace {

TEST(VelmoraAdConfig, BuilderDefaults) {
  const auto config = VelmoraAdConfig::Builder().Build();
  EXPECT_EQ(config.MediaId(), 0);
  EXPECT_FALSE(config.MediaName().empty());
  EXPECT_EQ(config.GameChannel(), "default");
  EXPECT_TRUE(config.DebugEnabled());
  EXPECT_TRUE(config.ShakeEnabled());
  EXPECT_TRUE(config.AllowIDFAAccess());
  EXPECT_TRUE(config.MediaKey().empty());
}

TEST(VelmoraAdConfig, EmptyChannelMeansDefault) {
  EXPECT_EQ(VelmoraAdConfig::Builder().WithGameChannel("").Build().GameChannel(), "default");
  EXPECT_EQ(VelmoraAdConfig::Builder().WithGameChannel("taptap").Build().GameChannel(), "taptap");
}

TEST(VelmoraAdConfig, WithAppIdSetsMediaIdOnlyForPositiveIntegers) {
  struct Case {
    const char* text;
    int64_t mediaId;
  };
  // MediaId starts at 5, so a 5 afterwards means the text was refused and the number left alone.
  // "+77" is taken as 77, while "12a" fails on its trailing letter, " 12" on the leading space,
  // and the twenty-digit text because it exceeds int64_t. LegacyAppId keeps the raw text either
  // way.
  for (const Case c : {Case{"12345", 12345}, Case{"+77", 77}, Case{"0", 5}, Case{"-3", 5}, Case{"12a", 5},
                       Case{"", 5}, Case{"99999999999999999999", 5}, Case{" 12", 5}}) {
    const auto config = VelmoraAdConfig::Builder().WithMediaId(5).WithAppId(c.text).Build();
    EXPECT_EQ(config.MediaId(), c.mediaId) << c.text;
    EXPECT_EQ(config.LegacyAppId(), c.text);
  }
}

TEST(VelmoraAdConfig, ToBuilderKeepsEveryValue) {
  // The three flags are switched off because they default to on, so one lost in the copy would
  // come back as true. "abc" is not a number, so WithAppId leaves MediaId at 9.
  const auto original = VelmoraAdConfig::Builder()
                            .WithMediaId(9).WithMediaName("Vorrelin").WithMediaKey("key").WithMediaVersion("1.2")
                            .WithGameChannel("tap").WithSubChannel("sub").WithAggregationChannel("agg")
                            .EnableDebug(false).WithTapClientId("client").ShakeEnabled(false)
                            .WithCustomConfigJson("{}").WithDataJson("{\"a\":1}").AllowIDFAAccess(false)
                            .WithATags("t").WithAppId("abc")
                            .Build();
  const auto copy = original.ToBuilder().Build();
  // Equal text is not proof enough: it masks the client id and omits the key, the JSON strings and
  // the tags, so the options are compared field by field below.
  EXPECT_EQ(copy.ToString(), original.ToString());
  const auto o = copy.ToPlatformOptions();
  EXPECT_EQ(o.MediaId, 9);
  EXPECT_EQ(o.AppId, "abc");
  EXPECT_EQ(o.Channel, "tap");
  EXPECT_EQ(o.SubChannel, "sub");
  EXPECT_FALSE(o.EnableLog);
  EXPECT_EQ(o.MediaName, "Vorrelin");
  EXPECT_EQ(o.MediaKey, "key");
  EXPECT_EQ(o.MediaVersion, "1.2");
  EXPECT_EQ(o.TapClientId, "client");
  EXPECT_FALSE(o.ShakeEnabled);
  EXPECT_EQ(o.CustomConfigJson, "{}");
  EXPECT_EQ(o.DataJson, "{\"a\":1}");
  EXPECT_EQ(o.AggregationChannel, "agg");
  EXPECT_FALSE(o.AllowIDFAAccess);
  EXPECT_EQ(o.ATags, "t");
}

TEST(VelmoraAdConfig, TextFormsNeverShowSecrets) {
  const auto config = VelmoraAdConfig::Builder()
                          .WithMediaId(42).WithMediaName("Vorrelin").WithMediaKey("SECRETKEY")
                          .WithTapClientId("CLIENTID").WithSubChannel("s")
                          .Build();
  EXPECT_EQ(config.ToString(),
            "VelmoraAdConfig(MediaId=42, MediaName=Vorrelin, MediaVersion=<null>, GameChannel=default, SubChannel=s, "
            "AggregationChannel=<null>, DebugEnabled=True, TapClientId=***, ShakeEnabled=True)");
  EXPECT_EQ(config.ToPlatformOptions().ToString(),
            "VelmoraPlatformInitOptions(MediaId=42, AppId=<null>, Channel=default, SubChannel=s, EnableLog=True, "
            "MediaName=Vorrelin, MediaVersion=<null>, MediaKey=***, AggregationChannel=<null>, TapClientId=***, "
            "ShakeEnabled=True, AllowIDFAAccess=True, ATags=<null>)");
  // An unset key prints as null and a set one as asterisks, so a log tells whether a key was
  // configured without showing it.
  EXPECT_NE(VelmoraAdConfig::Builder().Build().ToPlatformOptions().ToString().find("MediaKey=<null>"),
            std::string::npos);
}

TEST(VelmoraPlatformInitOptions, AppIdStringPrefersPositiveMediaId) {
  VelmoraPlatformInitOptions o;
  EXPECT_EQ(o.GetAppIdString(), "");
  o.AppId = "legacy";
  EXPECT_EQ(o.GetAppIdString(), "legacy");
  o.MediaId = -1;
  EXPECT_EQ(o.GetAppIdString(), "legacy");
  // Too large for 32 bits, so the digits survive only if the id stays 64-bit on its way to text.
  o.MediaId = 1234567890123;
  EXPECT_EQ(o.GetAppIdString(), "1234567890123");
}

TEST(VelmoraResults, ErrorsAndStartResults) {
  EXPECT_EQ(VelmoraError("").Code(), "unknown");
  EXPECT_EQ(VelmoraError("c", "m", "adapter", "net").ToString(),
            "VelmoraError(Code=c, Message=m, Adapter=adapter, Network=net)");
  EXPECT_EQ(VelmoraError("c").ToString(), "VelmoraError(Code=c, Message=, Adapter=, Network=)");
  // A repeated start counts as success; the message is what marks it as a repeat.
  const auto already = VelmoraInitResult::AlreadyInitialized();
  EXPECT_TRUE(already.Success);
  EXPECT_EQ(already.Message, "already_initialized");
  EXPECT_FALSE(VelmoraInitResult::Failed("x").Success);
}

}  // namespace
}  // namespace qm::ads
