/*
 * Appends field values to a caller's string as compact, pure-ASCII JSON. Numbers go through
 * std::to_chars, which ignores the locale, so the decimal point stays a point. Strings go through
 * appendString, which decodes the UTF-8 and escapes whatever is not printable ASCII. The output is
 * only ever added to, so calls can be chained to build a whole object.
 */
#include "core/save/json/json_writer.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/save/json/utf8.h"

namespace qm::json {

namespace {

void appendEscape(std::string& out, char32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  out += kHex[(unit >> 12) & 0xF];
  out += kHex[(unit >> 8) & 0xF];
  out += kHex[(unit >> 4) & 0xF];
  out += kHex[unit & 0xF];
}

// Printable ASCII other than the two characters that need a backslash.
bool isPlain(char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; }

template <class Number>
void appendNumber(std::string& out, Number value) {
  // Ample room: an int32 takes at most 11 characters, and a float in its shortest form not many
  // more.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

void appendValue(std::string& out, int32_t value) { appendNumber(out, value); }

void appendValue(std::string& out, float value) {
  // std::to_chars would write bare nan or inf, which is not JSON.
  if (std::isnan(value)) {
    out += "\"NaN\"";
  } else if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  } else {
    appendNumber(out, value);  // shortest round-trip form
  }
}

void appendValue(std::string& out, bool value) { out += value ? "true" : "false"; }

void appendValue(std::string& out, const std::optional<std::string>& value) {
  if (value) {
    appendString(out, *value);
  } else {
    out += "null";
  }
}

void appendValue(std::string& out, const std::vector<int32_t>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    appendNumber(out, values[i]);
  }
  out += ']';
}

void appendValue(std::string& out, const std::vector<std::string>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    appendString(out, values[i]);
  }
  out += ']';
}

void appendString(std::string& out, std::string_view utf8) {
  out += '"';
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Runs that need no escape go in one piece: names and most values are plain ASCII.
    std::size_t run = pos;
    while (run < utf8.size() && isPlain(utf8[run])) ++run;
    out.append(utf8, pos, run - pos);
    pos = run;
    // decodeUtf8 needs a byte to read, so a run that reached the end must stop here.
    if (pos == utf8.size()) break;
    const char32_t cp = decodeUtf8(utf8, pos);
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp >= 0x20 && cp <= 0x7E) {
      out += static_cast<char>(cp);
    } else if (cp <= 0xFFFF) {
      appendEscape(out, cp);
    } else {
      // For U+1F600 the offset is 0xF600: the upper ten bits give 0xD83D, the lower ten 0xDE00.
      const char32_t offset = cp - 0x10000;
      appendEscape(out, 0xD800 + (offset >> 10));
      appendEscape(out, 0xDC00 + (offset & 0x3FF));
    }
  }
  out += '"';
}

}  // namespace qm::json
