#pragma once
// One ad request by slot ("space") id, the show options of banners and splashes, and the ordered key/value
// payloads both become on their way to the platform bridge.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qm::ads {

enum class VelmoraAdType { RewardVideo = 0, Interstitial = 1, Banner = 2, Splash = 3, ExpressFeed = 4, NativeFeed = 5 };
enum class VelmoraAdNetworkType { Unknown, Csj, Gdt, Tap };
std::string_view VelmoraAdTypeName(VelmoraAdType type);

// A payload value; std::monostate is "no value" and is skipped when the payload is written out.
using VelmoraPayloadValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string>;
using VelmoraPayload = std::vector<std::pair<std::string, VelmoraPayloadValue>>;

class VelmoraAdRequest {
 public:
  class Builder;

  // An empty request (space id 0); loaders refuse it.
  VelmoraAdRequest() = default;

  int64_t SpaceId() const { return spaceId_; }
  const std::string& Extra1() const { return extra1_; }
  const std::string& UserId() const { return userId_; }
  const std::string& RewardName() const { return rewardName_; }
  std::optional<int32_t> RewardAmount() const { return rewardAmount_; }
  const std::string& Query() const { return query_; }
  std::optional<int32_t> ExpressViewWidth() const { return expressViewWidth_; }
  std::optional<int32_t> ExpressViewHeight() const { return expressViewHeight_; }
  std::optional<int32_t> ExpressImageWidth() const { return expressImageWidth_; }
  std::optional<int32_t> ExpressImageHeight() const { return expressImageHeight_; }
  std::optional<int64_t> MinaId() const { return minaId_; }

  // "space_id" always, the other keys only when set.
  VelmoraPayload ToBridgePayload() const;

 private:
  int64_t spaceId_ = 0;
  std::string extra1_;
  std::string userId_;
  std::string rewardName_;
  std::optional<int32_t> rewardAmount_;
  std::string query_;
  std::optional<int32_t> expressViewWidth_, expressViewHeight_;
  std::optional<int32_t> expressImageWidth_, expressImageHeight_;
  std::optional<int64_t> minaId_;
};

class VelmoraAdRequest::Builder {
 public:
  // Throws std::invalid_argument for a value of 0 or less.
  Builder& WithSpaceId(int64_t spaceId);
  Builder& WithExtra1(std::string extra1);
  Builder& WithUserId(std::string userId);
  Builder& WithRewardName(std::string rewardName);
  Builder& WithRewardAmount(int32_t amount);
  Builder& WithQuery(std::string query);
  Builder& WithExpressViewSize(int32_t width, int32_t height);
  Builder& WithExpressImageSize(int32_t width, int32_t height);
  Builder& WithMinaId(int64_t minaId);
  // Throws std::logic_error when no positive space id was set.
  VelmoraAdRequest Build() const;

 private:
  VelmoraAdRequest request_;
};

enum class VelmoraBannerAlignment { Top = 0, Bottom = 1 };

struct VelmoraAdShowOptions {
  VelmoraBannerAlignment BannerAlignment = VelmoraBannerAlignment::Bottom;
  int32_t BannerOffset = 0;

  VelmoraPayload ToBridgePayload() const;
};

}  // namespace qm::ads
