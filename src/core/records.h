#pragma once
// The records held in the keyed collections, as plain values. Field names, order and defaults are those of
// the app's serializable classes, because the save files name every field and the class itself.
// A string that may be null is a std::optional: empty means null ("not set"), which is not the same as "".
//
// Each record also describes its fields at compile time (name, kind, member pointer), so the save code
// walks them instead of repeating the layout.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace qm {

enum class FieldKind : std::uint8_t { Int32, Int64, Float, Bool, String };

std::string_view fieldKindName(FieldKind kind);

using OptionalString = std::optional<std::string>;

template <class R>
struct FieldDescription {
  using Member = std::variant<std::int32_t R::*, std::int64_t R::*, float R::*, bool R::*, OptionalString R::*>;

  std::string_view name;
  FieldKind kind;
  Member member;
};

namespace detail {
template <class M>
constexpr FieldKind fieldKindOf() {
  if constexpr (std::is_same_v<M, std::int32_t>) return FieldKind::Int32;
  else if constexpr (std::is_same_v<M, std::int64_t>) return FieldKind::Int64;
  else if constexpr (std::is_same_v<M, float>) return FieldKind::Float;
  else if constexpr (std::is_same_v<M, bool>) return FieldKind::Bool;
  else {
    static_assert(std::is_same_v<M, OptionalString>, "record fields are int32, int64, float, bool or string");
    return FieldKind::String;
  }
}
}  // namespace detail

template <class R, class M>
constexpr FieldDescription<R> field(std::string_view name, M R::*member) {
  return FieldDescription<R>{name, detail::fieldKindOf<M>(), member};
}

// A record type: has kClassName and fields().
template <class R>
concept Record = requires {
  { R::kClassName } -> std::convertible_to<std::string_view>;
  R::fields();
};

// Calls `visit(description, value)` for each field of `record` in declaration order; `value` is a reference
// of the field's own type (const when the record is).
template <class R, class Visit>
void forEachField(R& record, Visit&& visit) {
  using Plain = std::remove_const_t<R>;
  for (const FieldDescription<Plain>& f : Plain::fields()) {
    std::visit([&](auto member) { visit(f, record.*member); }, f.member);
  }
}

// A running cooking job of one dish.
struct CookData {
  std::int32_t CraftAmount = 0;
  float DurationRemain = 0.0f;

  static constexpr std::string_view kClassName = "CookData";
  static constexpr auto fields() {
    return std::array{field("CraftAmount", &CookData::CraftAmount),
                      field("DurationRemain", &CookData::DurationRemain)};
  }
  bool operator==(const CookData&) const = default;
};

// One lucky-wheel result.
struct WheelData {
  OptionalString time;
  OptionalString itemType;
  std::int32_t itemNum = 0;
  std::int32_t multiple = 0;

  static constexpr std::string_view kClassName = "WheelData";
  static constexpr auto fields() {
    return std::array{field("time", &WheelData::time), field("itemType", &WheelData::itemType),
                      field("itemNum", &WheelData::itemNum), field("multiple", &WheelData::multiple)};
  }
  bool operator==(const WheelData&) const = default;
};

// One finished focus period.
struct FocusData {
  std::int64_t FinishedDate = 0;
  std::int32_t FocusMinute = 0;
  OptionalString productType;
  std::int32_t productNormalNum = 0;
  std::int32_t productBonusNum = 0;
  std::int32_t experience = 0;

  static constexpr std::string_view kClassName = "FocusData";
  static constexpr auto fields() {
    return std::array{field("FinishedDate", &FocusData::FinishedDate),
                      field("FocusMinute", &FocusData::FocusMinute),
                      field("productType", &FocusData::productType),
                      field("productNormalNum", &FocusData::productNormalNum),
                      field("productBonusNum", &FocusData::productBonusNum),
                      field("experience", &FocusData::experience)};
  }
  bool operator==(const FocusData&) const = default;
};

// One slot of the weekly sign-in calendar.
struct RewardData {
  std::int32_t dayIndex = 0;
  OptionalString claimDate;
  bool isClaimed = false;
  OptionalString itemType;
  std::int32_t itemNum = 0;
  std::int32_t CoinNum = 0;
  std::int32_t GemNum = 0;
  std::int32_t ExpNum = 0;

  static constexpr std::string_view kClassName = "RewardData";
  static constexpr auto fields() {
    return std::array{field("dayIndex", &RewardData::dayIndex), field("claimDate", &RewardData::claimDate),
                      field("isClaimed", &RewardData::isClaimed), field("itemType", &RewardData::itemType),
                      field("itemNum", &RewardData::itemNum),   field("CoinNum", &RewardData::CoinNum),
                      field("GemNum", &RewardData::GemNum),     field("ExpNum", &RewardData::ExpNum)};
  }
  bool operator==(const RewardData&) const = default;
};

// One to-do item.
struct TodoData {
  std::int32_t onlyID = 0;
  OptionalString content;
  std::int32_t isFinished = -1;  // -1 open, 1 finished
  OptionalString FinishedDate;
  std::int32_t order = 1;

  static constexpr std::string_view kClassName = "TodoData";
  static constexpr auto fields() {
    return std::array{field("onlyID", &TodoData::onlyID), field("content", &TodoData::content),
                      field("isFinished", &TodoData::isFinished), field("FinishedDate", &TodoData::FinishedDate),
                      field("order", &TodoData::order)};
  }
  bool operator==(const TodoData&) const = default;
};

}  // namespace qm
