/*
 * Builds ad requests step by step and flattens requests and show options into ordered key/value
 * lists for the bridge. The builder fills a request that it holds itself, checks the space id both
 * when it is set and when the request is built, and takes the other values as given. Build returns
 * a copy, so one builder can go on to produce further requests.
 */
#include "ads/velmora_ad_request.h"

#include <stdexcept>

namespace qm::ads {

std::string_view VelmoraAdTypeName(VelmoraAdType type) {
  switch (type) {
    case VelmoraAdType::RewardVideo: return "RewardVideo";
    case VelmoraAdType::Interstitial: return "Interstitial";
    case VelmoraAdType::Banner: return "Banner";
    case VelmoraAdType::Splash: return "Splash";
    case VelmoraAdType::ExpressFeed: return "ExpressFeed";
    case VelmoraAdType::NativeFeed: return "NativeFeed";
  }
  // Reached only by a value outside the enum, such as one cast from an integer. With no default
  // label in the switch, compilers can warn when a new type is left out.
  return "Unknown";
}

VelmoraPayload VelmoraAdRequest::ToBridgePayload() const {
  VelmoraPayload p;
  p.emplace_back("space_id", spaceId_);
  // Empty text counts as not set, so the receiver cannot tell an explicit empty string from a
  // missing one.
  auto text = [&](const char* key, const std::string& value) {
    if (!value.empty()) p.emplace_back(key, value);
  };
  // Tests whether the optional holds something, not what it holds, so a reward amount of 0 is
  // still sent.
  auto number = [&](const char* key, const auto& value) {
    if (value) p.emplace_back(key, *value);
  };
  text("extra1", extra1_);
  text("user_id", userId_);
  text("reward_name", rewardName_);
  number("reward_amount", rewardAmount_);
  text("query", query_);
  number("express_width", expressViewWidth_);
  number("express_height", expressViewHeight_);
  number("express_image_width", expressImageWidth_);
  number("express_image_height", expressImageHeight_);
  number("mina_id", minaId_);
  return p;
}

using Builder = VelmoraAdRequest::Builder;

Builder& Builder::WithSpaceId(int64_t spaceId) {
  if (spaceId <= 0) throw std::invalid_argument("SpaceId must be greater than zero.");
  request_.spaceId_ = spaceId;
  return *this;
}
Builder& Builder::WithExtra1(std::string extra1) { request_.extra1_ = std::move(extra1); return *this; }
Builder& Builder::WithUserId(std::string userId) { request_.userId_ = std::move(userId); return *this; }
Builder& Builder::WithRewardName(std::string rewardName) { request_.rewardName_ = std::move(rewardName); return *this; }
Builder& Builder::WithRewardAmount(int32_t amount) { request_.rewardAmount_ = amount; return *this; }
Builder& Builder::WithQuery(std::string query) { request_.query_ = std::move(query); return *this; }
Builder& Builder::WithExpressViewSize(int32_t width, int32_t height) {
  request_.expressViewWidth_ = width;
  request_.expressViewHeight_ = height;
  return *this;
}
Builder& Builder::WithExpressImageSize(int32_t width, int32_t height) {
  request_.expressImageWidth_ = width;
  request_.expressImageHeight_ = height;
  return *this;
}
Builder& Builder::WithMinaId(int64_t minaId) { request_.minaId_ = minaId; return *this; }

VelmoraAdRequest Builder::Build() const {
  // WithSpaceId already rejects bad ids, so this catches a builder on which it never succeeded and
  // the id is still 0.
  if (request_.spaceId_ <= 0)
    throw std::logic_error("SpaceId must be set to a value greater than zero before building the request.");
  return request_;
}

// The alignment travels as its enum number, and both keys are written even when untouched: the
// defaults give banner_baseline 1 and banner_offset 0.
VelmoraPayload VelmoraAdShowOptions::ToBridgePayload() const {
  return {{"banner_baseline", static_cast<int32_t>(BannerAlignment)}, {"banner_offset", BannerOffset}};
}

}  // namespace qm::ads
