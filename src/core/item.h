#pragma once
// The product kinds. The value keys every count (map key or array index); the name is the translation key,
// the icon path and the product-table key, and it is what save data and records carry.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

enum class Item : int32_t {
  Milk = 0,
  Cheese = 1,
  Eggs = 2,
  Pork = 3,
  Carrot = 4,
  Mango = 5,
  Mangosteen = 6,
  Banana = 7,
  Stone = 8,
  Lumber = 9,
  Nail = 10,
  PasteurizedMilk = 11,
  Spices = 12,
  Kale = 13,
  Rice = 14,
  Wheat = 15,
  Bread = 16,
  ChickenMeat = 17,
  Suki = 18,
  Salad = 19,
  FrenchFries = 20,
  Jam = 21,
  Cake = 22,
  StirFriedPork = 23,
  Fish = 24,
  MilkPowder = 25,
  CarrotJuice = 26,
  Burger = 27,
  KaleCarrots = 28,
};

inline constexpr int kItemCount = 29;

// Indexed by value.
inline constexpr std::array<std::string_view, kItemCount> kItemNames = {
    /*  0 */ "Milk", "Cheese", "Eggs", "Pork", "Carrot",
    /*  5 */ "Mango", "Mangosteen", "Banana", "Stone", "Lumber",
    /* 10 */ "Nail", "PasteurizedMilk", "Spices", "Kale", "Rice",
    /* 15 */ "Wheat", "Bread", "ChickenMeat", "Suki", "Salad",
    /* 20 */ "FrenchFries", "Jam", "Cake", "StirFriedPork", "Fish",
    /* 25 */ "MilkPowder", "CarrotJuice", "Burger", "KaleCarrots",
};

// True for the 29 declared values; a count key read from a save file may be anything.
constexpr bool IsValidItem(int32_t value) { return value >= 0 && value < kItemCount; }

// The name of a declared value. A value outside the enumeration gives its number as text, the way an
// enumeration value without a name prints, so a stray key still yields a stable (if unknown) name.
inline std::string ItemName(Item item) {
  const auto value = static_cast<int32_t>(item);
  if (IsValidItem(value)) return std::string(kItemNames[static_cast<std::size_t>(value)]);
  return std::to_string(value);
}

// The kind with exactly this name (case-sensitive, as the names are also resource paths); none otherwise.
constexpr std::optional<Item> ParseItem(std::string_view name) {
  for (int32_t i = 0; i < kItemCount; ++i) {
    if (kItemNames[static_cast<std::size_t>(i)] == name) return static_cast<Item>(i);
  }
  return std::nullopt;
}

}  // namespace qm
