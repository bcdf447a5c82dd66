/*
 * Decodes a palette file into a map from name to colour text. Colours are checked on loading but
 * kept as text, so find returns hex text rather than a Color.
 */
#include "engine/bounded_json.h"
#include "engine/palette.h"

#include <nlohmann/json.hpp>

#include "engine/asset_problems.h"
#include "engine/atomic_file.h"
#include "engine/render/types.h"

namespace qm {

const std::string* Palette::find(const std::string& name) const {
  auto it = colours_.find(name);
  return it == colours_.end() ? nullptr : &it->second;
}

std::shared_ptr<Asset> decodePalette(const std::filesystem::path& file, const std::string& resourcePath) {
  auto bytes = readFile(file);
  if (!bytes) return nullptr;
  std::string error;
  // A parse failure becomes a discarded value, which is not an object, so malformed JSON and JSON
  // of the wrong shape share the report below.
  auto doc = parseJsonBounded(*bytes, error).value_or(nlohmann::json::value_t::discarded);
  if (!doc.is_object()) {
    reportAssetProblem("[Palette]", resourcePath + ": a palette is a JSON object of name to colour");
    return nullptr;
  }
  std::map<std::string, std::string> colours;
  for (const auto& [name, value] : doc.items()) {
    if (value.is_string() && Color::fromHex(value.get<std::string>()))
      colours[name] = value.get<std::string>();
    else
      reportAssetProblem("[Palette]", resourcePath + ": \"" + name + "\" is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  }
  return std::make_shared<Palette>(std::move(colours));
}

}  // namespace qm
