/*
 * Checks how a payload of typed values becomes a JSON object, and which entries are left out on
 * the way.
 */
#include "ads/android_json_payload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/log.h"

namespace qm::ads {
namespace {

TEST(AndroidJsonPayload, EmptyPayloadGivesNoObject) { EXPECT_FALSE(ToJsonObject({})); }

TEST(AndroidJsonPayload, ValuesKeepTheirJavaKindsAndBadEntriesAreSkipped) {
  auto logs = std::make_shared<log::CaptureSink>();
  log::addSink(logs);
  const VelmoraPayload payload = {
      {"flag", true},
      {"count", int32_t{3}},
      {"space_id", int64_t{9000000000}},
      {"ratio", 0.5},
      {"name", std::string("gems")},
      {"", std::string("no key")},
      {"nothing", std::monostate{}},
      {"bad", std::numeric_limits<double>::quiet_NaN()},
  };
  const auto object = ToJsonObject(payload);
  // Removed before the first ASSERT, which could otherwise return with the sink still registered.
  log::removeSink(logs);
  ASSERT_TRUE(object);
  const auto& j = object->value;
  // Eight entries less three: the empty key, the missing value and the NaN.
  EXPECT_EQ(j.size(), 5u);
  EXPECT_TRUE(j.at("flag").is_boolean());
  EXPECT_TRUE(j.at("count").is_number_integer());
  // Too large for 32 bits, so a narrowed value would show.
  EXPECT_EQ(j.at("space_id").get<int64_t>(), 9000000000);
  EXPECT_TRUE(j.at("ratio").is_number_float());
  EXPECT_EQ(j.at("name"), "gems");
  EXPECT_FALSE(j.contains("nothing"));
  EXPECT_FALSE(j.contains("bad"));
  EXPECT_EQ(logs->count(log::Level::Warning, "[Velmora][Android] Failed to add extra bad: "), 1u);
}

}  // namespace
}  // namespace qm::ads
