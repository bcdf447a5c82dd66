#pragma once
// A picture asset: RGBA8 pixels, plus the 9-slice border and scale that an optional side file
// "<name>.png.json" gives ({"border":[left,top,right,bottom], "pixelsPerUnit":100}). Immutable once made,
// so a loading thread can build it and the renderer can upload it later.
//
// A PNG is decoded when its pixels are first asked for, not when it loads: a scene loads every picture of
// its figures' animations, most of which are not shown for a while, and a headless run shows none.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/image_file.h"
#include "engine/resources.h"

namespace qm {

// Widths in sprite pixels of the edges that keep their size when the sprite is stretched.
struct SliceBorder {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  friend bool operator==(const SliceBorder&, const SliceBorder&) = default;
};

class Sprite : public Asset {
 public:
  // Canvas pixels per sprite pixel are 100 / pixelsPerUnit, so the default draws one to one.
  static constexpr float kDefaultPixelsPerUnit = 100.f;

  // Throws std::invalid_argument when the pixels do not match the size or the border does not fit: those
  // are mistakes of the calling code, not of outside data.
  explicit Sprite(RgbaImage image, SliceBorder border = {}, float pixelsPerUnit = kDefaultPixelsPerUnit);
  // A picture still encoded: `size` is what its header says, `file` names it in a warning when its data
  // turns out to be damaged, which leaves the sprite fully transparent.
  Sprite(std::string encoded, ImageSize size, std::filesystem::path file, SliceBorder border = {},
         float pixelsPerUnit = kDefaultPixelsPerUnit);

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  // Decodes on the first call; safe from any thread.
  const std::vector<std::uint8_t>& pixels() const;
  bool decoded() const;
  const SliceBorder& border() const { return border_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Never reused within the process; renderers key their textures by it.
  std::uint64_t id() const { return id_; }

 private:
  void decode() const;

  mutable RgbaImage image_;  // the pixels are filled in by the first pixels() of an encoded picture
  mutable std::string encoded_;
  std::filesystem::path file_;
  mutable std::once_flag decodeOnce_;
  SliceBorder border_;
  float pixelsPerUnit_;
  std::uint64_t id_;
};

// Reads a picture and its side file. A damaged side file is ignored with a warning; a picture that cannot
// be read gives null with a warning. Safe on a loading thread.
std::shared_ptr<Sprite> decodeSprite(const std::filesystem::path& file);

}  // namespace qm
