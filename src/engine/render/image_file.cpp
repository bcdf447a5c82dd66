/*
 * Converts between encoded pictures and tightly packed RGBA8 buffers, with SDL surfaces in
 * between. Both readers load a surface and hand it to toRgba, while readPngSize looks at header
 * bytes alone and needs no SDL. writePngFile wraps the pixels in a surface, encodes into a string
 * through a custom stream, and only then passes the bytes to writeFileAtomic, so a failed encode
 * leaves the target file untouched. Functions that call SDL_image run initImageOnce first.
 */
#include "engine/render/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "engine/atomic_file.h"

namespace qm {

namespace {

// IMG_Init keeps unguarded global state, so it runs once before any thread decodes.
void initImageOnce() {
  static std::once_flag once;
  // A thread that arrives during the first call waits until it has finished.
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

// Lets SurfacePtr free its surface on each return path.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An SDL stream that appends whatever is written to a string, so the encoder's output can go through the
// atomic file writer.
size_t appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  // data1 points to the string set up in writePngFile, which must outlive the stream.
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  // SDL expects the number of items written, not bytes; a smaller number would mean a failed
  // write.
  return count;
}
Sint64 stringSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
Sint64 stringSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // The PNG encoder only ever asks where it is; writing is append-only.
  auto size = stringSize(rw);
  // The position is always the end of the string, so both queries have the same answer. Other
  // seeks fail with -1.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
  return SDL_SetError("seek not supported on a write buffer");
}
size_t readNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Nothing to release: the string belongs to writePngFile, which also frees the stream.
int closeNothing(SDL_RWops*) { return 0; }

// The loaded surface as straight RGBA8 rows.
std::optional<RgbaImage> toRgba(SurfacePtr loaded, std::string& error) {
  // A null surface is how a failed load arrives here, so the reason is fetched before another SDL
  // call can replace it.
  if (!loaded) {
    error = IMG_GetError();
    return std::nullopt;
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    error = SDL_GetError();
    return std::nullopt;
  }
  RgbaImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  image.pixels.resize(rowBytes * static_cast<size_t>(rgba->h));
  // Some surfaces, such as RLE-encoded ones, have valid pixels only while locked.
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  for (int y = 0; y < rgba->h; ++y) {
    // Steps by `pitch` in the source and by rowBytes in the target, which drops any row padding.
    std::memcpy(image.pixels.data() + rowBytes * static_cast<size_t>(y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y),
                rowBytes);
  }
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return image;
}

}  // namespace

std::optional<RgbaImage> readImageFile(const std::filesystem::path& file, std::string& error) {
  initImageOnce();
  return toRgba(SurfacePtr(IMG_Load(file.string().c_str())), error);
}

std::optional<RgbaImage> decodeImageBytes(std::string_view bytes, std::string& error) {
  initImageOnce();
  // The stream reads `bytes` in place without a copy. Empty input gives no stream and returns
  // SDL's error.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  // The 1 makes SDL_image close the stream, also when loading fails.
  return toRgba(SurfacePtr(IMG_Load_RW(rw, 1)), error);
}

std::optional<ImageSize> readPngSize(std::string_view bytes) {
  // The 8-byte signature, then the IHDR chunk: its length (13), its type, width and height big-endian.
  static constexpr unsigned char kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Needs 24 bytes, 16 of fixed start and 8 of size; the length is tested first so nothing is read
  // past the end.
  if (bytes.size() < sizeof kStart + 8 || std::memcmp(bytes.data(), kStart, sizeof kStart) != 0) return std::nullopt;
  auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended. Bytes 00 00 04 38 give 1080.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  const std::uint32_t width = word(16), height = word(20);
  // libpng's own default limit on either side.
  constexpr std::uint32_t kMaxSide = 1000000;
  // The upper limit also guarantees that the casts to int below fit.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

Status writePngFile(const std::filesystem::path& file, const RgbaImage& image, FileAccess access) {
  // The signs are tested first so the casts to size_t cannot wrap. A 2x2 image must have exactly
  // 16 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    return Status::failure("cannot write '" + file.string() + "': the image has no pixels or a wrong size");
  }
  initImageOnce();
  // SDL only reads the pixels, but its signature wants them mutable.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
  // The surface borrows image.pixels, so freeing it leaves them alone.
  if (!surface) return Status::failure("cannot write '" + file.string() + "': " + SDL_GetError());
  std::string bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return Status::failure("cannot write '" + file.string() + "': " + SDL_GetError());
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = stringSize;
  rw->seek = stringSeek;
  rw->read = readNothing;
  rw->write = appendToString;
  rw->close = closeNothing;
  rw->hidden.unknown.data1 = &bytes;
  // The 0 leaves the stream open, so it is freed here on success and failure alike.
  int rc = IMG_SavePNG_RW(surface.get(), rw, 0);
  SDL_FreeRW(rw);
  if (rc != 0) return Status::failure("cannot encode '" + file.string() + "': " + IMG_GetError());
  return writeFileAtomic(file, bytes, access);
}

}  // namespace qm
