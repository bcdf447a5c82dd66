#pragma once
// A fresh engine with the UI's pointer hit test installed and one root canvas, plus helpers that build
// boxes placed by their top-left corner in canvas pixels.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/ui/ui.h"
#include "support/engine_fixture.h"

namespace qm::test {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::get().reset();
    Keyboard::get().reset();
    installUiInput();
    canvas = GameObject::create("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
  }
  void TearDown() override {
    Input::get().reset();
    Keyboard::get().reset();
    EngineTest::TearDown();
  }

  // An object whose box is `r` in its parent's box (top-left anchored).
  static GameObject* box(const std::string& name, GameObject* parent, Rect r) {
    GameObject* o = GameObject::create(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchors({0, 0}, {0, 0});
    rt->setPivot({0, 0});
    rt->setAnchoredPosition({r.x, r.y});
    rt->setSizeDelta({r.w, r.h});
    return o;
  }
  // A box with a plain image (a hit target).
  static GameObject* panel(const std::string& name, GameObject* parent, Rect r, Color c = Color::white()) {
    GameObject* o = box(name, parent, r);
    o->addComponent<Image>()->setColor(c);
    return o;
  }
  static Button* button(const std::string& name, GameObject* parent, Rect r) {
    return panel(name, parent, r)->addComponent<Button>();
  }
  // A press and release at one point, as the pointer does it.
  static void tap(float x, float y) {
    Input::get().pointerDown(x, y);
    Input::get().pointerUp(x, y);
  }

  GameObject* canvas = nullptr;
};

}  // namespace qm::test

namespace qm {
// Defined with the drawing tests' helpers.
void PrintTo(const Rect& r, std::ostream* os);
}  // namespace qm
