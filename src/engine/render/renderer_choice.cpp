/*
 * Settles whether to draw in software, from a command-line word, two environment variables and
 * device nodes under /dev. The request and the gathered hints meet in chooseBeforeTrying, which
 * answers only when no driver need be loaded to know. When it gives none, an accelerated renderer
 * has to be tried, and isSoftwareRasterizer can judge the GL renderer string that comes of it.
 */
#include "engine/render/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qm {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, so each byte goes in as unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Mesa reads "0" and "false" as off, anything else set as on.
bool setAndOn(const std::string& value) {
  const std::string v = lower(value);
  return !v.empty() && v != "0" && v != "false";
}

bool isSoftwareGalliumDriver(const std::string& driver) {
  const std::string d = lower(driver);
  return d == "llvmpipe" || d == "softpipe" || d == "swr";
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable reads as empty, since a std::string must not be built from null.
  return v ? v : "";
}

}  // namespace

std::optional<RendererRequest> parseRendererRequest(std::string_view word) {
  if (word == "software") return RendererRequest::Software;
  if (word == "accelerated") return RendererRequest::Accelerated;
  return std::nullopt;
}

GraphicsHints readGraphicsHints() {
  GraphicsHints hints;
  std::error_code ec;
  // A missing directory ends the test before is_empty; the ec overloads report failure without
  // throwing.
  const bool dri = std::filesystem::is_directory("/dev/dri", ec) && !std::filesystem::is_empty("/dev/dri", ec);
  hints.graphicsDevice = dri || std::filesystem::exists("/dev/nvidiactl", ec);
  hints.libglAlwaysSoftware = env("LIBGL_ALWAYS_SOFTWARE");
  hints.galliumDriver = env("GALLIUM_DRIVER");
  return hints;
}

// An explicit request beats the hints: Accelerated gives none even with LIBGL_ALWAYS_SOFTWARE set.
std::optional<RendererChoice> chooseBeforeTrying(RendererRequest request, const GraphicsHints& hints) {
  switch (request) {
    case RendererRequest::Software: return RendererChoice{true, "--renderer software"};
    case RendererRequest::Accelerated: return std::nullopt;
    case RendererRequest::Auto: break;
  }
  if (setAndOn(hints.libglAlwaysSoftware)) return RendererChoice{true, "LIBGL_ALWAYS_SOFTWARE is set"};
  if (isSoftwareGalliumDriver(hints.galliumDriver))
    return RendererChoice{true, "GALLIUM_DRIVER is " + hints.galliumDriver};
  if (!hints.graphicsDevice)
    return RendererChoice{true, "no graphics device, so the only accelerated driver is a software one"};
  return std::nullopt;
}

bool isSoftwareRasterizer(std::string_view glRenderer) {
  const std::string r = lower(glRenderer);
  constexpr std::array<const char*, 4> kSoftware = {"llvmpipe", "softpipe", "software rasterizer", "swrast"};
  // A substring is enough, since the driver's name may come with more text, as in "llvmpipe (LLVM
  // ...)".
  return std::any_of(kSoftware.begin(), kSoftware.end(), [&](const char* name) { return r.find(name) != std::string::npos; });
}

}  // namespace qm
