#pragma once
// Reading and writing picture files as plain RGBA8 pixel buffers. No renderer is involved, so reading is
// safe on a loading thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
// The same from a picture file's bytes.
std::optional<RgbaImage> decodeImageBytes(std::string_view bytes, std::string& error);

struct ImageSize {
  int width = 0;
  int height = 0;
};
// The size a PNG file's header gives, read without decoding; none when the bytes do not start like a PNG
// (signature, then the header chunk) or the size is 0 or beyond what the decoder takes.
std::optional<ImageSize> readPngSize(std::string_view bytes);

// Encodes `image` as PNG and replaces `file` atomically, so an interrupted write never leaves half a file.
[[nodiscard]] Status writePngFile(const std::filesystem::path& file, const RgbaImage& image,
                                  FileAccess access = FileAccess::Private);

}  // namespace qm
