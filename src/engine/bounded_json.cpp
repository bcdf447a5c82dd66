/*
 * Refuses JSON that nests too deep before the parser sees it, and turns parse failures into an
 * error text. A cheap scan of the brackets comes first, then the library's parser, whose
 * exceptions are caught here. File reading passes its bytes through the same two steps.
 */
#include "engine/bounded_json.h"

#include <stdexcept>

#include "engine/atomic_file.h"

namespace qm {
namespace {

// The byte at which `text` opens its (kMaxJsonDepth + 1)-th level, if it does; strings are skipped.
std::optional<std::size_t> tooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped byte too, so the quote in \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      // Stray closers can take this below zero; the parser rejects such text later.
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> parseJsonBounded(std::string_view text, std::string& error) {
  if (auto at = tooDeepAt(text)) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels (at byte " + std::to_string(*at) + ")";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

nlohmann::json parseJsonBoundedOrThrow(std::string_view text) {
  std::string error;
  auto doc = parseJsonBounded(text, error);
  if (!doc) throw std::runtime_error(error);
  return std::move(*doc);
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                           std::string& error, bool* missing) {
  if (missing) *missing = false;
  std::string bytes;
  switch (readFileBounded(file, maxBytes, bytes, error)) {
    case BoundedRead::Ok: break;
    case BoundedRead::Missing:
      if (missing) *missing = true;
      error = "cannot read '" + file.string() + "': No such file or directory";
      return std::nullopt;
    case BoundedRead::ReadError: return std::nullopt;
    case BoundedRead::TooLarge:
      error = "cannot read '" + file.string() + "': larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
  }
  auto doc = parseJsonBounded(bytes, error);
  if (!doc) error = "'" + file.string() + "' is not usable JSON: " + error;
  return doc;
}

std::string jsonForMessage(const nlohmann::json& value, std::size_t maxChars) {
  // Invalid UTF-8 becomes a replacement character, where the default handler would throw.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The limit counts bytes, with the dots added on top. With a limit of 80 and a three-byte
  // character at bytes 79 to 81, byte 80 is a continuation byte, so the cut moves back to 79.
  if (text.size() > maxChars) {
    while (maxChars > 0 && (static_cast<unsigned char>(text[maxChars]) & 0xC0) == 0x80) --maxChars;  // whole characters
    text.resize(maxChars);
    text += "...";
  }
  return text;
}

}  // namespace qm
