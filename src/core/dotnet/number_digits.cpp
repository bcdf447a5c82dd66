/*
 * Turns an integer or a double into decimal digits plus a point position, and rounds on those
 * digits. Both builders gather digits, set the point and then trim, so a finite result has no
 * outer zeros and zero is an empty string. Every rounding goes through roundAt, which counts the
 * kept digits from the first significant one.
 */
#include "core/dotnet/number_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qm::dotnet::detail {
namespace {

void trim(DecimalDigits& d) {
  // Each leading zero removed moves the point left by one: "0050" with point 4 becomes "5" with
  // point 2, still 50.
  std::size_t first = 0;
  while (first < d.digits.size() && d.digits[first] == '0') ++first;
  d.digits.erase(0, first);
  d.point -= static_cast<int>(first);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 1;
}

// Drops digits from index `keep` on, rounding the rest up when the first dropped digit is 5 or more.
void roundAt(DecimalDigits& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.point = 1;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    // The carry ran through all kept digits: 9.99 kept to two goes from "99" to "100" with point
    // 2, which trim shortens to "1".
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  trim(d);
}

}  // namespace

void DecimalDigits::RoundToSignificant(int count) { roundAt(*this, count); }

void DecimalDigits::RoundToDecimals(int decimals) { roundAt(*this, point + decimals); }

DecimalDigits DigitsOfInteger(std::int64_t value) {
  DecimalDigits d;
  d.negative = value < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64, whose
  // positive does not fit the signed type.
  const std::uint64_t magnitude =
      d.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  d.digits = std::to_string(magnitude);
  d.point = static_cast<int>(d.digits.size());
  trim(d);
  return d;
}

DecimalDigits DigitsOfDouble(double value, int precision) {
  DecimalDigits d;
  if (std::isnan(value)) {
    d.nan = true;
    return d;
  }
  d.negative = std::signbit(value);
  if (std::isinf(value)) {
    d.infinity = true;
    return d;
  }
  if (value == 0) {
    d.negative = false;  // the runtime writes negative zero as "0"
    return d;
  }
  // The exact decimal expansion, well past the 17 digits the formatter keeps.
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.60e", std::fabs(value));
  const char* e = buffer;
  while (*e && *e != 'e') {
    if (*e >= '0' && *e <= '9') d.digits += *e;
    ++e;
  }
  // Scientific text has one digit before its point, so 123.45 prints exponent 2 and gets point 3.
  d.point = std::atoi(e + 1) + 1;
  roundAt(d, 17);
  roundAt(d, precision);
  trim(d);
  return d;
}

}  // namespace qm::dotnet::detail
