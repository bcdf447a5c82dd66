/*
 * Keeps typed preference values in memory, applies batches of edits to them, and converts them to
 * and from a JSON text that records each value's type. Reads take mutex_ and demand the exact
 * stored type. writeEdits takes writeMutex_ first and mutex_ within it, changes the map, then
 * hands a copy to persist() with mutex_ released, so readers go on during a slow save. The two
 * JSON functions work on plain Values maps and touch no store.
 */
#include "platform/shared_preferences_store.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include "engine/bounded_json.h"

namespace qm::platform {
namespace {

using nlohmann::json;

// The case numbers follow the order of the alternatives in Value, so reordering that variant means
// changing this switch too.
const char* javaTypeOf(const SharedPreferences::Value& v) {
  switch (v.index()) {
    case 0: return "java.lang.Boolean";
    case 1: return "java.lang.Integer";
    case 2: return "java.lang.Long";
    case 3: return "java.lang.Float";
    default: return "java.lang.String";
  }
}

}  // namespace

// Only a missing key gives the default. A stored value of another type throws instead of
// converting, so getLong on a key holding the int 5 fails with "java.lang.Integer cannot be cast
// to java.lang.Long".
template <class T>
T StoredSharedPreferences::get(const std::string& key, T defValue, const char* javaType) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  throw JavaException("java.lang.ClassCastException",
                      std::string(javaTypeOf(it->second)) + " cannot be cast to " + javaType);
}

bool StoredSharedPreferences::getBoolean(const std::string& key, bool defValue) {
  return get<bool>(key, defValue, "java.lang.Boolean");
}
int32_t StoredSharedPreferences::getInt(const std::string& key, int32_t defValue) {
  return get<int32_t>(key, defValue, "java.lang.Integer");
}
int64_t StoredSharedPreferences::getLong(const std::string& key, int64_t defValue) {
  return get<int64_t>(key, defValue, "java.lang.Long");
}
float StoredSharedPreferences::getFloat(const std::string& key, float defValue) {
  return get<float>(key, defValue, "java.lang.Float");
}

// Written apart from get() because the default is optional: T would be std::optional<std::string>,
// while the stored alternative is std::string.
std::optional<std::string> StoredSharedPreferences::getString(const std::string& key,
                                                              std::optional<std::string> defValue) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defValue;
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  throw JavaException("java.lang.ClassCastException",
                      std::string(javaTypeOf(it->second)) + " cannot be cast to java.lang.String");
}

bool StoredSharedPreferences::contains(const std::string& key) {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

StoredSharedPreferences::Values StoredSharedPreferences::snapshot() const {
  std::lock_guard lock(mutex_);
  return values_;
}

bool StoredSharedPreferences::writeEdits(const std::vector<Edit>& edits, bool synchronous) {
  // Saves happen in the order of the edits, without holding up readers during the write.
  std::lock_guard writeLock(writeMutex_);
  Values after;
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    const Values before = values_;
    // Clears run before the other edits wherever they stand in the list, as on Android: put a=1
    // followed by clear leaves a=1. Puts and removes then keep their order, so put a followed by
    // remove a leaves no a.
    for (const Edit& e : edits) {
      if (e.kind == Edit::Kind::Clear) values_.clear();
    }
    for (const Edit& e : edits) {
      if (e.kind == Edit::Kind::Put) values_[e.key] = e.value;
      else if (e.kind == Edit::Kind::Remove) values_.erase(e.key);
    }
    after = values_;
    changed = after != before;
  }
  // An edit that changes nothing is not written again (the start sets the consent copy to what it already
  // holds), unless the last write failed and the kept copy is behind.
  if (!changed && kept_) return true;
  // A failed save leaves memory changed and kept_ false, so the next call saves again even if its
  // edits change nothing.
  kept_ = persist(after, synchronous);
  return kept_;
}

std::string sharedPreferencesToJson(const StoredSharedPreferences::Values& values) {
  json doc = json::object();
  for (const auto& [key, value] : values) {
    json entry;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) entry = {{"type", "boolean"}, {"value", v}};
          else if constexpr (std::is_same_v<T, int32_t>) entry = {{"type", "int"}, {"value", v}};
          else if constexpr (std::is_same_v<T, int64_t>) entry = {{"type", "long"}, {"value", v}};
          else if constexpr (std::is_same_v<T, float>) {
            // JSON has no NaN or infinity; those are kept as text.
            if (std::isfinite(v)) entry = {{"type", "float"}, {"value", static_cast<double>(v)}};
            else entry = {{"type", "float"}, {"value", std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity")}};
          } else entry = {{"type", "string"}, {"value", v}};
        },
        value);
    doc[key] = std::move(entry);
  }
  // Invalid UTF-8 in a key or string becomes the replacement character; with the default handler
  // dump() would throw.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Accepts the whole text or nothing: the first bad entry throws to the catch below, and the
// entries read so far are discarded.
std::optional<StoredSharedPreferences::Values> sharedPreferencesFromJson(const std::string& text, std::string& error) {
  try {
    json doc = parseJsonBoundedOrThrow(text);
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    StoredSharedPreferences::Values out;
    for (const auto& [key, entry] : doc.items()) {
      if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string()) {
        throw std::runtime_error("entry '" + key + "' is not {type, value}");
      }
      const std::string type = entry["type"].get<std::string>();
      const json& v = entry["value"];
      auto bad = [&] { return std::runtime_error("entry '" + key + "' has a bad " + type + " value"); };
      if (type == "boolean") {
        if (!v.is_boolean()) throw bad();
        out[key] = v.get<bool>();
      } else if (type == "int" || type == "long") {
        if (!v.is_number_integer()) throw bad();
        // An unsigned number above the int64_t maximum, such as 9223372036854775808, would turn
        // negative in get<int64_t>(), so it is refused first.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
          throw bad();
        }
        if (type == "long") {
          out[key] = v.get<int64_t>();
        } else {
          int64_t i = v.get<int64_t>();
          if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) throw bad();
          // The cast picks the variant's int alternative; assigning the int64_t would store a
          // long, and getInt would then throw.
          out[key] = static_cast<int32_t>(i);
        }
      } else if (type == "float") {
        // Whole numbers such as 3 are accepted as well as 3.5; the three texts are those
        // sharedPreferencesToJson writes for non-finite floats.
        if (v.is_number()) out[key] = static_cast<float>(v.get<double>());
        else if (v == "NaN") out[key] = std::numeric_limits<float>::quiet_NaN();
        else if (v == "Infinity") out[key] = std::numeric_limits<float>::infinity();
        else if (v == "-Infinity") out[key] = -std::numeric_limits<float>::infinity();
        else throw bad();
      } else if (type == "string") {
        if (!v.is_string()) throw bad();
        out[key] = v.get<std::string>();
      } else {
        throw std::runtime_error("entry '" + key + "' has the unknown type '" + type + "'");
      }
    }
    return out;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace qm::platform
