#pragma once
// The platform states an automation script may set on the desktop host.
#include <string>
#include <vector>

namespace qm::platform {
class DesktopPlatform;
}

namespace qm::app {

bool setDesktopPlatformState(platform::DesktopPlatform& host, const std::string& key, const std::string& value,
                             std::string& error);
std::vector<std::string> desktopPlatformStateKeys();

}  // namespace qm::app
