#pragma once
// The keep-awake lines of the log: every one starts with "[FocusAlwaysOn] ", and numbers, flags and times
// in them read as the app's other texts do (True/False, the current culture's decimal point).
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/dotnet/composite_format.h"

namespace qm {

class FocusAlwaysOnLog {
 public:
  static constexpr const char* kPrefix = "[FocusAlwaysOn] ";

  static void Info(const std::string& msg);
  static void Warn(const std::string& msg);

  // String.Format in the current culture: "Begin session={0} rebind={1}" with 5 and true gives
  // "Begin session=5 rebind=True". A composite that cannot be formatted is returned as it stands.
  static std::string Format(std::string_view composite, std::initializer_list<dotnet::FormatArg> args);
};

}  // namespace qm
