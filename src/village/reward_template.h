#pragma once
// One row of the level dialog's reward list: the level, one amount with its icon, and a look for "can be
// claimed". Clicking a claimable row pays the whole reward of its level. Copies are made from the template
// kTemplatePath.
//   {"type":"RewardTemplate", "levelText":"@TMP_Level", "amountText":"@TMP_Amount", "icon":"@Icon",
//    "receievedHighligth":"@Highlight", "header":"@Header", "background":"@.",
//    "headerColor":"#...", "backgroundColor":"#...", "receivedHeaderColor":"#...",
//    "receivedBackgroundColor":"#..."}
// The row's button is the Button on its own object.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/render/types.h"
#include "village/level_table.h"

namespace qm {

class Button;
class Image;
class Text;

class RewardTemplate : public Component {
 public:
  static constexpr const char* kTemplatePath = "UI/Village/RewardTemplate";
  // A product reward's icon is drawn this much larger than a coin or experience icon.
  static constexpr float kProductIconScale = 1.2f;

  Ref<Text> levelText;
  Ref<Text> amountText;
  Ref<Image> icon;
  Ref<GameObject> receievedHighligth;
  Ref<Image> header;
  Ref<Image> background;
  Color headerColor = Color::white();
  Color backgroundColor = Color::white();
  Color receivedHeaderColor = Color::white();
  Color receivedBackgroundColor = Color::white();
  LevelData levelData;
  std::int32_t level = 0;  // the table entry's index

  // Takes entry `index` of the table and shows "Lv.<index + 1>" with one part of its reward: the coins,
  // else the experience, else the product.
  void Fill(const LevelData& entry, std::int32_t index);
  // The claimable look, and the row's button enabled, exactly when `value` is true.
  void SetReceived(bool value);
  // Pays every part of the entry (experience, coins, product) and makes the row not claimable; nothing
  // while its level's reward is not claimable.
  void ClaimReward();
  Button* button() const;

  void awake() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  void bindReferences();
};

}  // namespace qm
