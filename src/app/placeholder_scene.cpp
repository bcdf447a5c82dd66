/*
 * Draws a title card straight through the renderer, with fonts held by one named object.
 * buildPlaceholderScene has to run first: each draw looks the object up by name, and without it a
 * frame gets its background colour only.
 */
#include "app/placeholder_scene.h"

#include <memory>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"

namespace qm::app {

namespace {

class PlaceholderCanvas : public Component {
 public:
  // Loads the fonts once and keeps them for later draws; a font that is null just leaves out its
  // lines.
  void awake() override {
    english = resources().load<Font>("Fonts/English");
    simplified = resources().load<Font>("Fonts/SimplifiedChinese");
    traditional = resources().load<Font>("Fonts/TraditionalChinese");
  }
  std::shared_ptr<Font> english, simplified, traditional;
};

}  // namespace

void buildPlaceholderScene() {
  GameObject::create("PlaceholderCanvas")->addComponent<PlaceholderCanvas>();
  log::info("[App] scene built");
}

void drawPlaceholderScene(Renderer& r) {
  r.beginFrame(Color::rgba8(246, 238, 222));
  GameObject* obj = GameObject::find("PlaceholderCanvas");
  auto* canvas = obj ? obj->getComponent<PlaceholderCanvas>() : nullptr;
  if (!canvas) return;
  // The card and all the text boxes start at x 90 and are 900 wide, so centred text lines up on x
  // 540. Moving the card means moving every box.
  r.drawRoundedRect({90, 560, 900, 800}, 48, Color::rgba8(255, 250, 240));
  r.strokeRoundedRect({90, 560, 900, 800}, 48, 6, Color::rgba8(140, 110, 80));
  TextOptions centred;
  centred.hAlign = HAlign::Center;
  centred.vAlign = VAlign::Middle;
  Color ink = Color::rgba8(80, 60, 40);
  if (canvas->english) r.drawText(*canvas->english, 120, "Quillmere", {90, 620, 900, 200}, ink, centred);
  if (canvas->english) r.drawText(*canvas->english, 54, "Focus, and the village grows", {90, 840, 900, 120}, ink, centred);
  if (canvas->simplified) r.drawText(*canvas->simplified, 64, "专注 · 村庄小店", {90, 990, 900, 110}, ink, centred);
  if (canvas->traditional) r.drawText(*canvas->traditional, 64, "專注 · 村莊小店", {90, 1120, 900, 110}, ink, centred);
}

}  // namespace qm::app
