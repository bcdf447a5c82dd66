#pragma once
// The named colours of the interface, one file "UI/palette.json" of name → "#RRGGBB[AA]", so that the
// colours used everywhere are chosen once: a template writes "color": "$cream".
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/resources.h"

namespace qm {

class Palette : public Asset {
 public:
  static constexpr const char* kPath = "UI/palette";

  explicit Palette(std::map<std::string, std::string> colours) : colours_(std::move(colours)) {}
  // The colour's hex text, or none for a name the palette does not have.
  const std::string* find(const std::string& name) const;

 private:
  std::map<std::string, std::string> colours_;
};

// Reads a palette file, reporting each entry that is not a colour (the rest still count); null when the
// file is not a JSON object.
std::shared_ptr<Asset> decodePalette(const std::filesystem::path& file, const std::string& resourcePath);

}  // namespace qm
