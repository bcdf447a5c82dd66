#pragma once
// A number as the runtime's formatter holds it: its significant decimal digits and where the decimal
// point falls, rounded the way it rounds (halves away from zero, on the decimal digits).
#include <cstdint>
#include <string>

namespace qm::dotnet::detail {

struct DecimalDigits {
  std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
  int point = 1;       // digits before the decimal point: 123.45 is "12345" with 3, 0.05 is "5" with -1
  bool negative = false;
  bool nan = false;
  bool infinity = false;

  bool IsZero() const { return digits.empty(); }
  // Keep `count` significant digits.
  void RoundToSignificant(int count);
  // Keep `decimals` digits after the point.
  void RoundToDecimals(int decimals);
  // The digit at position `i` counted from the first significant one; '0' past the end.
  char At(int i) const { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0'; }
};

DecimalDigits DigitsOfInteger(std::int64_t value);
// A double to `precision` significant digits: its exact value first rounded to 17 digits, as the
// runtime's formatter reads a double, then to `precision`.
DecimalDigits DigitsOfDouble(double value, int precision);

}  // namespace qm::dotnet::detail
