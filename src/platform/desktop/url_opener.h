#pragma once
// Opens a web address in the desktop's browser. The address is handed to xdg-open as one argument of an
// argument vector, never through a shell, and only http and https addresses are accepted.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/status.h"

namespace qm::platform {

// True for an absolute http or https address with a host and without spaces or control characters.
bool isOpenableWebAddress(std::string_view url);

// {"xdg-open", url}; none when the address is not openable.
std::optional<std::vector<std::string>> buildOpenUrlCommand(std::string_view url);

// Starts argv[0] (looked up in PATH) with `argv` and does not wait for it; the child is reaped in the
// background.
using ProcessSpawner = std::function<Status(const std::vector<std::string>& argv)>;
Status spawnDetached(const std::vector<std::string>& argv);

}  // namespace qm::platform
