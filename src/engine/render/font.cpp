/*
 * Turns a JSON mapping into a Font whose faces passed a header check, then opens those faces
 * through SDL_ttf when a size first needs them. decodeFontMapping touches only JSON and the file
 * system; the SDL_ttf work begins in SizedFont::handle, which the glyph metrics and the drawing of
 * runs go through. Font::atSize hands out SizedFonts from an LRU cache, and they share the font's
 * failed_ flags. The const methods fill mutable caches without a lock, so one thread must make
 * those calls.
 */
#include "engine/bounded_json.h"
#include "engine/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/render/utf8.h"

namespace qm {

namespace {

// Atomic because decodeFontMapping may construct fonts on several loading threads at once.
std::uint64_t nextFontId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

// The outcome of the single TTF_Init is kept, so after a failure later calls return false without
// retrying or logging again.
bool ttfReady() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = TTF_Init() == 0;
    if (!ok) log::error(std::string("[Font] cannot start the font renderer: ") + TTF_GetError());
  });
  return ok;
}

TTF_Font* ttf(void* handle) { return static_cast<TTF_Font*>(handle); }

std::uint32_t bigEndian32(const unsigned char* p) {
  // Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would
  // shift into the sign bit. Bytes 00 01 00 00 give 0x00010000.
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Whether `file` is a font file that has face `index`, read from its header alone (FreeType is not safe
// to use from a loading thread); the reason when it is not.
std::optional<std::string> checkFontFile(const std::filesystem::path& file, int index) {
  std::error_code ec;
  // With an error_code, a file system error gives false instead of throwing, so such a path also
  // counts as "missing".
  if (!std::filesystem::is_regular_file(file, ec)) return "missing";
  std::ifstream in(file, std::ios::binary);
  unsigned char header[12] = {};
  // Twelve bytes reach just far enough: the tag sits at offset 0 and a collection's face count at
  // offset 8.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return "unreadable or too short";
  std::uint32_t tag = bigEndian32(header);
  if (tag == 0x74746366u) {  // "ttcf": a collection
    std::uint32_t count = bigEndian32(header + 8);
    // Valid faces run from 0 to count - 1, so a collection of 5 accepts face 4 and refuses face 5.
    if (index < 0 || static_cast<std::uint32_t>(index) >= count) {
      return "has " + std::to_string(count) + " faces, no face " + std::to_string(index);
    }
    return std::nullopt;
  }
  bool single = tag == 0x00010000u || tag == 0x4F54544Fu /* OTTO */ || tag == 0x74727565u /* true */;
  if (!single) return "not a TrueType or OpenType font";
  if (index != 0) return "holds one face, no face " + std::to_string(index);
  return std::nullopt;
}

// One file and face to try. An entry expands into a list of these, in order of preference.
struct Candidate {
  std::filesystem::path file;
  int index = 0;
};

// The candidate files of one "faces" entry; false (with `why`) when the entry is malformed.
bool readCandidates(const nlohmann::json& entry, const std::filesystem::path& folder, std::vector<Candidate>& out,
                    std::string& why) {
  if (!entry.is_object()) {
    why = "an entry is not an object";
    return false;
  }
  // Nested entries are flattened in order into the same `out`, and "file" or "face" beside
  // "candidates" is not read. One malformed candidate rejects the whole entry, even when `out`
  // already holds good ones.
  if (auto list = entry.find("candidates"); list != entry.end()) {
    if (!list->is_array() || list->empty()) {
      why = "\"candidates\" must be a non-empty list";
      return false;
    }
    for (const auto& c : *list) {
      if (!readCandidates(c, folder, out, why)) return false;
    }
    return true;
  }
  int index = 0;
  if (auto face = entry.find("face"); face != entry.end()) {
    if (!face->is_number_integer() || face->get<int>() < 0) {
      why = "\"face\" must be a whole number from 0";
      return false;
    }
    index = face->get<int>();
  }
  auto file = entry.find("file");
  if (file == entry.end()) {
    why = "an entry has no \"file\"";
    return false;
  }
  std::vector<std::string> names;
  if (file->is_string()) {
    names.push_back(file->get<std::string>());
  } else if (file->is_array() && !file->empty() &&
             std::all_of(file->begin(), file->end(), [](const auto& f) { return f.is_string(); })) {
    for (const auto& f : *file) names.push_back(f.get<std::string>());
  } else {
    // An empty list, or a list with a single element that is not a string, also ends here.
    why = "\"file\" must be a path or a list of paths";
    return false;
  }
  // The one face index goes with each name: face 2 with files a.ttc and b.ttc gives (a.ttc, 2),
  // then (b.ttc, 2).
  for (const auto& name : names) {
    std::filesystem::path p(name);
    out.push_back({p.is_absolute() ? p : folder / p, index});
  }
  return true;
}

}  // namespace

// ---- Font

Font::Font(std::vector<FontFace> faces)
    : faces_(std::move(faces)), id_(nextFontId()), failed_(std::make_shared<std::vector<bool>>(faces_.size(), false)) {
  // Tests the member because the parameter has been moved from. failed_ can take its length from
  // faces_ because faces_ is declared, and so initialised, first.
  if (faces_.empty()) throw std::invalid_argument("a font needs at least one face");
}

Font::~Font() = default;

std::shared_ptr<const SizedFont> Font::atSize(int pixelSize) const {
  // Clamping comes before the lookup, so 600 and 512 share one cache entry, as do 0 and 1.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (auto* hit = sizes_.find(pixelSize)) return *hit;
  auto sized = std::make_shared<const SizedFont>(faces_, pixelSize, failed_);
  // Each size costs 1 and both cache limits are kCachedSizes, so eviction goes by count. An
  // evicted size stays open while a caller still holds its pointer.
  return sizes_.insert(pixelSize, sized, 1);
}

Vec2 measureText(const Font& font, float pointSize, std::string_view text, float wrapWidth, float lineSpacing) {
  // Measures at the nearest whole pixel size, so 23.4 gives the result for 23; it is not scaled
  // back.
  auto sized = font.atSize(static_cast<int>(std::lround(pointSize)));
  return measureText(*sized, text, wrapWidth, lineSpacing);
}

std::shared_ptr<Font> decodeFontMapping(const std::filesystem::path& file, const std::string& resourcePath) {
  const std::string name = resourcePath.empty() ? file.string() : resourcePath;
  auto bytes = readFile(file);
  if (!bytes) {
    log::warning("[Font] " + name + ": cannot read " + file.string());
    return nullptr;
  }
  std::string error;
  // A parse failure becomes a discarded value, so the next test handles bad JSON together with a
  // wrong shape. There, is_object must come before the [] lookup, which throws on a string or
  // number.
  auto json = parseJsonBounded(*bytes, error).value_or(nlohmann::json::value_t::discarded);
  if (json.is_discarded() || !json.is_object() || !json.contains("faces") || !json["faces"].is_array()) {
    log::warning("[Font] " + name + ": " + file.string() + " is not a mapping with a \"faces\" list");
    return nullptr;
  }
  const std::filesystem::path folder = file.parent_path();
  std::vector<FontFace> faces;
  int position = 0;
  for (const auto& entry : json["faces"]) {
    // Counted before any skip, so the number in a warning is the entry's place in "faces", from 1.
    ++position;
    std::vector<Candidate> candidates;
    std::string why;
    if (!readCandidates(entry, folder, candidates, why)) {
      log::warning("[Font] " + name + ": skipping face " + std::to_string(position) + ": " + why);
      continue;
    }
    std::string reasons;
    bool found = false;
    // The first candidate that passes wins and later ones are not looked at. The collected reasons
    // are logged only when all of them fail.
    for (const auto& c : candidates) {
      auto problem = checkFontFile(c.file, c.index);
      if (!problem) {
        faces.push_back({c.file, c.index});
        found = true;
        break;
      }
      if (!reasons.empty()) reasons += "; ";
      reasons += c.file.string() + " (face " + std::to_string(c.index) + ") " + *problem;
    }
    if (!found) log::warning("[Font] " + name + ": skipping face " + std::to_string(position) + ": " + reasons);
  }
  // Must return before the Font is built, since its constructor throws on an empty list.
  if (faces.empty()) {
    log::warning("[Font] " + name + ": no usable font face, font not loaded");
    return nullptr;
  }
  return std::make_shared<Font>(std::move(faces));
}

// ---- SizedFont

SizedFont::SizedFont(std::vector<FontFace> faces, int pixelSize, std::shared_ptr<std::vector<bool>> failed)
    : faces_(std::move(faces)),
      pixelSize_(pixelSize),
      failed_(std::move(failed)),
      handles_(faces_.size(), nullptr),
      tried_(faces_.size(), false) {}

SizedFont::~SizedFont() {
  for (void* h : handles_) {
    // Handles are null for faces that were never asked for or did not open.
    if (h) TTF_CloseFont(ttf(h));
  }
}

// Opens a face at most once per size. An index out of range, such as the -1 that faceFor returns
// for no face, gives null.
void* SizedFont::handle(int face) const {
  if (face < 0 || face >= faceCount()) return nullptr;
  const auto i = static_cast<size_t>(face);
  if (tried_[i]) return handles_[i];
  // Set before the attempt, so a failed face returns its null handle from then on.
  tried_[i] = true;
  // A face that failed at another size is not tried here. A renderer that did not start is not
  // recorded in failed_, as the face itself is not at fault.
  if ((*failed_)[i] || !ttfReady()) return nullptr;
  TTF_Font* f = TTF_OpenFontIndex(faces_[i].file.string().c_str(), pixelSize_, faces_[i].index);
  if (!f) {
    // Remembered on the font, so the warning comes once and other sizes do not retry.
    (*failed_)[i] = true;
    log::warning("[Font] cannot open " + faces_[i].file.string() + " face " + std::to_string(faces_[i].index) +
                 ": " + TTF_GetError());
    return nullptr;
  }
  handles_[i] = f;
  return f;
}

// May open the font file as a side effect.
bool SizedFont::usable(int face) const { return handle(face) != nullptr; }

// Opens faces in order and stops at the first success, leaving later ones untouched.
int SizedFont::primaryFace() const {
  for (int i = 0; i < faceCount(); ++i) {
    if (usable(i)) return i;
  }
  return -1;
}

// Gives -1 only when no face opens, which callers must test for before using a handle.
int SizedFont::resolve(int face) const { return usable(face) ? face : primaryFace(); }

// Faces open only as the search reaches them: a character found in face 0 never opens face 1. A
// miss is cached as -1 too, which spares a repeat of the full search.
int SizedFont::faceFor(char32_t cp) const {
  if (auto hit = faceCache_.find(cp); hit != faceCache_.end()) return hit->second;
  int found = -1;
  for (int i = 0; i < faceCount() && found < 0; ++i) {
    if (void* h = handle(i); h && TTF_GlyphIsProvided32(ttf(h), cp)) found = i;
  }
  faceCache_.emplace(cp, found);
  return found;
}

float SizedFont::advance(int face, char32_t cp) const {
  face = resolve(face);
  if (face < 0) return 0;
  // The face fills the upper 32 bits and the character the lower: face 1 with 'A' (0x41) is
  // 0x100000041. Resolving first lets an unusable face share the primary face's entries.
  const std::uint64_t key = (std::uint64_t(face) << 32) | cp;
  if (auto hit = advanceCache_.find(key); hit != advanceCache_.end()) return hit->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  float value = 0;
  // When the metrics cannot be read the advance stays 0, and that is cached as well.
  if (TTF_GlyphMetrics32(ttf(handle(face)), cp, &minx, &maxx, &miny, &maxy, &adv) == 0) value = static_cast<float>(adv);
  advanceCache_.emplace(key, value);
  return value;
}

float SizedFont::kerning(int face, char32_t left, char32_t right) const {
  face = resolve(face);
  if (face < 0) return 0;
  // Both characters are looked up in the same face, and the result is not cached.
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(ttf(handle(face)), left, right));
}

float SizedFont::ascent(int face) const {
  face = resolve(face);
  return face < 0 ? 0.f : static_cast<float>(TTF_FontAscent(ttf(handle(face))));
}

// Taken from the primary face whatever faces the text uses, so fallback characters do not change
// the line spacing.
float SizedFont::lineHeight() const {
  int face = primaryFace();
  return face < 0 ? 0.f : static_cast<float>(TTF_FontLineSkip(ttf(handle(face))));
}

std::string SizedFont::faceName(int face) const {
  // Uses handle rather than resolve, so an unusable face gives an empty name, not the primary
  // face's.
  void* h = handle(face);
  if (!h) return {};
  const char* family = TTF_FontFaceFamilyName(ttf(h));
  const char* style = TTF_FontFaceStyleName(ttf(h));
  std::string name = family ? family : "";
  if (style && *style) name += std::string(name.empty() ? "" : " ") + style;
  return name;
}

// A size of 24 gives 2.4, rounded to 2; small sizes are held at 1.
float SizedFont::underlineOffset() const { return std::max(1.f, std::round(static_cast<float>(pixelSize_) / 10.f)); }

// Stays at 1 up to size 23; 24 gives 1.5, which rounds to 2.
float SizedFont::underlineThickness() const { return std::max(1.f, std::round(static_cast<float>(pixelSize_) / 16.f)); }

std::optional<RasterizedRun> SizedFont::rasterize(int face, std::string_view text) const {
  face = resolve(face);
  if (face < 0 || text.empty()) return std::nullopt;
  TTF_Font* f = ttf(handle(face));
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  const std::string owned(text);
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, owned.c_str(), SDL_Color{255, 255, 255, 255});
  if (!drawn) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  // Freed before the result is tested, so a failed conversion does not leak it.
  SDL_FreeSurface(drawn);
  if (!rgba) return std::nullopt;
  RasterizedRun run;
  run.image.width = rgba->w;
  run.image.height = rgba->h;
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  run.image.pixels.resize(rowBytes * static_cast<size_t>(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    // Surface rows may be padded to `pitch` bytes, so they are copied one by one into a buffer
    // without gaps.
    std::memcpy(run.image.pixels.data() + rowBytes * static_cast<size_t>(y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y),
                rowBytes);
  }
  SDL_FreeSurface(rgba);
  // SDL_ttf shifts the pen right when the first glyph reaches left of it.
  size_t pos = 0;
  char32_t first = utf8::next(text, pos);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  // A first glyph with minx -2 puts the pen 2 pixels into the image; otherwise originX stays 0.
  if (TTF_GlyphMetrics32(f, first, &minx, &maxx, &miny, &maxy, &adv) == 0 && minx < 0) run.originX = -minx;
  return run;
}

}  // namespace qm
