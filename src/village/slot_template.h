#pragma once
// One product row: its icon, translated name and amount; the backpack's rows and the order popup's
// materials. Copies are made from the template kTemplatePath.
//   {"type":"SlotTemplate", "icon":"@Icon", "AmountText":"@TMP_Amount", "NameText":"@TMP_Name",
//    "validColor":"$ink", "invalidColor":"#D9534F"}
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/types.h"

namespace qm {

class Image;
class Text;

class SlotTemplate : public Component {
 public:
  static constexpr const char* kTemplatePath = "UI/Village/SlotTemplate";

  Ref<Image> icon;
  Ref<Text> AmountText;
  Ref<Text> NameText;
  Color validColor = Color::rgba8(90, 67, 48);
  Color invalidColor = Color::rgba8(217, 83, 79);

  // Shows the translation of `value` (an Item name) and the icon at the resource path `value`.
  void SetName(const std::string& value);
  // Shows the number; the whole slot is hidden when it is not above 0.
  void SetAmount(std::int32_t value);
  // The amount in validColor or invalidColor.
  void SetColor(bool isOK);

  void awake() override { bindReferences(); }
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  void bindReferences();
};

}  // namespace qm
