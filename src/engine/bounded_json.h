#pragma once
// JSON the app reads from files or from other programs: bounded in size by the reader and in nesting here,
// so that a hostile document cannot exhaust the stack of the code that walks or prints it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Deeper than any document of ours (templates nest a few levels per object).
inline constexpr int kMaxJsonDepth = 64;
// Settings files, configurations and tables read whole: far above any real one.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 1 << 20;

// The document in `text`; none, with `error` saying what and where, when it is not JSON or nests deeper
// than kMaxJsonDepth (refused before parsing).
std::optional<nlohmann::json> parseJsonBounded(std::string_view text, std::string& error);

// As parseJsonBounded, for code that handles failures as exceptions: throws std::runtime_error with the error.
nlohmann::json parseJsonBoundedOrThrow(std::string_view text);

// A JSON file of at most `maxBytes`, read with readFileBounded (regular files only) and parsed as above.
// None when it is missing (`missing` set) or cannot be used; then `error` names the file and the reason.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                           std::string& error, bool* missing = nullptr);

// `value` as compact JSON for a log line, cut after `maxChars` characters.
std::string jsonForMessage(const nlohmann::json& value, std::size_t maxChars = 80);

}  // namespace qm
