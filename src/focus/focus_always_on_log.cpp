/*
 * Adds the shared prefix to each message before it reaches the engine log, and separately builds
 * message text.
 */
#include "focus/focus_always_on_log.h"

#include <vector>

#include "engine/log.h"

namespace qm {

void FocusAlwaysOnLog::Info(const std::string& msg) { log::info(kPrefix + msg); }

void FocusAlwaysOnLog::Warn(const std::string& msg) { log::warning(kPrefix + msg); }

std::string FocusAlwaysOnLog::Format(std::string_view composite, std::initializer_list<dotnet::FormatArg> args) {
  const std::vector<dotnet::FormatArg> list(args);
  auto text = dotnet::TryFormatComposite(composite, list, dotnet::CultureInfo::CurrentCulture());
  // An empty result means the format failed; the raw text still tells something.
  return text ? *text : std::string(composite);
}

}  // namespace qm
