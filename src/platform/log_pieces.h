#pragma once
// The system log truncates long entries, so long diagnostics go out in pieces.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android.h"

namespace qm::platform {

constexpr std::size_t kMaxLogPieceChars = 900;

// Cuts UTF-8 text into consecutive pieces of at most `maxChars` characters each, counted as Java counts a
// string's length (UTF-16 units: a character outside the Basic Multilingual Plane counts two). A piece
// never ends inside a character. Bytes that are not valid UTF-8 count one each and are kept as they are.
// Joining the pieces gives the text back; empty text gives no pieces. Every piece holds at least one
// character, so a limit too small for a wide character still makes progress.
std::vector<std::string> splitForLog(std::string_view text, std::size_t maxChars = kMaxLogPieceChars);

// Writes `msg` to `log` in pieces, in order. A failing write throws and the pieces after it are not sent.
void printlnInPieces(Log& log, int priority, const std::string& tag, std::string_view msg,
                     std::size_t maxChars = kMaxLogPieceChars);

}  // namespace qm::platform
