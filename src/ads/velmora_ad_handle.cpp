/*
 * Makes ad handles from native ids and fills in a random id where the native one is empty, so the
 * handle can still be registered for events.
 */
#include "ads/velmora_ad_handle.h"

#include <cstdio>
#include <random>

namespace qm::ads {
namespace {

std::string randomHexId() {
  std::random_device device;
  std::mt19937_64 gen((static_cast<uint64_t>(device()) << 32) ^ device());
  // Two 64-bit numbers at 16 hex digits each, plus the terminator: 33 characters.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                static_cast<unsigned long long>(gen()));
  return text;
}

}  // namespace

VelmoraPlatformAdHandle VelmoraPlatformAdHandle::FromNative(std::string id) {
  return VelmoraPlatformAdHandle(id.empty() ? randomHexId() : std::move(id));
}

}  // namespace qm::ads
