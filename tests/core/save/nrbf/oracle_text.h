/*
 * Turns a history of dictionary operations into two texts. historyScript writes the commands the
 * oracle is to run, and runHistory applies the same operations to a DotNetDictionary and collects
 * the replies expected from the oracle. Both build on the oracleField overloads, so keys and
 * values have one spelling in scripts and in printed states. A difference between the transcript
 * and the oracle's output then points at the first operation where the two dictionaries part.
 */
#pragma once
// Our side of the text the .NET oracle (nrbf_oracle.cs) reads and prints: scripts of dictionary
// operations and the printed state of a dictionary, so both sides can run one history and be compared.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/records.h"
#include "core/save/nrbf/dotnet_dictionary.h"

namespace qm::test {

// Tabs separate fields and newlines end lines, so neither may appear raw inside a text. The
// backslash is doubled too, or a text holding a backslash and a t would read the same as an
// escaped tab.
inline std::string oracleEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

inline std::string oracleField(std::int32_t v) { return std::to_string(v); }
inline std::string oracleField(std::int64_t v) { return std::to_string(v); }
inline std::string oracleField(bool v) { return v ? "true" : "false"; }
// The bit pattern is printed, not a decimal, so no rounding can hide a difference and -0 stays
// distinct from 0: 1.5f gives 3fc00000.
inline std::string oracleField(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  char text[9];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}
// The mark in front keeps null apart from text: null is "~", an empty string is "=", and the text
// "~" is "=~".
inline std::string oracleField(const OptionalString& s) { return s ? "=" + oracleEscape(*s) : "~"; }

template <class V>
std::string oracleValue(const V& v) {
  // A plain int has no fields to walk; `if constexpr` keeps forEachField from being instantiated
  // for it.
  if constexpr (std::is_same_v<V, std::int32_t>) {
    return oracleField(v);
  } else {
    std::string out;
    forEachField(v, [&](const auto&, const auto& value) {
      // Testing `out` for emptiness finds the first field because no oracleField overload returns
      // an empty string, not even for null or "".
      if (!out.empty()) out += '\t';
      out += oracleField(value);
    });
    return out;
  }
}

template <class T>
std::string oracleTypeName() {
  if constexpr (std::is_same_v<T, std::int32_t>) return "Int32";
  else if constexpr (std::is_same_v<T, std::int64_t>) return "Int64";
  else return std::string(T::kClassName);
}

template <class K, class V>
std::string oracleKind() {
  return oracleTypeName<K>() + ":" + oracleTypeName<V>();
}

template <class K, class V>
std::string oracleSummary(const DotNetDictionary<K, V>& d) {
  return "state\tversion=" + std::to_string(d.version()) + "\thashsize=" + std::to_string(d.bucketCount()) +
         "\tcount=" + std::to_string(d.count()) + "\n";
}

template <class K, class V>
std::string oracleState(const DotNetDictionary<K, V>& d) {
  std::string out = oracleSummary(d);
  // Entries follow the dictionary's own iteration order, unsorted, so a comparison also covers
  // which slot an entry landed in.
  for (const auto& e : d) out += oracleField(e.key) + "\t" + oracleValue(e.value) + "\n";
  return out + "end\n";
}

// One step of a history, run on both sides.
template <class K, class V>
struct DictOp {
  enum class Kind { Set, Add, Remove, Clear, State, Summary };
  Kind kind;
  K key{};
  V value{};

  // Kinds that need no key or value carry default ones, which scriptLine and applyOp ignore.
  static DictOp set(K k, V v) { return {Kind::Set, k, std::move(v)}; }
  static DictOp add(K k, V v) { return {Kind::Add, k, std::move(v)}; }
  static DictOp remove(K k) { return {Kind::Remove, k, V{}}; }
  static DictOp clear() { return {Kind::Clear, K{}, V{}}; }
  static DictOp state() { return {Kind::State, K{}, V{}}; }
  static DictOp summary() { return {Kind::Summary, K{}, V{}}; }
};

template <class K, class V>
using History = std::vector<DictOp<K, V>>;

// The script line of `op`.
template <class K, class V>
std::string scriptLine(const DictOp<K, V>& op) {
  using Kind = typename DictOp<K, V>::Kind;
  switch (op.kind) {
    case Kind::Set: return "set\t" + oracleField(op.key) + "\t" + oracleValue(op.value) + "\n";
    case Kind::Add: return "add\t" + oracleField(op.key) + "\t" + oracleValue(op.value) + "\n";
    case Kind::Remove: return "remove\t" + oracleField(op.key) + "\n";
    case Kind::Clear: return "clear\n";
    case Kind::State: return "state\n";
    case Kind::Summary: return "summary\n";
  }
  return {};
}

// Applies `op` to `d` and returns what the oracle prints for it.
template <class K, class V>
std::string applyOp(DotNetDictionary<K, V>& d, const DictOp<K, V>& op) {
  using Kind = typename DictOp<K, V>::Kind;
  // The replies are uneven: set and clear print nothing, add prints only when refused, remove
  // answers either way. An added line here would shift the transcript against the oracle's output.
  switch (op.kind) {
    case Kind::Set: d.set(op.key, op.value); return {};
    case Kind::Add: return d.add(op.key, op.value) ? std::string() : "refused\n";
    case Kind::Remove: return d.remove(op.key) ? "removed\n" : "absent\n";
    case Kind::Clear: d.clear(); return {};
    case Kind::State: return oracleState(d);
    case Kind::Summary: return oracleSummary(d);
  }
  return {};
}

// "new" followed by the history's lines.
template <class K, class V>
std::string historyScript(const History<K, V>& history, std::string_view library) {
  std::string s = "new\t" + oracleKind<K, V>() + "\t" + std::string(library) + "\n";
  for (const auto& op : history) s += scriptLine(op);
  return s;
}

// Runs the history on a fresh dictionary; `transcript` receives what the oracle would print.
template <class K, class V>
DotNetDictionary<K, V> runHistory(const History<K, V>& history, std::string* transcript = nullptr) {
  DotNetDictionary<K, V> d;
  for (const auto& op : history) {
    const std::string printed = applyOp(d, op);
    // Appends without clearing, so a caller can gather several histories in one string.
    if (transcript) *transcript += printed;
  }
  return d;
}

}  // namespace qm::test
