/*
 * Writes numbers as text from their decimal digits, following a .NET-style format string and a
 * culture's symbols. FormatInteger and FormatFloating parse the format, turn the value into
 * DecimalDigits and dispatch on the letter; the helpers then lay out digits, sign and symbols, by
 * the culture's pattern number where there is one. Rounding comes before layout, because a carry
 * can add an integer digit and a value that rounds to zero loses its minus sign.
 */
#include "core/dotnet/number_format.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace qm::dotnet::detail {
namespace {

struct Specifier {
  char specifier = 'G';  // upper case; '0' for a custom format
  bool upper = true;
  // -1 means that the format gave no precision, which differs from an explicit 0: "F" shows two
  // decimals, "F0" none.
  int precision = -1;
};

// The runtime's reading of a format: a letter and up to two digits is a standard format, anything
// else is custom.
Specifier parseSpecifier(std::string_view format) {
  Specifier s;
  if (format.empty()) return s;
  char c = format[0];
  if (c >= 'a' && c <= 'z') {
    c = static_cast<char>(c - 'a' + 'A');
    s.upper = false;
  } else if (c < 'A' || c > 'Z') {
    s.specifier = '0';
    return s;
  }
  s.specifier = c;
  if (format.size() > 1) {
    int precision = 0;
    for (std::size_t i = 1; i < format.size(); ++i) {
      const int digit = format[i] - '0';
      precision = precision * 10 + digit;
      // The limit is on the value, not the length: "D007" is a standard format with precision 7,
      // while "F100" turns custom. Testing at each digit also stops the number long before it
      // could overflow.
      if (digit < 0 || digit > 9 || precision > 99) {
        s.specifier = '0';
        s.precision = -1;
        return s;
      }
    }
    s.precision = precision;
  }
  return s;
}

// The digits before the point, with a group separator every three digits when `group` is given.
std::string integerPart(const DecimalDigits& d, const std::string* group) {
  std::string out;
  if (d.point <= 0 || d.IsZero()) {
    out = "0";
  } else {
    for (int i = 0; i < d.point; ++i) out += d.At(i);
  }
  if (!group || out.size() <= 3) return out;
  std::string grouped;
  const std::size_t first = out.size() % 3 == 0 ? 3 : out.size() % 3;
  grouped = out.substr(0, first);
  for (std::size_t i = first; i < out.size(); i += 3) grouped += *group + out.substr(i, 3);
  return grouped;
}

std::string decimalPart(const DecimalDigits& d, int count) {
  std::string out;
  // Starts at the point, which may be negative; At gives '0' there, so 0.05, held as "5" with
  // point -1, yields "05" for two decimals.
  for (int i = 0; i < count; ++i) out += d.At(d.point + i);
  return out;
}

// Has to be asked after rounding: -0.004 under "F2" has no digits left and prints 0.00 without a
// sign.
bool negativeShown(const DecimalDigits& d) { return d.negative && !d.IsZero(); }

std::string fixedPoint(DecimalDigits d, int precision, const NumberFormatInfo& n) {
  if (precision < 0) precision = 2;
  // Must precede integerPart: 9.995 to two decimals carries into "1" with point 2, so the integer
  // part grows to 10.
  d.RoundToDecimals(precision);
  std::string out = negativeShown(d) ? n.NegativeSign : "";
  out += integerPart(d, nullptr);
  if (precision > 0) out += n.NumberDecimalSeparator + decimalPart(d, precision);
  return out;
}

std::string number(DecimalDigits d, int precision, const NumberFormatInfo& n) {
  if (precision < 0) precision = 2;
  d.RoundToDecimals(precision);
  std::string body = integerPart(d, &n.NumberGroupSeparator);
  if (precision > 0) body += n.NumberDecimalSeparator + decimalPart(d, precision);
  if (!negativeShown(d)) return body;
  switch (n.NumberNegativePattern) {
    case 0:
      return "(" + body + ")";
    case 2:
      return n.NegativeSign + " " + body;
    case 3:
      return body + n.NegativeSign;
    case 4:
      return body + " " + n.NegativeSign;
    default:
      return n.NegativeSign + body;
  }
}

std::string currency(DecimalDigits d, int precision, const NumberFormatInfo& n) {
  if (precision < 0) precision = 2;
  d.RoundToDecimals(precision);
  std::string v = integerPart(d, &n.CurrencyGroupSeparator);
  if (precision > 0) v += n.CurrencyDecimalSeparator + decimalPart(d, precision);
  const std::string& s = n.CurrencySymbol;
  const std::string& m = n.NegativeSign;
  if (!negativeShown(d)) {
    switch (n.CurrencyPositivePattern) {
      case 1:
        return v + s;
      case 2:
        return s + " " + v;
      case 3:
        return v + " " + s;
      default:
        return s + v;
    }
  }
  // Pattern 0 and unknown numbers take the default, parentheses with the symbol first. The
  // parenthesised forms leave out the minus sign.
  switch (n.CurrencyNegativePattern) {
    case 1:
      return m + s + v;
    case 2:
      return s + m + v;
    case 3:
      return s + v + m;
    case 4:
      return "(" + v + s + ")";
    case 5:
      return m + v + s;
    case 6:
      return v + m + s;
    case 7:
      return v + s + m;
    case 8:
      return m + v + " " + s;
    case 9:
      return m + s + " " + v;
    case 10:
      return v + " " + s + m;
    case 11:
      return s + " " + v + m;
    case 12:
      return s + " " + m + v;
    case 13:
      return v + m + " " + s;
    case 14:
      return "(" + s + " " + v + ")";
    case 15:
      return "(" + v + " " + s + ")";
    default:
      return "(" + s + v + ")";
  }
}

std::string percent(DecimalDigits d, int precision, const NumberFormatInfo& n) {
  if (precision < 0) precision = 2;
  // Multiplies by 100 without arithmetic on the digits: 0.1234 is "1234" with point 0, and point 2
  // makes it 12.34. It has to come before the rounding, which counts decimals of the percentage.
  if (!d.IsZero()) d.point += 2;
  d.RoundToDecimals(precision);
  std::string v = integerPart(d, &n.NumberGroupSeparator);
  if (precision > 0) v += n.NumberDecimalSeparator + decimalPart(d, precision);
  const std::string& p = n.PercentSymbol;
  const std::string& m = n.NegativeSign;
  if (!negativeShown(d)) {
    switch (n.PercentPositivePattern) {
      case 1:
        return v + p;
      case 2:
        return p + v;
      case 3:
        return p + " " + v;
      default:
        return v + " " + p;
    }
  }
  switch (n.PercentNegativePattern) {
    case 1:
      return m + v + p;
    case 2:
      return m + p + v;
    case 3:
      return p + m + v;
    case 4:
      return p + v + m;
    case 5:
      return v + m + p;
    case 6:
      return v + p + m;
    case 7:
      return m + p + " " + v;
    case 8:
      return v + " " + p + m;
    case 9:
      return p + " " + v + m;
    case 10:
      return p + " " + m + v;
    case 11:
      return v + m + " " + p;
    default:
      return m + v + " " + p;
  }
}

std::string exponent(int value, int minDigits, bool upper, const NumberFormatInfo& n) {
  std::string out(1, upper ? 'E' : 'e');
  out += value >= 0 ? n.PositiveSign : n.NegativeSign;
  std::string digits = std::to_string(std::abs(value));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  return out + digits;
}

// d.ddd...E+xxx with `decimals` digits after the point (all of them given).
std::string scientific(const DecimalDigits& d, int decimals, int expDigits, bool upper, const NumberFormatInfo& n) {
  std::string out = negativeShown(d) ? n.NegativeSign : "";
  out += d.At(0);
  if (decimals > 0) {
    out += n.NumberDecimalSeparator;
    for (int i = 1; i <= decimals; ++i) out += d.At(i);
  }
  // One digit stands before the separator, so the exponent is one less than the point: 123.45 has
  // point 3 and exponent 2.
  return out + exponent(d.IsZero() ? 0 : d.point - 1, expDigits, upper, n);
}

// "G": plain digits unless the exponent is large or small, then "1.5E+20" with every significant digit.
std::string general(DecimalDigits d, int precision, bool floating, int defaultPrecision, bool upper,
                    const NumberFormatInfo& n) {
  bool allowExponent = true;
  // Without a precision the digits stay as they came and the default only sets where exponent form
  // begins; non-floating values never take that form here.
  if (precision == -1) {
    allowExponent = floating;
    precision = defaultPrecision;
  } else {
    // An explicit 0 also means the default, but unlike a missing precision it rounds and permits
    // an exponent.
    if (precision == 0) precision = defaultPrecision;
    d.RoundToSignificant(precision);
  }
  const int digits = static_cast<int>(d.digits.size());
  // With precision 3, 123456 is cut to "123" with point 6 and prints 1.23E+05. On the small side
  // 0.0001 has point -3 and stays plain, while 0.00001 has point -4 and prints 1E-05.
  if (allowExponent && !d.IsZero() && (d.point > precision || d.point <= -4)) {
    return scientific(d, digits - 1, 2, upper, n);
  }
  std::string out = negativeShown(d) ? n.NegativeSign : "";
  out += integerPart(d, nullptr);
  const int decimals = digits - d.point;
  if (decimals > 0) out += n.NumberDecimalSeparator + decimalPart(d, decimals);
  return out;
}

}  // namespace

std::optional<std::string> FormatInteger(std::int64_t value, NumberKind kind, std::string_view format,
                                         const NumberFormatInfo& n) {
  const Specifier s = parseSpecifier(format);
  DecimalDigits d = DigitsOfInteger(value);
  const int defaultPrecision = kind == NumberKind::Int64 ? 19 : 10;
  switch (s.specifier) {
    case 'C':
      return currency(d, s.precision, n);
    case 'D': {
      // DigitsOfInteger trims trailing zeros, so they are put back: 1200 is held as "12" with
      // point 4 and needs two. The point of an integer is never below its digit count, so the
      // subtraction cannot wrap.
      std::string digits =
          d.IsZero() ? "" : d.digits + std::string(static_cast<std::size_t>(d.point) - d.digits.size(), '0');
      // The precision is a minimum digit count without the sign: -42 under "D5" prints -00042.
      if (static_cast<int>(digits.size()) < s.precision)
        digits.insert(0, static_cast<std::size_t>(s.precision) - digits.size(), '0');
      if (digits.empty()) digits = "0";
      return (d.negative ? n.NegativeSign : "") + digits;
    }
    case 'E': {
      const int precision = s.precision < 0 ? 6 : s.precision;
      d.RoundToSignificant(precision + 1);
      return scientific(d, precision, 3, s.upper, n);
    }
    case 'F':
      return fixedPoint(d, s.precision, n);
    case 'G':
      // Folds "G0" into plain "G", since general would otherwise take 0 as a request to round and
      // allow an exponent.
      if (s.precision <= 0) return general(d, -1, false, defaultPrecision, s.upper, n);
      return general(d, s.precision, false, defaultPrecision, s.upper, n);
    case 'N':
      return number(d, s.precision, n);
    case 'P':
      return percent(d, s.precision, n);
    case 'X': {
      std::uint64_t bits = static_cast<std::uint64_t>(value);
      // A negative Int32 arrives sign-extended to 64 bits; the mask makes -1 print FFFFFFFF
      // instead of sixteen F digits.
      if (kind == NumberKind::Int32) bits &= 0xFFFFFFFFu;
      const char* table = s.upper ? "0123456789ABCDEF" : "0123456789abcdef";
      std::string out;
      // Runs at least once so that zero prints "0".
      do {
        out.insert(out.begin(), table[bits & 0xF]);
        bits >>= 4;
      } while (bits != 0);
      if (static_cast<int>(out.size()) < s.precision)
        out.insert(0, static_cast<std::size_t>(s.precision) - out.size(), '0');
      return out;
    }
    case '0':
      return FormatCustomNumber(d, format, n);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> FormatFloating(double value, NumberKind kind, std::string_view format,
                                          const NumberFormatInfo& n) {
  const Specifier s = parseSpecifier(format);
  const int defaultPrecision = kind == NumberKind::Single ? 7 : 15;
  // How many digits of the value the formatter reads before the format rounds them further.
  int initial = defaultPrecision;
  // Beyond the default, "R", "G" and "E" can ask for up to two more digits: for a Double, "G16"
  // reads 16 and "E20" reads 17. Other formats stay at the default, so "F20" fills with zeros
  // after the fifteenth significant digit.
  if (s.specifier == 'R')
    initial = defaultPrecision + 2;
  else if (s.precision >= defaultPrecision && s.specifier == 'G')
    initial = std::min(defaultPrecision + 2, s.precision);
  else if (s.precision >= defaultPrecision && s.specifier == 'E')
    initial = std::min(defaultPrecision + 2, s.precision + 1);
  DecimalDigits d = DigitsOfDouble(value, initial);
  // Checked before the switch, so these values print their symbol even with a letter that would
  // otherwise yield none.
  if (d.nan) return n.NaNSymbol;
  if (d.infinity) return d.negative ? n.NegativeInfinitySymbol : n.PositiveInfinitySymbol;
  switch (s.specifier) {
    case 'R': {
      // The short form when it reads back as the same value, else two digits more.
      std::string shortForm = general(d, defaultPrecision, true, defaultPrecision, true, n);
      // The check uses a second rendering with default symbols, because from_chars does not
      // understand a culture's own separators or signs. general works on a copy, so d still has
      // its extra digits for the longer form below.
      const std::string invariantText = general(d, defaultPrecision, true, defaultPrecision, true, NumberFormatInfo{});
      const char* first = invariantText.data();
      const char* last = first + invariantText.size();
      bool same = false;
      if (kind == NumberKind::Single) {
        float back = 0;
        // Compared as float, since a Single arrives widened and its short text need not equal that
        // widened double.
        same = std::from_chars(first, last, back).ec == std::errc() && back == static_cast<float>(value);
      } else {
        double back = 0;
        same = std::from_chars(first, last, back).ec == std::errc() && back == value;
      }
      if (same) return shortForm;
      return general(d, defaultPrecision + 2, true, defaultPrecision, true, n);
    }
    case 'C':
      return currency(d, s.precision, n);
    case 'E': {
      const int precision = s.precision < 0 ? 6 : s.precision;
      d.RoundToSignificant(precision + 1);
      return scientific(d, precision, 3, s.upper, n);
    }
    case 'F':
      return fixedPoint(d, s.precision, n);
    case 'G':
      return general(d, s.precision, true, defaultPrecision, s.upper, n);
    case 'N':
      return number(d, s.precision, n);
    case 'P':
      return percent(d, s.precision, n);
    case '0':
      return FormatCustomNumber(d, format, n);
    default:
      return std::nullopt;
  }
}

}  // namespace qm::dotnet::detail
