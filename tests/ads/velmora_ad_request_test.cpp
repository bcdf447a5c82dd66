/*
 * Checks the value types that carry ad settings to the bridge, called directly without an engine
 * or a fake SDK. A request needs a positive space id, and payloads are ordered key and value
 * lists, so the tests compare positions as well as contents. Handles keep the id they are given or
 * make one up.
 */
#include "ads/velmora_ad_request.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "ads/velmora_ad_handle.h"

namespace qm::ads {
namespace {

TEST(VelmoraAdRequest, SpaceIdMustBePositive) {
  for (int64_t bad : {int64_t{0}, int64_t{-1}}) EXPECT_THROW(VelmoraAdRequest::Builder().WithSpaceId(bad), std::invalid_argument);
  try {
    // This block checks only the text; the EXPECT_THROW above already fails if nothing is thrown.
    VelmoraAdRequest::Builder().WithSpaceId(0);
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "SpaceId must be greater than zero.");
  }
  try {
    // Never calling WithSpaceId is caught later, in Build, with a different message.
    VelmoraAdRequest::Builder().WithUserId("u").Build();
    FAIL() << "built without a space id";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "SpaceId must be set to a value greater than zero before building the request.");
  }
}

TEST(VelmoraAdRequest, PayloadHasOnlySetKeysInOrder) {
  // An empty user id counts as not set, which leaves space_id alone.
  const auto minimal = VelmoraAdRequest::Builder().WithSpaceId(1000).WithUserId("").Build().ToBridgePayload();
  ASSERT_EQ(minimal.size(), 1u);
  EXPECT_EQ(minimal[0].first, "space_id");
  EXPECT_EQ(std::get<int64_t>(minimal[0].second), 1000);

  // Each of the two size setters writes two keys, so nine setters give eleven entries;
  // reward_amount is at index 4 and mina_id at index 10.
  const auto full = VelmoraAdRequest::Builder()
                        .WithSpaceId(7).WithExtra1("e").WithUserId("u").WithRewardName("gems").WithRewardAmount(0)
                        .WithQuery("q").WithExpressViewSize(300, 200).WithExpressImageSize(30, 20).WithMinaId(5)
                        .Build()
                        .ToBridgePayload();
  std::vector<std::string> keys;
  for (auto& [k, v] : full) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"space_id", "extra1", "user_id", "reward_name", "reward_amount", "query",
                                            "express_width", "express_height", "express_image_width",
                                            "express_image_height", "mina_id"}));
  EXPECT_EQ(std::get<int32_t>(full[4].second), 0);  // a set zero is still written
  EXPECT_EQ(std::get<int64_t>(full[10].second), 5);
}

TEST(VelmoraAdShowOptions, PayloadDefaultsToBottomWithoutOffset) {
  const auto payload = VelmoraAdShowOptions{}.ToBridgePayload();
  ASSERT_EQ(payload.size(), 2u);
  EXPECT_EQ(payload[0].first, "banner_baseline");
  EXPECT_EQ(std::get<int32_t>(payload[0].second), 1);
  EXPECT_EQ(payload[1].first, "banner_offset");
  EXPECT_EQ(std::get<int32_t>(payload[1].second), 0);
}

TEST(VelmoraPlatformAdHandle, EmptyIdGetsFreshHexId) {
  const auto a = VelmoraPlatformAdHandle::FromNative("");
  const auto b = VelmoraPlatformAdHandle::FromNative("");
  // The made-up id is 32 lowercase hex digits and differs on each of the two calls.
  EXPECT_TRUE(std::regex_match(a.DebugId(), std::regex("[0-9a-f]{32}"))) << a.DebugId();
  EXPECT_NE(a.DebugId(), b.DebugId());
  EXPECT_EQ(VelmoraPlatformAdHandle::FromNative("ad-1").ToString(), "VelmoraPlatformAdHandle(DebugId=ad-1)");
}

}  // namespace
}  // namespace qm::ads
