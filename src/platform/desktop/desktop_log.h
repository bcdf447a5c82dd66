#pragma once
// android.util.Log on the desktop: lines in the style of logcat's threadtime format appended to a file
// ("android.log" in the private data folder).
#include <filesystem>

#include "engine/log.h"
#include "platform/android.h"

namespace qm::platform {

class DesktopLog final : public Log {
 public:
  explicit DesktopLog(std::filesystem::path file) : file_(std::move(file)) {}
  // "MM-dd HH:mm:ss.mmm  pid  tid P tag: line" for each line of `msg`. Throws like Android for an
  // unknown priority.
  int println(int priority, const std::string& tag, const std::string& msg) override;
  const std::filesystem::path& path() const { return file_.path(); }

 private:
  log::AppendFile file_;
};

}  // namespace qm::platform
