/*
 * Parses a popup written as JSON, validates it, instantiates it under the canvas and checks that
 * the properties reached the components. The document nests a button with a label, a toggle and a
 * slider under one root with a CanvasGroup. Some checks go beyond copied values and look at what
 * follows from them, such as the resolved rectangles, a reference to another object and the effect
 * of the group on its button.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/template.h"
#include "ui_fixture.h"

namespace qm::test {
namespace {

using UiTemplateTest = UiTest;

TEST_F(UiTemplateTest, ComponentsLoadTheirPropertiesByName) {
  auto doc = nlohmann::json::parse(R"({
    "name": "Popup",
    "components": [{"type": "RectTransform", "stretch": true},
                   {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}],
    "children": [
      {"name": "Button_ Red",
       "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                       "anchoredPosition": [0, -40], "sizeDelta": [300, 120]},
                      {"type": "Image", "color": "#FFF8EE80", "radius": 24},
                      {"type": "Button", "pressedColor": "#808080"}],
       "children": [{"name": "Text",
                     "components": [{"type": "RectTransform", "stretch": true},
                                    {"type": "Text", "text": "<u>确认</u>", "fontSize": 48, "color": "#4A3B2A",
                                     "align": "center", "overflow": "ellipsis"}]}]},
      {"name": "Toggle_Music",
       "components": [{"type": "RectTransform"}, {"type": "Image"},
                      {"type": "Toggle", "isOn": true, "graphic": "@Checkmark"}],
       "children": [{"name": "Checkmark", "components": [{"type": "RectTransform"}]}]},
      {"name": "Slider_Volume",
       "components": [{"type": "RectTransform"}, {"type": "Slider", "maxValue": 10, "value": 12, "wholeNumbers": true}]}
    ]})");
  // validateTemplate returns the problems it found, so an empty result means the document was
  // accepted.
  EXPECT_TRUE(validateTemplate(doc).empty());
  GameObject* popup = instantiateTemplate(TemplateData(doc), canvas, nullptr);
  ASSERT_NE(popup, nullptr);
  // The root stretches to its parent, which is the 1080x1920 canvas, and the children are placed
  // inside that.
  EXPECT_EQ(popup->getComponent<RectTransform>()->rect(), (Rect{0, 0, 1080, 1920}));
  EXPECT_FLOAT_EQ(popup->getComponent<CanvasGroup>()->alpha(), 0.5f);

  GameObject* red = popup->findChild("Button_ Red");
  // The anchor is the bottom middle, (540, 1920). The pivot is the box's own bottom middle, 40
  // above that at y 1880, so the box starts at 540-150 = 390 and 1880-120 = 1760.
  EXPECT_EQ(red->getComponent<RectTransform>()->rect(), (Rect{390, 1760, 300, 120}));
  auto* image = red->getComponent<Image>();
  EXPECT_EQ(image->color(), Color::rgba8(0xFF, 0xF8, 0xEE, 0x80));
  EXPECT_FLOAT_EQ(image->radius(), 24);
  auto* button = red->getComponent<Button>();
  // The template names no target graphic, so the button uses the image on its own object.
  EXPECT_EQ(button->targetGraphic(), image);
  EXPECT_EQ(button->colors().pressed, Color::rgba8(128, 128, 128));
  EXPECT_FALSE(button->scriptClick()) << "the group is not interactable";
  auto* text = red->findChild("Text")->getComponent<Text>();
  // The underline tag is gone from the plain text and lives on as a flag of the span.
  EXPECT_EQ(text->plainText(), "确认");
  EXPECT_TRUE(text->spans().at(0).underline);
  EXPECT_EQ(text->alignment(), HAlign::Center);
  EXPECT_EQ(text->overflow(), TextOverflow::Ellipsis);
  EXPECT_FLOAT_EQ(text->fontSize(), 48);

  auto* toggle = popup->findChild("Toggle_Music")->getComponent<Toggle>();
  EXPECT_TRUE(toggle->isOn());
  // The "@Checkmark" reference is resolved from the toggle's own object to its child. The popup
  // reaches the same object by a path with a slash.
  EXPECT_EQ(toggle->graphic(), popup->findChild("Toggle_Music/Checkmark"));
  // The template asks for 12, which is clamped to the maximum of 10.
  EXPECT_FLOAT_EQ(popup->findChild("Slider_Volume")->getComponent<Slider>()->value(), 10);
}

}  // namespace
}  // namespace qm::test
