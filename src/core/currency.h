#pragma once
// The three amounts that are not products. Their names are the icon paths of floating amounts and of
// level rewards, so they are spelled exactly as the icons are named.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

enum class Currency : std::int32_t {
  Bag = 0,  // products gained into the backpack
  Coin = 1,
  EXP = 2,
};

inline constexpr int kCurrencyCount = 3;

// Indexed by value.
inline constexpr std::array<std::string_view, kCurrencyCount> kCurrencyNames = {"Bag", "Coin", "EXP"};

// The name of a declared value; any other value gives its number as text, as an unnamed enumeration
// value prints.
inline std::string CurrencyName(Currency currency) {
  const auto value = static_cast<std::int32_t>(currency);
  if (value >= 0 && value < kCurrencyCount) return std::string(kCurrencyNames[static_cast<std::size_t>(value)]);
  return std::to_string(value);
}

}  // namespace qm
