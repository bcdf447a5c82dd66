/*
 * Builds known pictures, compares read-back pixels with a tolerance and provides throwaway
 * folders. Pixels are tightly packed RGBA bytes, row by row from the top, so the index arithmetic
 * here relies on a stride of width * 4.
 */
#include "render_test_support.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <ostream>

namespace qm::render_test {

// The process id keeps parallel runs apart and the counter keeps folders within one run apart.
// Anything left under the same name is cleared first.
ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("qm-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports failure instead of throwing, which would end the program
  // from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ScratchFolder::write(const std::string& name, const std::string& text) const {
  std::filesystem::path file = path_ / name;
  // Lets the name hold subfolders, such as "a/b.txt".
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
}

RgbaImage solidImage(int width, int height, Color color) {
  RgbaImage image{width, height, {}};
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  paint(image, 0, 0, width, height, color);
  return image;
}

// Does no clipping: the rectangle must lie inside the image.
void paint(RgbaImage& image, int x0, int y0, int x1, int y1, Color color) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      auto* p = &image.pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
      p[0] = static_cast<std::uint8_t>(toByte(color.r));
      p[1] = static_cast<std::uint8_t>(toByte(color.g));
      p[2] = static_cast<std::uint8_t>(toByte(color.b));
      p[3] = static_cast<std::uint8_t>(toByte(color.a));
    }
  }
}

// A read past the buffer throws, but an x beyond the width silently lands in a later row.
Pixel pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba.at(i), rgba.at(i + 1), rgba.at(i + 2), rgba.at(i + 3)};
}

Pixel pixelOf(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

bool near(const Pixel& a, const Pixel& b, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]) > tolerance) return false;
  }
  return true;
}

LitArea litArea(const std::vector<std::uint8_t>& rgba, int width, int height, const Pixel& background) {
  LitArea area;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (near(pixelAt(rgba, width, x, y), background, 24)) continue;
      // The first lit pixel seeds the box; the default minimum of 0 would otherwise never rise.
      if (area.count == 0) {
        area.minX = area.maxX = x;
        area.minY = area.maxY = y;
      }
      ++area.count;
      area.minX = std::min(area.minX, x);
      area.maxX = std::max(area.maxX, x);
      area.minY = std::min(area.minY, y);
      area.maxY = std::max(area.maxY, y);
    }
  }
  return area;
}

std::string assetsDir() { return QUILLMERE_ASSETS_DIR; }

}  // namespace qm::render_test

namespace qm {
// GoogleTest finds PrintTo by argument-dependent lookup, so these must sit in the namespace of
// Color and Rect.
void PrintTo(const Color& c, std::ostream* os) { *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }
void PrintTo(const Rect& r, std::ostream* os) { *os << "Rect(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")"; }
}  // namespace qm
