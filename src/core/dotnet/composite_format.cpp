// String.Format: literal text with "{{" and "}}" for braces, and items "{index[,alignment][:format]}".
#include "core/dotnet/composite_format.h"

namespace qm::dotnet {
namespace {

// Alignment pads to a width in UTF-16 units, as the runtime's strings count.
std::size_t utf16Length(std::string_view s) {
  // The lead byte decides: "é" takes two bytes but counts one, while a four-byte sequence (lead
  // byte 0xF0 or above) is a surrogate pair in UTF-16 and counts two.
  std::size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> TryFormatComposite(std::string_view format, std::span<const FormatArg> args,
                                              const CultureInfo& culture) {
  std::string out;
  std::size_t pos = 0;
  const std::size_t len = format.size();
  while (true) {
    // Literal text up to the next item.
    while (pos < len) {
      const char c = format[pos++];
      if (c == '}') {
        if (pos < len && format[pos] == '}')
          ++pos;
        else
          return std::nullopt;  // a lone "}"
      } else if (c == '{') {
        if (pos < len && format[pos] == '{') {
          ++pos;
        } else {
          // Steps back onto the brace so that a "{" at the very end is not taken for the end of
          // the text: "a{" gets past the test below and then fails for want of an index.
          --pos;
          break;
        }
      }
      out += c;
    }
    if (pos == len) break;
    ++pos;  // "{"
    if (pos == len || !isDigit(format[pos])) return std::nullopt;
    std::size_t index = 0;
    char c = 0;
    // The bound in the loop's condition stops a long run of digits before index can overflow.
    do {
      index = index * 10 + static_cast<std::size_t>(format[pos] - '0');
      ++pos;
      if (pos == len) return std::nullopt;
      c = format[pos];
    } while (isDigit(c) && index < 1000000);
    if (index >= args.size()) return std::nullopt;
    while (pos < len && (c = format[pos]) == ' ') ++pos;
    bool left = false;
    std::size_t width = 0;
    if (c == ',') {
      ++pos;
      while (pos < len && format[pos] == ' ') ++pos;
      if (pos == len) return std::nullopt;
      c = format[pos];
      if (c == '-') {
        left = true;
        ++pos;
        if (pos == len) return std::nullopt;
        c = format[pos];
      }
      if (!isDigit(c)) return std::nullopt;
      do {
        // Bounded like the index; a digit left over after the bound meets the "}" test below and
        // makes the item malformed.
        width = width * 10 + static_cast<std::size_t>(c - '0');
        ++pos;
        if (pos == len) return std::nullopt;
        c = format[pos];
      } while (isDigit(c) && width < 1000000);
    }
    while (pos < len && (c = format[pos]) == ' ') ++pos;
    std::string itemFormat;
    if (c == ':') {
      ++pos;
      while (true) {
        if (pos == len) return std::nullopt;
        c = format[pos++];
        if (c == '{') {
          if (pos < len && format[pos] == '{')
            ++pos;
          else
            return std::nullopt;
        } else if (c == '}') {
          if (pos < len && format[pos] == '}') {
            ++pos;
          } else {
            // Leaves pos on the closing brace with c holding it, just as an item without a format
            // does, so the check after this block serves both.
            --pos;
            break;
          }
        }
        itemFormat += c;
      }
    }
    if (c != '}') return std::nullopt;
    ++pos;
    const std::optional<std::string> text = FormatValue(args[index], itemFormat, culture);
    if (!text) return std::nullopt;
    const std::size_t shown = utf16Length(*text);
    // The width is a minimum and the subtraction is unsigned, hence the test. For 42, "{0,5}"
    // gives three spaces and then 42, "{0,-5}" gives 42 and then three spaces; a text longer than
    // the width is kept whole.
    const std::size_t pad = width > shown ? width - shown : 0;
    if (!left) out.append(pad, ' ');
    out += *text;
    if (left) out.append(pad, ' ');
  }
  return out;
}

}  // namespace qm::dotnet
