/*
 * Loads a picture and its optional side file into a Sprite, leaving PNG data encoded until pixels
 * are wanted. decodeSprite picks the constructor: bytes whose PNG size can be read are kept
 * encoded, others are decoded at once. Both paths read the side file once the size is known, since
 * the border is checked against it. The first pixels() call runs decode(), which fills image_ and
 * empties encoded_; an empty encoded_ is what marks a sprite as decoded.
 */
#include "engine/bounded_json.h"
#include "engine/render/sprite.h"

#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/atomic_file.h"
#include "engine/log.h"

namespace qm {

namespace {

// Sprites may be made on several threads at once; fetch_add hands each its own number, starting at
// 1.
std::uint64_t nextSpriteId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

bool borderFits(const SliceBorder& b, int width, int height) {
  return b.left >= 0 && b.top >= 0 && b.right >= 0 && b.bottom >= 0 && b.left + b.right <= width &&
         b.top + b.bottom <= height;
}

struct SideFile {
  SliceBorder border;
  float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
};

// The side file's settings; defaults (with a warning naming the problem) when it is damaged.
SideFile readSideFile(const std::filesystem::path& file, int width, int height) {
  SideFile result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return result;
  // Returns fresh defaults rather than `result`, so one bad setting drops the good ones too: a
  // valid border beside a pixelsPerUnit of 0 ends as no border and 100.
  auto warn = [&](const std::string& why) {
    log::warning("[Sprite] ignoring " + file.string() + ": " + why);
    return SideFile{};
  };
  auto bytes = readFile(file);
  if (!bytes) return warn("cannot be read");
  std::string error;
  auto json = parseJsonBounded(*bytes, error).value_or(nlohmann::json::value_t::discarded);
  if (json.is_discarded() || !json.is_object()) return warn("not a JSON object");
  if (auto it = json.find("border"); it != json.end()) {
    if (!it->is_array() || it->size() != 4) return warn("\"border\" must be [left, top, right, bottom]");
    int values[4];
    for (int i = 0; i < 4; ++i) {
      const auto& v = (*it)[static_cast<size_t>(i)];
      if (!v.is_number_integer()) return warn("\"border\" values must be whole numbers");
      values[i] = v.get<int>();
    }
    result.border = {values[0], values[1], values[2], values[3]};
    if (!borderFits(result.border, width, height)) return warn("\"border\" does not fit the picture");
  }
  if (auto it = json.find("pixelsPerUnit"); it != json.end()) {
    if (!it->is_number() || !(it->get<double>() > 0) || !std::isfinite(it->get<double>())) {
      return warn("\"pixelsPerUnit\" must be a positive number");
    }
    result.pixelsPerUnit = it->get<float>();
  }
  return result;
}

}  // namespace

Sprite::Sprite(RgbaImage image, SliceBorder border, float pixelsPerUnit)
    : image_(std::move(image)), border_(border), pixelsPerUnit_(pixelsPerUnit), id_(nextSpriteId()) {
  // The sign tests come first because a negative size would turn huge in the size_t cast. At 4
  // bytes a pixel, 2x3 needs 24.
  if (image_.width <= 0 || image_.height <= 0 ||
      image_.pixels.size() != static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height) * 4) {
    throw std::invalid_argument("sprite pixels do not match its size");
  }
  if (!borderFits(border_, image_.width, image_.height)) throw std::invalid_argument("sprite border does not fit");
  if (!(pixelsPerUnit_ > 0)) throw std::invalid_argument("sprite pixelsPerUnit must be positive");
}

Sprite::Sprite(std::string encoded, ImageSize size, std::filesystem::path file, SliceBorder border,
               float pixelsPerUnit)
    : image_{size.width, size.height, {}},
      encoded_(std::move(encoded)),
      file_(std::move(file)),
      border_(border),
      pixelsPerUnit_(pixelsPerUnit),
      id_(nextSpriteId()) {
  if (image_.width <= 0 || image_.height <= 0) throw std::invalid_argument("sprite size must be positive");
  if (!borderFits(border_, image_.width, image_.height)) throw std::invalid_argument("sprite border does not fit");
  if (!(pixelsPerUnit_ > 0)) throw std::invalid_argument("sprite pixelsPerUnit must be positive");
}

const std::vector<std::uint8_t>& Sprite::pixels() const {
  // Callers arriving together wait here until the one decode has finished; the pixels do not
  // change after that, so the returned reference stays good for the sprite's life.
  std::call_once(decodeOnce_, [this] { decode(); });
  return image_.pixels;
}

bool Sprite::decoded() const { return encoded_.empty(); }

void Sprite::decode() const {
  if (encoded_.empty()) return;  // made from pixels
  std::string error;
  auto image = decodeImageBytes(encoded_, error);
  // The border was checked against the header's size, and width() and height() already report it,
  // so data of another size is rejected rather than resizing the sprite.
  if (image && (image->width != image_.width || image->height != image_.height)) {
    error = "its data is " + std::to_string(image->width) + "x" + std::to_string(image->height) +
            " but its header says " + std::to_string(image_.width) + "x" + std::to_string(image_.height);
    image.reset();
  }
  if (image) {
    image_.pixels = std::move(image->pixels);
  } else {
    log::warning("[Sprite] cannot read " + file_.string() + ": " + error + "; it is drawn transparent");
    image_.pixels.assign(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height) * 4, 0);
  }
  // Must follow the last use of the bytes. clear() alone may keep the buffer, so shrink_to_fit()
  // asks for its memory back.
  encoded_.clear();
  encoded_.shrink_to_fit();
}

std::shared_ptr<Sprite> decodeSprite(const std::filesystem::path& file) {
  std::string error;
  auto bytes = readFile(file);
  if (!bytes) {
    log::warning("[Sprite] cannot read " + file.string() + ": it is missing or cannot be opened");
    return nullptr;
  }
  std::filesystem::path side = file;
  // Appends to the whole name: "a.png" gives "a.png.json", not "a.json".
  side += ".json";
  // Damage past the header shows only at decode time, so such a PNG still gives a sprite, whereas
  // the path below returns null for bad data.
  if (auto size = readPngSize(*bytes)) {
    SideFile settings = readSideFile(side, size->width, size->height);
    return std::make_shared<Sprite>(std::move(*bytes), *size, file, settings.border, settings.pixelsPerUnit);
  }
  auto image = decodeImageBytes(*bytes, error);
  if (!image) {
    log::warning("[Sprite] cannot read " + file.string() + ": " + error);
    return nullptr;
  }
  SideFile settings = readSideFile(side, image->width, image->height);
  return std::make_shared<Sprite>(std::move(*image), settings.border, settings.pixelsPerUnit);
}

}  // namespace qm
