// Custom numeric formats: "0" and "#" digit places, "." and ",", "%" and "‰", "E+0" exponents,
// quoted and escaped literals, and up to three ";" sections (positive, negative, zero).
#include <string>
#include <vector>

#include "core/dotnet/number_format.h"

namespace qm::dotnet::detail {
namespace {

// Where section `which` (0 positive, 1 negative, 2 zero) starts; a section that is missing or empty
// gives way to the first one.
std::size_t findSection(std::string_view format, int which) {
  if (which == 0) return 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos) return 0;
      i = close;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      if (--which != 0) continue;
      if (i + 1 < format.size() && format[i + 1] != ';') return i + 1;
      return 0;
    }
  }
  return 0;
}

// The section starting at `start`, up to the next ";" outside quotes.
std::string_view sectionAt(std::string_view format, std::size_t start) {
  for (std::size_t i = start; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      return format.substr(start, i - start);
    }
  }
  return format.substr(start);
}

// What the section asks for, read in one pass.
struct Layout {
  int integerDigits = 0;      // "0" and "#" places before the point
  int integerHeadSharps = 0;  // leading "#" places
  int decimalDigits = 0;
  int decimalTailSharps = 0;  // trailing "#" places after the point
  int exponentDigits = 0;     // the "0"s right after "E", "E+" or "E-"
  bool useExponent = false;
  bool exponentSignAlways = false;  // "E+0" rather than "E0" / "E-0"
  bool useGroup = false;
  int divideBy1000 = 0;  // "," right before the point or the end
  int percents = 0;
  int permilles = 0;
  std::ptrdiff_t pointAt = -1;
};

bool startsWith(std::string_view s, std::size_t at, std::string_view what) { return s.substr(at, what.size()) == what; }

// At an "E" or "e": whether an exponent follows ("E0", "E+0", "E-0"), and where its zeros end.
bool exponentAt(std::string_view f, std::size_t e, std::size_t& zerosEnd, int& zeros) {
  std::size_t i = e + 1;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  if (i >= f.size() || f[i] != '0') return false;
  zeros = 0;
  while (i < f.size() && f[i] == '0') {
    ++zeros;
    ++i;
  }
  zerosEnd = i;
  return true;
}

Layout readLayout(std::string_view f) {
  Layout l;
  bool integerArea = true, sharpsLead = true;
  int pendingCommas = 0;
  char literal = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (literal) {
      if (c == literal) literal = 0;
      continue;
    }
    switch (c) {
      case '\\':
        ++i;
        break;
      case '\'':
      case '"':
        literal = c;
        break;
      case '#':
      case '0':
        if (c == '#') {
          if (sharpsLead && integerArea)
            ++l.integerHeadSharps;
          else if (!integerArea)
            ++l.decimalTailSharps;
        } else {
          sharpsLead = false;
          if (!integerArea) l.decimalTailSharps = 0;
        }
        if (integerArea) {
          ++l.integerDigits;
          if (pendingCommas > 0) l.useGroup = true;
          pendingCommas = 0;
        } else {
          ++l.decimalDigits;
        }
        break;
      case 'e':
      case 'E': {
        // The zeros of an exponent are not digit places; the first exponent is the one written.
        std::size_t end = 0;
        int zeros = 0;
        if (!exponentAt(f, i, end, zeros)) break;
        if (!l.useExponent) {
          l.useExponent = true;
          l.exponentSignAlways = f[i + 1] == '+';
          l.exponentDigits = zeros > 10 ? 10 : zeros;
        }
        i = end - 1;
        break;
      }
      case '.':
        integerArea = false;
        if (l.pointAt < 0) l.pointAt = static_cast<std::ptrdiff_t>(i);
        break;
      case '%':
        ++l.percents;
        break;
      case ',':
        if (integerArea && l.integerDigits > 0) ++pendingCommas;
        break;
      default:
        if (startsWith(f, i, "\u2030")) {
          ++l.permilles;
          i += 2;
        }
        break;
    }
  }
  if (l.useExponent) l.integerHeadSharps = 0;
  if (l.decimalDigits == 0) l.pointAt = -1;
  l.divideBy1000 = pendingCommas;
  return l;
}

}  // namespace

std::string FormatCustomNumber(const DecimalDigits& value, std::string_view format, const NumberFormatInfo& n) {
  // The section follows the value's sign; a value that rounds to zero in its section is written by the
  // zero section instead, and zero never carries a sign.
  std::size_t start = findSection(format, value.IsZero() ? 2 : value.negative ? 1 : 0);
  DecimalDigits d;
  Layout l;
  int exponent = 0;
  bool zeroSection = value.IsZero();
  while (true) {
    l = readLayout(sectionAt(format, start));
    d = value;
    exponent = 0;
    if (zeroSection) d = DecimalDigits{};
    if (d.IsZero()) break;
    d.point += 2 * l.percents + 3 * l.permilles - 3 * l.divideBy1000;
    if (l.useExponent && (l.decimalDigits > 0 || l.integerDigits > 0)) {
      d.RoundToSignificant(l.decimalDigits + l.integerDigits);
      exponent = d.point - l.integerDigits;
      d.point = l.integerDigits;
    } else {
      d.RoundToDecimals(l.decimalDigits);
    }
    if (!d.IsZero()) break;
    const std::size_t zeroStart = findSection(format, 2);
    if (zeroStart == start) break;
    start = zeroStart;
    zeroSection = true;
  }
  const std::string_view f = sectionAt(format, start);
  const bool negative = value.negative && !d.IsZero() && start == 0;

  std::string integer;
  if (l.integerDigits != 0 || (d.point > 0 && !d.IsZero())) {
    if (d.point <= 0 || d.IsZero())
      integer = "0";
    else
      for (int i = 0; i < d.point; ++i) integer += d.At(i);
  }
  std::string decimals;
  for (int i = 0; i < static_cast<int>(d.digits.size()) - d.point; ++i) decimals += d.At(d.point + i);
  std::string exponentText;
  if (l.useExponent) {
    if (static_cast<int>(integer.size()) < l.integerDigits)
      integer.insert(0, static_cast<std::size_t>(l.integerDigits) - integer.size(), '0');
    exponentText = std::to_string(exponent < 0 ? -exponent : exponent);
    const int minExp = l.exponentDigits;
    if (static_cast<int>(exponentText.size()) < minExp)
      exponentText.insert(0, static_cast<std::size_t>(minExp) - exponentText.size(), '0');
    if (exponent < 0)
      exponentText.insert(0, n.NegativeSign);
    else if (l.exponentSignAlways)
      exponentText.insert(0, n.PositiveSign);
  } else {
    const int minInt = l.integerDigits - l.integerHeadSharps;
    if (static_cast<int>(integer.size()) < minInt)
      integer.insert(0, static_cast<std::size_t>(minInt) - integer.size(), '0');
    if (l.integerDigits == l.integerHeadSharps && integer.find_first_not_of('0') == std::string::npos) integer.clear();
  }
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  const int minDec = l.decimalDigits - l.decimalTailSharps;
  if (static_cast<int>(decimals.size()) < minDec)
    decimals.append(static_cast<std::size_t>(minDec) - decimals.size(), '0');
  if (static_cast<int>(decimals.size()) > l.decimalDigits) decimals.resize(static_cast<std::size_t>(l.decimalDigits));

  // Group separators every three digits of the integer part, counted from its end.
  int groupsLeft = l.useGroup ? static_cast<int>(integer.size()) : 0;
  std::string out;
  std::size_t intAt = 0, decAt = 0;
  int placesSeen = 0;
  bool integerArea = true, decimalArea = false, exponentWritten = false;
  auto emitInteger = [&]() {
    out += integer[intAt++];
    --groupsLeft;
    if (l.useGroup && groupsLeft > 0 && groupsLeft % 3 == 0) out += n.NumberGroupSeparator;
  };
  char literal = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (literal) {
      if (c == literal)
        literal = 0;
      else
        out += c;
      continue;
    }
    switch (c) {
      case '\\':
        ++i;
        if (i < f.size()) out += f[i];
        break;
      case '\'':
      case '"':
        literal = c;
        break;
      case '#':
      case '0':
        if (integerArea) {
          ++placesSeen;
          // Each place writes the digits that would otherwise be left over for the places after it.
          const int left = l.integerDigits - placesSeen;
          if (left < static_cast<int>(integer.size() - intAt) || c == '0') {
            while (intAt < integer.size() && left + static_cast<int>(intAt) < static_cast<int>(integer.size())) {
              emitInteger();
            }
          }
        } else if (decimalArea) {
          if (decAt < decimals.size()) out += decimals[decAt++];
        } else {
          out += c;
        }
        break;
      case 'e':
      case 'E': {
        std::size_t end = 0;
        int zeros = 0;
        if (!exponentAt(f, i, end, zeros)) {
          out += c;
          break;
        }
        if (l.useExponent && !exponentWritten) {
          out += c;
          out += exponentText;
          exponentWritten = true;
        } else {
          out += f.substr(i, end - i);  // a second exponent is plain text
        }
        i = end - 1;
        break;
      }
      case '.':
        if (l.pointAt == static_cast<std::ptrdiff_t>(i)) {
          if (l.decimalDigits > 0) {
            while (intAt < integer.size()) emitInteger();
          }
          if (!decimals.empty()) out += n.NumberDecimalSeparator;
        }
        integerArea = false;
        decimalArea = true;
        break;
      case ',':
        break;
      case '%':
        out += n.PercentSymbol;
        break;
      default:
        if (startsWith(f, i, "\u2030")) {
          out += "\u2030";
          i += 2;
        } else {
          out += c;
        }
        break;
    }
  }
  if (negative) out.insert(0, n.NegativeSign);
  return out;
}

}  // namespace qm::dotnet::detail
