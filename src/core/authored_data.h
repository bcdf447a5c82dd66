#pragma once
// Reading the app's authored data files (the product catalogue, the level table) strictly: every member
// that is unknown, of the wrong kind or out of its range is noted with the file and the node's path, e.g.
// `Products/Products.json: products[3] (Cheese).upgradeItems[0].amount: must be at least 1, not -2`, so
// that the whole file is checked before anything of it is used.
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class AuthoredDataCheck {
 public:
  explicit AuthoredDataCheck(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  void fault(const std::string& where, const std::string& problem);
  bool ok() const { return problems_.empty(); }
  const std::vector<std::string>& problems() const { return problems_; }
  // Every problem as an asset problem under `tag`.
  void report(const std::string& tag) const;

  // `where` + "." + `key`, the path of a member.
  static std::string member(const std::string& where, std::string_view key);
  // `where` + "[index]", the path of an element.
  static std::string element(const std::string& where, std::size_t index);

  // Whether `node` is an object; notes every member not named in `known`.
  bool object(const nlohmann::json& node, const std::string& where, std::initializer_list<std::string_view> known);
  // The array at `key`: an empty one when absent, none (noted) when it is no array.
  const nlohmann::json* array(const nlohmann::json& node, const std::string& where, std::string_view key);

  // A member's value; `fallback` when absent (none: the member is required). None, noted, when it is of
  // another kind or outside its range.
  std::optional<std::int32_t> integer(const nlohmann::json& node, const std::string& where, std::string_view key,
                                      std::int32_t min, std::int32_t max, std::optional<std::int32_t> fallback);
  std::optional<float> number(const nlohmann::json& node, const std::string& where, std::string_view key, float min,
                              float max, std::optional<float> fallback);
  std::optional<bool> boolean(const nlohmann::json& node, const std::string& where, std::string_view key,
                              std::optional<bool> fallback);
  // A text that is not empty.
  std::optional<std::string> text(const nlohmann::json& node, const std::string& where, std::string_view key);

 private:
  // The member, or null (noted when required) when it is absent.
  const nlohmann::json* find(const nlohmann::json& node, const std::string& where, std::string_view key,
                             bool required);

  std::string file_;
  std::vector<std::string> problems_;
  const nlohmann::json empty_ = nlohmann::json::array();
};

// The document of an authored file at a resource path (a ".json" file of the resource store); none when it
// is missing or not JSON, which is reported under `tag` with what the app goes without (`lost`).
std::optional<nlohmann::json> readAuthoredDocument(const std::string& resourcePath, const std::string& tag,
                                                   const std::string& lost);
// Reports each problem of a checked file under `tag`, and that the file is not used.
void reportAuthoredProblems(const std::vector<std::string>& problems, const std::string& resourcePath,
                            const std::string& tag, const std::string& lost);

}  // namespace qm
