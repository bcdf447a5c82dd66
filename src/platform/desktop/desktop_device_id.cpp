// The desktop's device identifier: derived from the machine id, never the machine id itself, so that what
// an ad network sees cannot be matched with other programs on the same machine.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/atomic_file.h"
#include "platform/desktop/desktop_platform.h"

namespace qm::platform {

namespace {

std::string readMachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    // A machine id is one short line.
    const auto text = readFile(path, 4096);
    const std::string id = text ? text->substr(0, text->find('\n')) : std::string();
    if (!id.empty()) return id;
  }
  return {};
}

uint64_t fnv1a(const std::string& text, uint64_t seed) {
  uint64_t h = seed;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string DesktopPlatform::deviceUniqueIdentifier() {
  const std::string machineId = readMachineId();
  if (machineId.empty()) return {};
  const std::string keyed = "quillmere-device:" + machineId;
  char hex[33];
  std::snprintf(hex, sizeof hex, "%016llx%016llx",
                static_cast<unsigned long long>(fnv1a(keyed, 14695981039346656037ull)),
                static_cast<unsigned long long>(fnv1a(keyed + ":2", 0x9e3779b97f4a7c15ull)));
  return hex;
}

}  // namespace qm::platform
