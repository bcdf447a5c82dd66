#pragma once
// The advertising SDK's start configuration, and the options the platform bridge is started with.
#include <cstdint>
#include <string>

namespace qm::ads {

// What a platform bridge receives to start the SDK.
struct VelmoraPlatformInitOptions {
  std::string AppId;
  int64_t MediaId = 0;
  std::string Channel;
  std::string SubChannel;
  bool EnableLog = true;
  std::string MediaName;
  std::string MediaKey;
  std::string MediaVersion;
  std::string TapClientId;
  bool ShakeEnabled = true;
  std::string CustomConfigJson;
  std::string DataJson;
  std::string AggregationChannel;
  bool AllowIDFAAccess = true;
  std::string ATags;

  // The media id's decimal text when it is above 0, else AppId (possibly empty).
  std::string GetAppIdString() const;
  // Secrets are masked: this text goes to logs.
  std::string ToString() const;
};

class VelmoraAdConfig {
 public:
  class Builder;

  int64_t MediaId() const { return mediaId_; }
  const std::string& MediaName() const { return mediaName_; }
  const std::string& MediaKey() const { return mediaKey_; }
  const std::string& MediaVersion() const { return mediaVersion_; }
  const std::string& GameChannel() const { return gameChannel_; }
  const std::string& SubChannel() const { return subChannel_; }
  const std::string& AggregationChannel() const { return aggregationChannel_; }
  bool DebugEnabled() const { return debugEnabled_; }
  const std::string& TapClientId() const { return tapClientId_; }
  bool ShakeEnabled() const { return shakeEnabled_; }
  const std::string& CustomConfigJson() const { return customConfigJson_; }
  const std::string& DataJson() const { return dataJson_; }
  bool AllowIDFAAccess() const { return allowIdfaAccess_; }
  const std::string& ATags() const { return aTags_; }
  const std::string& LegacyAppId() const { return legacyAppId_; }

  Builder ToBuilder() const;
  VelmoraPlatformInitOptions ToPlatformOptions() const;
  // The media key is left out and the client id masked: this text goes to logs.
  std::string ToString() const;

 private:
  VelmoraAdConfig() = default;

  int64_t mediaId_ = 0;
  std::string mediaName_ = "Velmora Demo";
  std::string mediaKey_;
  std::string mediaVersion_;
  std::string gameChannel_ = "default";
  std::string subChannel_;
  std::string aggregationChannel_;
  bool debugEnabled_ = true;
  std::string tapClientId_;
  bool shakeEnabled_ = true;
  std::string customConfigJson_;
  std::string dataJson_;
  bool allowIdfaAccess_ = true;
  std::string aTags_;
  std::string legacyAppId_;
};

class VelmoraAdConfig::Builder {
 public:
  Builder() = default;

  Builder& WithMediaId(int64_t mediaId);
  Builder& WithMediaName(std::string name);
  Builder& WithMediaKey(std::string key);
  Builder& WithMediaVersion(std::string version);
  // An empty channel means "default".
  Builder& WithGameChannel(std::string channel);
  Builder& WithSubChannel(std::string subChannel);
  Builder& WithAggregationChannel(std::string channel);
  Builder& EnableDebug(bool enabled);
  Builder& WithTapClientId(std::string clientId);
  Builder& ShakeEnabled(bool enabled);
  Builder& WithCustomConfigJson(std::string json);
  Builder& WithDataJson(std::string json);
  // Keeps the text; a text that reads as an integer above 0 also sets the media id.
  Builder& WithAppId(std::string appId);
  Builder& AllowIDFAAccess(bool allowed);
  Builder& WithATags(std::string tags);
  VelmoraAdConfig Build() const { return config_; }

 private:
  friend class VelmoraAdConfig;
  explicit Builder(VelmoraAdConfig config) : config_(std::move(config)) {}
  VelmoraAdConfig config_;
};

// "***" for a secret that is set, "<null>" for one that is not.
std::string MaskSecret(const std::string& secret);

}  // namespace qm::ads
