#pragma once
// Which renderer the window draws with. A GPU's driver draws fastest; but where the only accelerated driver
// is a software rasteriser (Mesa's llvmpipe or softpipe, as under Xvfb or on a machine without a GPU), SDL's
// own software renderer starts in a fraction of the time and memory, since it loads no GL driver at all.
#include <optional>
#include <string>
#include <string_view>

namespace qm {

enum class RendererRequest { Auto, Software, Accelerated };

// The words of the command line ("software", "accelerated"); none for anything else.
std::optional<RendererRequest> parseRendererRequest(std::string_view word);

struct RendererChoice {
  bool software = false;
  std::string reason;  // why, for the log line
};

// What can be told before any GL driver is loaded.
struct GraphicsHints {
  bool graphicsDevice = true;          // a GPU's device node exists (DRI or NVIDIA)
  std::string libglAlwaysSoftware;     // $LIBGL_ALWAYS_SOFTWARE
  std::string galliumDriver;           // $GALLIUM_DRIVER
};
GraphicsHints readGraphicsHints();

// The choice before an accelerated renderer is tried; none when only trying one can tell.
std::optional<RendererChoice> chooseBeforeTrying(RendererRequest request, const GraphicsHints& hints);
// Whether a GL renderer string names a software rasteriser.
bool isSoftwareRasterizer(std::string_view glRenderer);

}  // namespace qm
