/*
 * Checks parsed JSON member by member and gathers the faults as texts with the file name and the
 * node's path, so that one pass can list them together. The typed readers look a member up through
 * find, test its kind and range, and return none after noting a fault; a caller can read on and
 * ask ok() at the end. The free functions load a document before such a check and report its
 * outcome afterwards.
 */
#include "core/authored_data.h"

#include <cmath>

#include "engine/asset_problems.h"
#include "engine/bounded_json.h"
#include "engine/resources.h"

namespace qm {

namespace {

// std::to_string prints six decimals, so the trailing zeros go first and then a bare point: 0.5 is
// "0.500000" and becomes "0.5", 10 becomes "10." and then "10".
std::string show(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

void AuthoredDataCheck::fault(const std::string& where, const std::string& problem) {
  problems_.push_back(file_ + ": " + where + ": " + problem);
}

void AuthoredDataCheck::report(const std::string& tag) const {
  for (const auto& p : problems_) reportAssetProblem(tag, p);
}

// An empty path stands for the document itself, so a top-level key gets no leading point: "" with
// "products" gives "products", "products[3]" with "amount" gives "products[3].amount".
std::string AuthoredDataCheck::member(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string AuthoredDataCheck::element(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// Unknown fields are noted but still give true, because the known members can be read all the
// same; false means only that there are no members to read.
bool AuthoredDataCheck::object(const nlohmann::json& node, const std::string& where,
                               std::initializer_list<std::string_view> known) {
  if (!node.is_object()) {
    fault(where.empty() ? "(document)" : where, "must be an object");
    return false;
  }
  for (const auto& [key, value] : node.items()) {
    bool listed = false;
    for (std::string_view k : known) listed = listed || k == key;
    if (!listed) fault(member(where, key), "unknown field");
  }
  return true;
}

// The pointer leads into node, so it lasts only while the document stays in place and unchanged. A
// member holding JSON null counts as present and is left to the caller's kind test.
const nlohmann::json* AuthoredDataCheck::find(const nlohmann::json& node, const std::string& where,
                                              std::string_view key, bool required) {
  auto it = node.find(key);
  if (it != node.end()) return &*it;
  if (required) fault(member(where, key), "missing");
  return nullptr;
}

const nlohmann::json* AuthoredDataCheck::array(const nlohmann::json& node, const std::string& where,
                                               std::string_view key) {
  const nlohmann::json* value = find(node, where, key, false);
  // An absent list reads as empty_, which belongs to this object, so the result must not outlive
  // it. Null is left to mean a fault already noted.
  if (!value) return &empty_;
  if (value->is_array()) return value;
  fault(member(where, key), "must be a list");
  return nullptr;
}

std::optional<std::int32_t> AuthoredDataCheck::integer(const nlohmann::json& node, const std::string& where,
                                                       std::string_view key, std::int32_t min, std::int32_t max,
                                                       std::optional<std::int32_t> fallback) {
  // Having no fallback makes the member required, so find notes its absence and the return below
  // gives none. A given fallback is returned as it is, without the range test.
  const nlohmann::json* value = find(node, where, key, !fallback);
  if (!value) return fallback;
  const std::string at = member(where, key);
  // Goes by how the number is written: 5 passes, while 5.0 is held as a floating-point value and
  // refused.
  if (!value->is_number_integer()) {
    fault(at, "must be a whole number");
    return std::nullopt;
  }
  // Held as the widest integer first, so a huge value is reported rather than wrapped.
  const double v = value->get<double>();
  if (v < min) {
    fault(at, "must be at least " + std::to_string(min) + ", not " + value->dump());
    return std::nullopt;
  }
  if (v > max) {
    fault(at, "must be at most " + std::to_string(max) + ", not " + value->dump());
    return std::nullopt;
  }
  return static_cast<std::int32_t>(v);
}

std::optional<float> AuthoredDataCheck::number(const nlohmann::json& node, const std::string& where,
                                               std::string_view key, float min, float max,
                                               std::optional<float> fallback) {
  const nlohmann::json* value = find(node, where, key, !fallback);
  if (!value) return fallback;
  const std::string at = member(where, key);
  if (!value->is_number()) {
    fault(at, "must be a number");
    return std::nullopt;
  }
  const double v = value->get<double>();
  // NaN compares false with both bounds, so the range test alone would let it through.
  if (!std::isfinite(v) || v < min || v > max) {
    fault(at, "must be from " + show(min) + " to " + show(max) + ", not " + value->dump());
    return std::nullopt;
  }
  return static_cast<float>(v);
}

std::optional<bool> AuthoredDataCheck::boolean(const nlohmann::json& node, const std::string& where,
                                               std::string_view key, std::optional<bool> fallback) {
  const nlohmann::json* value = find(node, where, key, !fallback);
  if (!value) return fallback;
  if (!value->is_boolean()) {
    fault(member(where, key), "must be true or false");
    return std::nullopt;
  }
  return value->get<bool>();
}

std::optional<std::string> AuthoredDataCheck::text(const nlohmann::json& node, const std::string& where,
                                                   std::string_view key) {
  const nlohmann::json* value = find(node, where, key, true);
  if (!value) return std::nullopt;
  // The kind is tested first because get_ref throws on a value that is not a string. A text of
  // spaces only passes.
  if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
    fault(member(where, key), "must be a text that is not empty");
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<nlohmann::json> readAuthoredDocument(const std::string& resourcePath, const std::string& tag,
                                                   const std::string& lost) {
  const std::string file = resourcePath + ".json";
  std::shared_ptr<TextAsset> asset = hasResources() ? resources().load<TextAsset>(resourcePath) : nullptr;
  if (!asset) {
    reportAssetProblem(tag, file + ": missing; " + lost);
    return std::nullopt;
  }
  std::string error;
  std::optional<nlohmann::json> document = parseJsonBounded(asset->bytes(), error);
  if (!document) reportAssetProblem(tag, file + ": not valid JSON (" + error + "); " + lost);
  return document;
}

void reportAuthoredProblems(const std::vector<std::string>& problems, const std::string& resourcePath,
                            const std::string& tag, const std::string& lost) {
  // An empty list must end here, or the closing line would report a file without problems as not
  // used.
  if (problems.empty()) return;
  for (const auto& problem : problems) reportAssetProblem(tag, problem);
  reportAssetProblem(tag, resourcePath + ".json: not used; " + lost);
}

}  // namespace qm
