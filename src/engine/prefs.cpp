/*
 * Keeps typed settings in memory and mirrors them to one JSON file. The getters and setters call
 * ensureLoaded first, and each change rewrites the whole file through save. An entry stores its
 * type beside its value, so an int 1 and a float 1 stay distinct after reloading. One bad entry
 * rejects the whole file.
 */
#include "engine/bounded_json.h"
#include "engine/prefs.h"

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"

namespace qm {
namespace {

using nlohmann::json;

// JSON has no NaN or infinity; those floats are written as text so they survive a round trip.
json floatToJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // Widening to double is exact, so the cast back in floatFromJson restores the same float.
  return static_cast<double>(f);
}

// Returns false and leaves `out` untouched for anything but a number or one of the three texts.
bool floatFromJson(const json& j, float& out) {
  if (j.is_number()) {
    out = static_cast<float>(j.get<double>());
    return true;
  }
  if (!j.is_string()) return false;
  const auto& s = j.get_ref<const std::string&>();
  if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
  else if (s == "inf") out = std::numeric_limits<float>::infinity();
  else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
  else return false;
  return true;
}

std::unique_ptr<Prefs>& globalSlot() {
  static std::unique_ptr<Prefs> p;
  return p;
}

}  // namespace

Prefs::Prefs(std::filesystem::path folder) : file_(std::move(folder) / kFileName) {}

void Prefs::ensureLoaded() {
  if (loaded_) return;
  // Set before reading, so a missing or damaged file is not tried again on every call.
  loaded_ = true;
  auto bytes = readFile(file_, kMaxSettingsFileBytes);
  if (!bytes) return;  // first run

  // Filled apart from values_, so an error halfway through leaves no partial settings behind.
  std::map<std::string, Value> loaded;
  std::string problem;
  try {
    json doc = parseJsonBoundedOrThrow(*bytes);
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    for (const auto& [key, entry] : doc.items()) {
      if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string()) {
        throw std::runtime_error("entry '" + key + "' is not {type, value}");
      }
      const std::string type = entry["type"].get<std::string>();
      const json& v = entry["value"];
      // Large unsigned values must be ruled out before the signed reads: 18446744073709551615 read
      // as int64_t would become -1 and pass the range check.
      if (type == "int" && v.is_number_integer() && (!v.is_number_unsigned() || v.get<uint64_t>() <= INT32_MAX) &&
          v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
          v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
        loaded[key] = static_cast<int32_t>(v.get<int64_t>());
      } else if (float f = 0; type == "float" && floatFromJson(v, f)) {
        loaded[key] = f;
      } else if (type == "string" && v.is_string()) {
        loaded[key] = v.get<std::string>();
      } else {
        // An unknown type name ends here too.
        throw std::runtime_error("entry '" + key + "' has a bad " + type + " value");
      }
    }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }

  // Keep the damaged file for inspection and start over.
  std::filesystem::path bad = file_;
  bad += ".bad";
  std::error_code ec;
  // Moves the damaged file out of the way of the next save. A failed rename is put in ec instead
  // of thrown, and only changes the log message.
  std::filesystem::rename(file_, bad, ec);
  log::warning("[Prefs] " + file_.string() + " is damaged (" + problem + "), starting empty" +
               (ec ? "" : "; kept as " + bad.filename().string()));
}

int32_t Prefs::getInt(const std::string& key, int32_t fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // Null when the key holds another type; a stored float is not converted, so the fallback is
  // returned.
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : fallback;
}

float Prefs::getFloat(const std::string& key, float fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

// True for a value of any type, so a getter may still answer its fallback.
bool Prefs::hasKey(const std::string& key) {
  ensureLoaded();
  return values_.count(key) != 0;
}

Status Prefs::set(const std::string& key, Value value) {
  // Loading must come first: save writes only what is in values_, so entries still on disk would
  // otherwise be lost.
  ensureLoaded();
  values_[key] = std::move(value);
  return save();
}

Status Prefs::setInt(const std::string& key, int32_t value) { return set(key, value); }
Status Prefs::setFloat(const std::string& key, float value) { return set(key, value); }
Status Prefs::setString(const std::string& key, std::string value) { return set(key, std::move(value)); }

Status Prefs::deleteKey(const std::string& key) {
  ensureLoaded();
  // A missing key changes nothing, so the file is not written.
  if (values_.erase(key) == 0) return Status::success();
  return save();
}

Status Prefs::deleteAll() {
  ensureLoaded();
  values_.clear();
  return save();
}

Status Prefs::save() {
  json doc = json::object();
  for (const auto& [key, value] : values_) {
    json entry;
    if (const auto* i = std::get_if<int32_t>(&value)) {
      entry = {{"type", "int"}, {"value", *i}};
    } else if (const auto* f = std::get_if<float>(&value)) {
      entry = {{"type", "float"}, {"value", floatToJson(*f)}};
    } else {
      entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
    }
    doc[key] = std::move(entry);
  }
  // Text that is not valid UTF-8 is stored with replacement characters rather than failing the save.
  Status s = writeFileAtomic(file_, doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
  if (!s.ok()) log::error("[Prefs] save failed: " + s.message());
  return s;
}

// References obtained from prefs() earlier are invalid after this.
void Prefs::resetForTests() { globalSlot().reset(); }

Prefs& prefs() {
  auto& p = globalSlot();
  // The data folder is read only when the store is created; later calls keep the same file.
  if (!p) p = std::make_unique<Prefs>(appPaths().dataDir);
  return *p;
}

}  // namespace qm
