/*
 * Keeps one optional configuration for the whole process behind a mutex, handing out copies so no
 * caller holds a reference into the guarded state, and builds ad loaders over either the facade's
 * bridge or one the caller passes in.
 */
#include "ads/velmora_ad_manager.h"

#include <mutex>

#include "ads/velmora_ad_sdk.h"

namespace qm::ads {
namespace {

struct ConfigState {
  std::mutex mutex;  // the configuration's lock
  std::optional<VelmoraAdConfig> config;
};

ConfigState& configState() {
  // Built on first use, so a call made during another file's static initialization still finds a
  // constructed mutex.
  static ConfigState s;
  return s;
}

}  // namespace

VelmoraAdNative VelmoraAdManager::CreateAdNative() { return VelmoraAdNative(VelmoraAdSdk::GetBridge()); }

VelmoraAdNative VelmoraAdManager::CreateAdNative(std::shared_ptr<IVelmoraPlatformBridge> bridge) {
  return VelmoraAdNative(std::move(bridge));
}

std::optional<VelmoraAdConfig> VelmoraAdManager::CurrentConfig() {
  auto& s = configState();
  std::lock_guard lock(s.mutex);
  return s.config;
}

void VelmoraAdManager::ApplyConfig(std::optional<VelmoraAdConfig> config) {
  auto& s = configState();
  std::lock_guard lock(s.mutex);
  s.config = std::move(config);
}

void VelmoraAdManager::Clear() { ApplyConfig(std::nullopt); }

}  // namespace qm::ads
