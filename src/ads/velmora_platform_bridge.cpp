#include "ads/velmora_platform_bridge.h"

#include <mutex>

#include "ads/velmora_android_bridge.h"

namespace qm::ads {
namespace {

// Create and OverrideForTesting run on the main thread only, so the instance needs no lock.
std::shared_ptr<IVelmoraPlatformBridge>& instance() {
  static std::shared_ptr<IVelmoraPlatformBridge> bridge;
  return bridge;
}

}  // namespace

std::shared_ptr<IVelmoraPlatformBridge> VelmoraPlatformBridgeFactory::Create() {
  auto& bridge = instance();
  if (!bridge) bridge = std::make_shared<VelmoraAndroidBridge>();
  return bridge;
}

void VelmoraPlatformBridgeFactory::OverrideForTesting(std::shared_ptr<IVelmoraPlatformBridge> bridge) {
  instance() = std::move(bridge);
}

}  // namespace qm::ads
