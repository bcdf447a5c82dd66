/*
 * Compares a fixed list of relative paths with the asset folder and words the result for the user.
 * The caller passes the list of missing files on to the message builder, which checks only whether
 * the folder itself exists.
 */
#include "app/asset_check.h"

#include <system_error>

namespace qm::app {

const std::vector<std::string>& requiredStartupAssets() {
  static const std::vector<std::string> kRequired = {
      "Scene/Main.scene.json",
      "UI/Canvas.tpl.json",
      "UI/EventSystem.tpl.json",
      "UI/MenuCanvas.tpl.json",
      "UI/Panel/PrivacyPolicyPanel.tpl.json",
      "UI/Panel/TapTapLoginPanel.tpl.json",
      "UI/Panel/HomePanel.tpl.json",
      "UI/Panel/PopupConfirmPanel.tpl.json",
      "UI/Panel/SettingsPanel.tpl.json",
      "UI/Village/VillageCanvas.tpl.json",
      "UI/Village/InventoryDialog.tpl.json",
      "UI/Village/LevelDialog.tpl.json",
      "UI/Village/OrderPopup.tpl.json",
      "UI/Village/SlotTemplate.tpl.json",
      "UI/Village/ProductTemplate.tpl.json",
      "UI/Village/RewardTemplate.tpl.json",
      "Products/Products.json",
      "Levels/LevelTable.json",
      "Fonts/English.font.json",
      "Fonts/SimplifiedChinese.font.json",
      "Fonts/TraditionalChinese.font.json",
      "Font/PatrickHand-Regular SDF.font.json",
      "Font/SourceHanSansCN-Normal SDF.font.json",
      "Font/SourceHanSansTWHK-Normal SDF.font.json",
      "Binary/productData.bytes",
      "Binary/songData.bytes",
      "Binary/translateData.bytes",
  };
  return kRequired;
}

// Keeps the order of the required list, so the message names files in that order.
std::vector<std::string> missingStartupAssets(const std::filesystem::path& assetsDir) {
  std::vector<std::string> missing;
  for (const auto& file : requiredStartupAssets()) {
    std::error_code ec;
    // The error code overload returns false instead of throwing, so an unreadable path counts as
    // missing, as does a directory with a file's name.
    if (!std::filesystem::is_regular_file(assetsDir / file, ec)) missing.push_back(file);
  }
  return missing;
}

std::string describeMissingAssets(const std::filesystem::path& assetsDir, const std::vector<std::string>& missing) {
  std::error_code ec;
  // With no folder at all every required file is missing, so the same list then reads as what the
  // folder must hold.
  std::string text = std::filesystem::is_directory(assetsDir, ec)
                         ? "The asset folder " + assetsDir.string() + " is incomplete. Missing:"
                         : "The asset folder " + assetsDir.string() + " does not exist. It must hold:";
  // Each file goes on its own indented line under the heading.
  for (const auto& file : missing) text += "\n  " + file;
  text += "\nPoint --assets (or QUILLMERE_ASSETS_DIR) at a complete asset folder, such as the one the build stages "
          "in share/quillmere/assets.";
  return text;
}

}  // namespace qm::app
