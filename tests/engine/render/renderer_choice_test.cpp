// Which renderer the window takes: what the command line asks, and otherwise software where the only
// accelerated driver would draw in software anyway.
#include <gtest/gtest.h>

#include "engine/render/renderer_choice.h"

namespace qm::test {
namespace {

// One row of the table below: the request and hints that go in, and the expected answer. The
// software field matters only when decided is true.
struct Case {
  const char* what;
  RendererRequest request;
  GraphicsHints hints;
  bool decided;  // false: only trying the accelerated renderer can tell
  bool software;
};

// Default hints stand for an ordinary machine with a usable device; the helpers below change just
// what their case is about.
GraphicsHints gpu() { return {}; }
GraphicsHints noDevice() {
  GraphicsHints h;
  h.graphicsDevice = false;
  return h;
}
GraphicsHints env(std::string libglAlwaysSoftware, std::string galliumDriver) {
  GraphicsHints h;
  h.libglAlwaysSoftware = std::move(libglAlwaysSoftware);
  h.galliumDriver = std::move(galliumDriver);
  return h;
}

// An empty result means the choice is left open until the accelerated renderer has been tried. The
// "1" and "0" rows show that the variable's value counts, not merely its presence, and the last
// row that an explicit accelerated request stays open even without a device.
TEST(RendererChoice, BeforeTryingTheAcceleratedRenderer) {
  const Case cases[] = {
      {"a GPU: try it", RendererRequest::Auto, gpu(), false, false},
      {"no graphics device", RendererRequest::Auto, noDevice(), true, true},
      {"Mesa told to draw in software", RendererRequest::Auto, env("1", ""), true, true},
      {"Mesa told not to", RendererRequest::Auto, env("0", ""), false, false},
      {"llvmpipe asked for", RendererRequest::Auto, env("", "llvmpipe"), true, true},
      {"a hardware gallium driver", RendererRequest::Auto, env("", "radeonsi"), false, false},
      {"--renderer software on a GPU", RendererRequest::Software, gpu(), true, true},
      {"--renderer accelerated without a device", RendererRequest::Accelerated, noDevice(), false, false},
  };
  for (const auto& c : cases) {
    auto choice = chooseBeforeTrying(c.request, c.hints);
    ASSERT_EQ(choice.has_value(), c.decided) << c.what;
    // An undecided row has no choice to look into, so dereferencing it below would be invalid.
    if (!choice) continue;
    EXPECT_EQ(choice->software, c.software) << c.what;
    EXPECT_FALSE(choice->reason.empty()) << c.what;
  }
}

// Covers software names in different spellings, next to hardware strings that must not match, one
// of which also mentions Mesa.
TEST(RendererChoice, SoftwareRasterizersAreToldFromTheirGlRendererString) {
  EXPECT_TRUE(isSoftwareRasterizer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(isSoftwareRasterizer("softpipe"));
  EXPECT_TRUE(isSoftwareRasterizer("Software Rasterizer"));
  EXPECT_FALSE(isSoftwareRasterizer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(isSoftwareRasterizer("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
  EXPECT_FALSE(isSoftwareRasterizer("")) << "not a GL renderer: nothing to tell";
}

}  // namespace
}  // namespace qm::test
