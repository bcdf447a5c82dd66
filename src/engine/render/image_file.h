#pragma once
// Reading and writing picture files as plain RGBA8 pixel buffers. No renderer is involved, so reading is
// safe on a loading thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/status.h"

namespace qm {

// Rows top to bottom, 4 bytes per pixel in the order R, G, B, A (straight alpha).
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Any format SDL_image reads (PNG above all); none, with the reason in `error`, when it cannot.
std::optional<RgbaImage> readImageFile(const std::filesystem::path& file, std::string& error);

// Encodes `image` as PNG and replaces `file` atomically, so an interrupted write never leaves half a file.
[[nodiscard]] Status writePngFile(const std::filesystem::path& file, const RgbaImage& image,
                                  FileAccess access = FileAccess::Private);

}  // namespace qm
