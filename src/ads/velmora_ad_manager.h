#pragma once
// The configuration of the SDK's last start, and the factory of ad loaders over the facade's bridge.
#include <memory>
#include <optional>

#include "ads/velmora_ad_config.h"
#include "ads/velmora_ad_native.h"

namespace qm::ads {

class VelmoraAdManager {
 public:
  static VelmoraAdNative CreateAdNative();
  static VelmoraAdNative CreateAdNative(std::shared_ptr<IVelmoraPlatformBridge> bridge);

  // Safe from any thread.
  static std::optional<VelmoraAdConfig> CurrentConfig();
  static void ApplyConfig(std::optional<VelmoraAdConfig> config);
  static void Clear();
};

}  // namespace qm::ads
