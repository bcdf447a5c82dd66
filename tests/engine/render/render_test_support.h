#pragma once
// Small helpers shared by the drawing tests: a scratch folder, captured log lines, solid pictures and
// pixel look-ups in read-back buffers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render/image_file.h"
#include "engine/render/types.h"

namespace qm::render_test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// Captures log records for the length of a test.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<log::CaptureSink>()) { log::addSink(sink_); }
  ~LogCapture() { log::removeSink(sink_); }
  log::CaptureSink& operator*() const { return *sink_; }
  log::CaptureSink* operator->() const { return sink_.get(); }

 private:
  std::shared_ptr<log::CaptureSink> sink_;
};

using Pixel = std::array<int, 4>;

RgbaImage solidImage(int width, int height, Color color);
// Fills the pixels x0 <= x < x1, y0 <= y < y1.
void paint(RgbaImage& image, int x0, int y0, int x1, int y1, Color color);

Pixel pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y);
Pixel pixelOf(Color c);
// Each channel within `tolerance`.
bool near(const Pixel& a, const Pixel& b, int tolerance = 2);

// Pixels that differ from `background` by more than a little, inside the region (whole image by default).
struct LitArea {
  int count = 0;
  int minX = 0, minY = 0, maxX = -1, maxY = -1;  // bounding box of the lit pixels, inclusive
};
LitArea litArea(const std::vector<std::uint8_t>& rgba, int width, int height, const Pixel& background);

std::string assetsDir();

}  // namespace qm::render_test

namespace qm {
void PrintTo(const Color& c, std::ostream* os);
void PrintTo(const Rect& r, std::ostream* os);
}  // namespace qm
