// A panel names the controls it relies on; one that is missing or of another kind is reported, with the
// panel's name, when the panel is created.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "engine/asset_problems.h"
#include "engine/template.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"
#include "ui/base_panel.h"

namespace qm::test {
namespace {

struct NeedyPanel : BasePanel {
  std::vector<NeededControl> neededControls() const override {
    return {{"Button_Ok", ControlKind::Button}, {"Slider_Volume", ControlKind::Slider}, {"Dropdown_Language", ControlKind::Dropdown}};
  }
};

using PanelControls = EngineTest;

TEST_F(PanelControls, MissingAndWrongKindControlsAreReportedWhenThePanelIsCreated) {
  registerUiComponents();
  ComponentTypes::add<NeedyPanel>("Tests.NeedyPanel");
  takeAssetProblems();
  TemplateData data(nlohmann::json::parse(R"({"name": "NeedyPanel", "components": [{"type": "Tests.NeedyPanel"}],
      "children": [{"name": "Button_Ok", "components": [{"type": "Image"}, {"type": "Button"}]},
                   {"name": "Slider_Volume", "active": false, "components": [{"type": "Image"}]}]})"));
  instantiateTemplate(data, nullptr, nullptr);
  EXPECT_THAT(takeAssetProblems(),
              ::testing::ElementsAre(R"(NeedyPanel: control "Slider_Volume" is not a Slider)",
                                     R"(NeedyPanel: missing control "Dropdown_Language" (Dropdown))"));
  EXPECT_TRUE(logs->contains(R"([BasePanel] NeedyPanel: missing control "Dropdown_Language")"));
}

}  // namespace
}  // namespace qm::test
