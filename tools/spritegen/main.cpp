// Draws the app's own sprites from their descriptions:
//   quillmere_spritegen <output folder> <manifest file> <sprite set.json>...
// Every sprite becomes <output folder>/<name>.png; a sprite with a 9-slice border also gets the side file
// <name>.png.json that the engine reads. Files that an earlier run wrote and this one no longer produces are
// removed, as the manifest records them.
//   quillmere_spritegen --sheet <sheet.png> <name prefix> [--zoom N] <sprite set.json>...
// draws the sprites whose names begin with the prefix onto one contact sheet to look at (each pixel N times
// as large), and lists where each one is on it.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "description.h"
#include "engine/atomic_file.h"
#include "raster.h"
#include "sheet.h"

namespace {

// Runs job(i) for every i below count on all cores; sprites are independent, and drawing them side by side
// keeps sanitizer builds quick.
template <typename Job>
void inParallel(size_t count, Job job) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) job(i);
  };
  std::vector<std::thread> pool;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
}

// An image `width` x `height` whose pixel (x, y) is the source's pixel at source(x, y).
template <typename Source>
qm::RgbaImage remapped(const qm::RgbaImage& image, int width, int height, Source source) {
  qm::RgbaImage out{width, height, {}};
  out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto [sx, sy] = source(x, y);
      std::copy_n(&image.pixels[(static_cast<size_t>(sy) * static_cast<size_t>(image.width) + static_cast<size_t>(sx)) * 4], 4,
                  &out.pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]);
    }
  }
  return out;
}

int drawSheet(const std::vector<spritegen::SpriteSpec>& all, const std::string& prefix, int zoom,
              const std::filesystem::path& file) {
  std::vector<const spritegen::SpriteSpec*> chosen;
  for (const auto& s : all) {
    if (s.name.starts_with(prefix)) chosen.push_back(&s);
  }
  std::vector<qm::RgbaImage> images(chosen.size());
  inParallel(chosen.size(), [&](size_t i) {
    const qm::RgbaImage one = spritegen::render(*chosen[i]);
    // A tile is shown twice each way it repeats, so that its seams can be seen.
    const int across = chosen[i]->wrap.across ? 2 : 1, down = chosen[i]->wrap.down ? 2 : 1;
    images[i] = remapped(one, one.width * across * zoom, one.height * down * zoom,
                         [&](int x, int y) { return std::pair{x / zoom % one.width, y / zoom % one.height}; });
  });
  std::vector<spritegen::SheetPlace> places;
  const qm::RgbaImage sheet = spritegen::contactSheet(images, 1600, 12 * zoom, &places);
  if (qm::Status st = qm::writePngFile(file, sheet, qm::FileAccess::Shared); !st.ok()) {
    std::cerr << "quillmere_spritegen: " << st.message() << "\n";
    return 1;
  }
  for (size_t i = 0; i < chosen.size(); ++i) {
    std::cout << places[i].x << "," << places[i].y << " " << images[i].width << "x" << images[i].height << " "
              << chosen[i]->name << "\n";
  }
  return 0;
}

std::string sideFile(const qm::SliceBorder& b) {
  nlohmann::json j;
  j["border"] = {b.left, b.top, b.right, b.bottom};
  return j.dump() + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: quillmere_spritegen <output folder> <manifest file> <sprite set.json>...\n"
                 "       quillmere_spritegen --sheet <sheet.png> <name prefix> [--zoom N] <sprite set.json>...\n";
    return 2;
  }
  const bool sheet = std::string_view(argv[1]) == "--sheet";
  const bool zoomed = sheet && argc > 5 && std::string_view(argv[4]) == "--zoom";
  const int zoom = zoomed ? std::clamp(std::atoi(argv[5]), 1, 16) : 1;
  const int firstSet = sheet ? (zoomed ? 6 : 4) : 3;
  if (argc <= firstSet) {
    std::cerr << "quillmere_spritegen: no sprite set given\n";
    return 2;
  }
  const std::filesystem::path outDir = argv[1], manifest = argv[2];
  std::vector<spritegen::SpriteSpec> sprites;
  std::set<std::string> names;
  try {
    for (int i = firstSet; i < argc; ++i) {
      auto text = qm::readFile(argv[i]);
      if (!text) throw spritegen::DescriptionError(std::string(argv[i]) + ": cannot read the file");
      for (auto& s : spritegen::parseDescription(*text, argv[i])) {
        if (!names.insert(s.name).second) {
          throw spritegen::DescriptionError(std::string(argv[i]) + ": sprite \"" + s.name + "\" is described twice");
        }
        sprites.push_back(std::move(s));
      }
    }
  } catch (const spritegen::DescriptionError& e) {
    std::cerr << "quillmere_spritegen: " << e.what() << "\n";
    return 1;
  }
  if (sheet) return drawSheet(sprites, argv[3], zoom, argv[2]);

  std::vector<std::string> written, errors;
  std::mutex lock;
  inParallel(sprites.size(), [&](size_t i) {
    const auto& s = sprites[i];
    const std::filesystem::path png = outDir / (s.name + ".png");
    std::filesystem::path side = png;
    side += ".json";
    std::vector<std::string> done, failed;
    if (qm::Status st = qm::writePngFile(png, spritegen::render(s), qm::FileAccess::Shared); st.ok())
      done.push_back(s.name + ".png");
    else failed.push_back(st.message());
    if (!s.border.empty()) {
      if (qm::Status st = qm::writeFileAtomic(side, sideFile(s.border), qm::FileAccess::Shared); st.ok())
        done.push_back(s.name + ".png.json");
      else failed.push_back(st.message());
    }
    std::lock_guard<std::mutex> guard(lock);
    written.insert(written.end(), done.begin(), done.end());
    errors.insert(errors.end(), failed.begin(), failed.end());
  });

  std::sort(written.begin(), written.end());
  if (auto previous = qm::readFile(manifest)) {
    std::istringstream lines(*previous);
    for (std::string f; std::getline(lines, f);) {
      if (f.empty() || f.find("..") != std::string::npos || std::binary_search(written.begin(), written.end(), f)) continue;
      std::error_code ec;
      std::filesystem::remove(outDir / f, ec);
    }
  }
  if (!errors.empty()) {
    for (const auto& e : errors) std::cerr << "quillmere_spritegen: " << e << "\n";
    return 1;
  }
  std::string listed;
  for (const auto& f : written) listed += f + "\n";
  std::error_code ec;
  std::filesystem::create_directories(manifest.parent_path(), ec);
  if (qm::Status st = qm::writeFileAtomic(manifest, listed); !st.ok()) {
    std::cerr << "quillmere_spritegen: " << st.message() << "\n";
    return 1;
  }
  std::cout << "quillmere_spritegen: " << sprites.size() << " sprites\n";
  return 0;
}
