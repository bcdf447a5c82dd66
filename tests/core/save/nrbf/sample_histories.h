/*
 * Supplies ready-made operation lists, one or more for each record type, for runHistory and
 * historyScript to replay. The functions take no input and give the same list on every call, so
 * the script for the oracle and our own run can be built separately and still agree. Order matters
 * within a list: removals come before the additions meant to fill their slots, and some operations
 * are there to be refused.
 */
#pragma once
// Operation histories of every collection type, with the content that tends to break a format: removals
// and reused slots, growth, clearing, Chinese and four-byte UTF-8 text, null and empty strings, equal but
// separate strings, int64 keys, negative and odd floats.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/records.h"
#include "core/save/nrbf/oracle_text.h"

namespace qm::test {

using IntHistory = History<std::int32_t, std::int32_t>;
using CookHistory = History<std::int32_t, CookData>;
using WheelHistory = History<std::int32_t, WheelData>;
using FocusHistory = History<std::int64_t, FocusData>;
using RewardHistory = History<std::int32_t, RewardData>;
using TodoHistory = History<std::int32_t, TodoData>;

// Gives exact bit patterns, such as -0 or a denormal, without relying on how a literal is parsed.
inline float floatFromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The example of the format notes: {0: 3, 4: 7}.
inline IntHistory smallIntHistory() {
  using Op = DictOp<std::int32_t, std::int32_t>;
  return {Op::set(0, 3), Op::set(4, 7)};
}

// A backpack of all 29 products, changed the way play changes it.
inline IntHistory backpackHistory() {
  using Op = DictOp<std::int32_t, std::int32_t>;
  IntHistory h;
  for (int item = 0; item < 29; ++item) h.push_back(Op::set(item, item * 3));
  // Running out of an item leaves its entry in place with value 0; it is not a removal.
  h.push_back(Op::set(4, 0));
  // Three removals are followed by three absent keys, 28, 100 and INT32_MIN, so the count ends at
  // 29 again.
  h.push_back(Op::remove(6));
  h.push_back(Op::remove(20));
  h.push_back(Op::remove(28));
  h.push_back(Op::add(28, 1));
  h.push_back(Op::add(100, -5));
  h.push_back(Op::add(4, 1));  // refused
  h.push_back(Op::set(INT32_MIN, INT32_MAX));
  return h;
}

inline IntHistory clearedIntHistory() {
  using Op = DictOp<std::int32_t, std::int32_t>;
  // Ends empty after holding entries, whereas onlyClearedIntHistory clears a dictionary that never
  // held one. The contents agree, but the version and bucket count in the summary may not.
  return {Op::set(1, 1), Op::set(2, 2), Op::clear()};
}

inline IntHistory onlyClearedIntHistory() {
  using Op = DictOp<std::int32_t, std::int32_t>;
  return {Op::clear()};
}

inline CookHistory cookHistory() {
  using Op = DictOp<std::int32_t, CookData>;
  // Key 3 comes first and again last, so its value is overwritten in place after other slots have
  // changed. Key 9 arrives right after 5 is removed and can take its slot.
  return {Op::set(3, {2, 1.5f}),
          Op::set(5, {1, 0.0f}),
          Op::set(7, {4, floatFromBits(0x80000000)}),  // -0
          Op::remove(5),
          Op::set(9, {1, 123.456f}),
          Op::add(9, {8, 8.0f}),  // refused
          Op::set(11, {-1, floatFromBits(0x00000001)}),  // smallest denormal
          Op::set(3, {3, 1e30f})};
}

inline WheelHistory wheelHistory() {
  using Op = DictOp<std::int32_t, WheelData>;
  return {Op::set(0, {"12/3/2024 9:05:07 AM", "Carrot", 2, 1}),
          Op::set(1, {std::nullopt, std::nullopt, 1, 1}),
          Op::set(2, {"", "", 3, 2}),  // empty strings: .NET has one instance of ""
          Op::set(3, {"胡萝卜", "胡萝卜", 4, 3}),  // equal text, separate strings
          Op::remove(1),
          Op::set(4, {"2024/12/3 上午 09:05:07", "", 5, 4}),
          Op::set(5, {"x", std::nullopt, 6, 5})};
}

inline FocusHistory focusHistory() {
  using Op = DictOp<std::int64_t, FocusData>;
  // The date-like keys exceed 32 bits, so a key cut to an int32 would show. The first field
  // repeats the key, and -1 and INT64_MAX cover the sign and the upper limit.
  return {Op::set(202412030905, {202412030905, 25, "番茄", 1, 0, 250}),
          Op::set(202412031230, {202412031230, 50, std::nullopt, 2, 2, 500}),
          Op::set(-1, {-1, 0, "", 0, 0, 0}),
          Op::set(INT64_MAX, {INT64_MAX, INT32_MAX, "Wheat", INT32_MIN, -1, 7}),
          Op::remove(202412030905),
          Op::add(202412040800, {202412040800, 5, "牛奶", 1, 1, 50})};
}

inline RewardHistory rewardHistory() {
  using Op = DictOp<std::int32_t, RewardData>;
  RewardHistory h;
  for (int day = 0; day < 9; ++day) {
    RewardData r;
    r.dayIndex = day;
    // Days 0 to 6 get the dates 2024/12/2 to 2024/12/8; days 7 and 8 have null. Only the first
    // three are claimed, so dated but unclaimed rows occur too.
    r.claimDate = day < 7 ? OptionalString("2024/12/" + std::to_string(2 + day) + " 0:00:00") : std::nullopt;
    r.isClaimed = day < 3;
    r.itemType = day % 2 ? OptionalString("Gem") : OptionalString("Coin");
    r.itemNum = day + 1;
    r.CoinNum = 100 * day;
    r.GemNum = day;
    r.ExpNum = 10 * day;
    h.push_back(Op::set(day, r));
  }
  return h;
}

inline TodoHistory todoHistory() {
  using Op = DictOp<std::int32_t, TodoData>;
  // The first two texts hold a tab, a newline and a backslash, the characters oracleEscape must
  // rewrite. Two removals in a row leave two free slots for keys 4 and 5.
  return {Op::set(1, {1, "买菜\t明天\n早上", 0, std::nullopt, 1}),
          Op::set(2, {2, "back\\slash 🍅", 1, "2024-12-03 09:05:07", 2}),
          Op::set(3, {3, std::nullopt, 0, "", 3}),
          Op::remove(2),
          Op::remove(1),
          Op::set(4, {4, "", 0, "", 4}),
          Op::set(5, {5, std::string(300, 'a'), 1, "2024-12-04 10:00:00", 5})};  // a two-byte length prefix
}

inline TodoHistory clearedTodoHistory() {
  using Op = DictOp<std::int32_t, TodoData>;
  // Unlike clearedIntHistory, the entries dropped here hold strings and nulls.
  return {Op::set(1, {1, "a", 0, std::nullopt, 1}), Op::set(2, {2, "b", 0, std::nullopt, 2}), Op::clear()};
}

}  // namespace qm::test
