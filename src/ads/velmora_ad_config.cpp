/*
 * Collects the ad SDK's start settings through chained setters and flattens them into the options
 * a platform bridge receives. A Builder owns its own config copy: each setter changes that copy
 * and returns the builder, and Build hands out another copy, so a built config stays as it is when
 * the builder is used further. ToPlatformOptions then carries the fields over, some under other
 * names.
 */
#include "ads/velmora_ad_config.h"

#include <charconv>

namespace qm::ads {
namespace {

// Shows an unset text as a visible word, so a log line has no blank after the equals sign.
std::string orNull(const std::string& text) { return text.empty() ? "<null>" : text; }
std::string boolText(bool value) { return value ? "True" : "False"; }

}  // namespace

// The fixed stars reveal neither the length nor a character of the secret, only that it is set.
std::string MaskSecret(const std::string& secret) { return secret.empty() ? "<null>" : "***"; }

// MediaId 1001 with AppId "77" gives "1001"; MediaId 0 gives "77".
std::string VelmoraPlatformInitOptions::GetAppIdString() const {
  if (MediaId > 0) return std::to_string(MediaId);
  return AppId;
}

// The two JSON texts are not printed, so this line cannot tell whether they were set.
std::string VelmoraPlatformInitOptions::ToString() const {
  return "VelmoraPlatformInitOptions(MediaId=" + std::to_string(MediaId) + ", AppId=" + orNull(AppId) +
         ", Channel=" + orNull(Channel) + ", SubChannel=" + orNull(SubChannel) + ", EnableLog=" +
         boolText(EnableLog) + ", MediaName=" + orNull(MediaName) + ", MediaVersion=" + orNull(MediaVersion) +
         ", MediaKey=" + MaskSecret(MediaKey) + ", AggregationChannel=" + orNull(AggregationChannel) +
         ", TapClientId=" + MaskSecret(TapClientId) + ", ShakeEnabled=" + boolText(ShakeEnabled) +
         ", AllowIDFAAccess=" + boolText(AllowIDFAAccess) + ", ATags=" + orNull(ATags) + ")";
}

// The builder takes the config by value, so edits made through it leave this object untouched.
VelmoraAdConfig::Builder VelmoraAdConfig::ToBuilder() const { return Builder(*this); }

// Three fields change name on the way: the legacy app id, the game channel and the debug flag. A
// new setting has to be copied here too, or the bridge sees only the option's default.
VelmoraPlatformInitOptions VelmoraAdConfig::ToPlatformOptions() const {
  VelmoraPlatformInitOptions o;
  o.AppId = legacyAppId_;
  o.MediaId = mediaId_;
  o.Channel = gameChannel_;
  o.SubChannel = subChannel_;
  o.EnableLog = debugEnabled_;
  o.MediaName = mediaName_;
  o.MediaKey = mediaKey_;
  o.MediaVersion = mediaVersion_;
  o.TapClientId = tapClientId_;
  o.ShakeEnabled = shakeEnabled_;
  o.CustomConfigJson = customConfigJson_;
  o.DataJson = dataJson_;
  o.AggregationChannel = aggregationChannel_;
  o.AllowIDFAAccess = allowIdfaAccess_;
  o.ATags = aTags_;
  return o;
}

std::string VelmoraAdConfig::ToString() const {
  return "VelmoraAdConfig(MediaId=" + std::to_string(mediaId_) + ", MediaName=" + mediaName_ +
         ", MediaVersion=" + orNull(mediaVersion_) + ", GameChannel=" + gameChannel_ + ", SubChannel=" +
         subChannel_ + ", AggregationChannel=" + orNull(aggregationChannel_) + ", DebugEnabled=" +
         boolText(debugEnabled_) + ", TapClientId=" + MaskSecret(tapClientId_) + ", ShakeEnabled=" +
         boolText(shakeEnabled_) + ")";
}

using Builder = VelmoraAdConfig::Builder;

Builder& Builder::WithMediaId(int64_t mediaId) { config_.mediaId_ = mediaId; return *this; }
Builder& Builder::WithMediaName(std::string name) { config_.mediaName_ = std::move(name); return *this; }
Builder& Builder::WithMediaKey(std::string key) { config_.mediaKey_ = std::move(key); return *this; }
Builder& Builder::WithMediaVersion(std::string version) { config_.mediaVersion_ = std::move(version); return *this; }
Builder& Builder::WithGameChannel(std::string channel) {
  // Together with the field's initial value this keeps gameChannel_ from ever being empty.
  config_.gameChannel_ = channel.empty() ? "default" : std::move(channel);
  return *this;
}
Builder& Builder::WithSubChannel(std::string subChannel) { config_.subChannel_ = std::move(subChannel); return *this; }
Builder& Builder::WithAggregationChannel(std::string channel) {
  config_.aggregationChannel_ = std::move(channel);
  return *this;
}
Builder& Builder::EnableDebug(bool enabled) { config_.debugEnabled_ = enabled; return *this; }
Builder& Builder::WithTapClientId(std::string clientId) { config_.tapClientId_ = std::move(clientId); return *this; }
Builder& Builder::ShakeEnabled(bool enabled) { config_.shakeEnabled_ = enabled; return *this; }
Builder& Builder::WithCustomConfigJson(std::string json) { config_.customConfigJson_ = std::move(json); return *this; }
Builder& Builder::WithDataJson(std::string json) { config_.dataJson_ = std::move(json); return *this; }
// "12345" and "+12345" both set the media id to 12345, replacing one set earlier; "0", "-5",
// "12ab" and "+" leave it as it was.
Builder& Builder::WithAppId(std::string appId) {
  int64_t parsed = 0;
  const char* first = appId.data();
  const char* last = first + appId.size();
  if (!appId.empty() && *first == '+') ++first;  // an invariant-culture integer may carry a plus sign
  // from_chars accepts no plus sign and skips no spaces, and it reports a number too large for 64
  // bits as an error instead of wrapping.
  auto [end, ec] = std::from_chars(first, last, parsed);
  if (ec == std::errc() && end == last && first != last && parsed > 0) config_.mediaId_ = parsed;
  // The move has to come last: first, last and end point into appId's buffer.
  config_.legacyAppId_ = std::move(appId);
  return *this;
}
Builder& Builder::AllowIDFAAccess(bool allowed) { config_.allowIdfaAccess_ = allowed; return *this; }
Builder& Builder::WithATags(std::string tags) { config_.aTags_ = std::move(tags); return *this; }

}  // namespace qm::ads
