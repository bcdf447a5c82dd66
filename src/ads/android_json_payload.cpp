/*
 * Converts a payload entry by entry into a JSON object for the Java side. ToJsonObject filters out
 * entries it cannot use and lets toJson convert the rest, whose exceptions cost only the entry
 * concerned.
 */
#include "ads/android_json_payload.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "engine/log.h"

namespace qm::ads {
namespace {

// JSONObject.put(key, double) refuses NaN and the infinities.
nlohmann::json toJson(const VelmoraPayloadValue& value) {
  // The alternative held by the variant is chosen at compile time; only doubles need a check, and
  // a non-finite one throws for the caller to log.
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, double>) {
          if (!std::isfinite(v)) throw std::invalid_argument("Forbidden numeric value: " + std::to_string(v));
          return v;
        } else {
          return v;
        }
      },
      value);
}

}  // namespace

std::optional<platform::JsonObject> ToJsonObject(const VelmoraPayload& payload) {
  if (payload.empty()) return std::nullopt;
  try {
    platform::JsonObject object;
    for (const auto& [key, value] : payload) {
      if (key.empty() || std::holds_alternative<std::monostate>(value)) continue;
      try {
        // Since C++17 the right side is evaluated first, so when toJson throws, no null entry is
        // left under the key. A payload of a = NaN and b = 1 gives {"b": 1}.
        object.value[key] = toJson(value);
      } catch (const std::exception& e) {
        log::warning("[Velmora][Android] Failed to add extra " + key + ": " + e.what());
      }
    }
    // If every entry was skipped this is an empty object, not nullopt; nullopt is kept for an
    // empty payload or a failed build.
    return object;
  } catch (const std::exception& e) {
    log::warning(std::string("[Velmora][Android] Failed to build json object: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace qm::ads
