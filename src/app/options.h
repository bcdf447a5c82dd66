#pragma once
// The command line of the quillmere program.
#include <optional>
#include <string>

#include "engine/render/renderer_choice.h"

namespace qm::app {

struct Options {
  bool headless = false;
  bool help = false;
  std::optional<std::string> dataDir;
  std::optional<std::string> assetsDir;
  std::optional<std::string> script;
  std::optional<int> frames;
  std::optional<double> seconds;
  int width = 540;
  int height = 960;
  RendererRequest renderer = RendererRequest::Auto;
};

// False with a message for an unknown option or a bad value.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string usage();

}  // namespace qm::app
