/*
 * Builds a full-screen canvas with one wrapped text label that shows the problem.
 */
#include "app/startup_problem_screen.h"

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qm::app {

bool showStartupProblem(const std::string& problem) {
  GameObject* root = GameObject::create("StartupProblem");
  root->addComponent<RectTransform>()->stretchToParent();
  root->addComponent<Canvas>();
  GameObject* label = GameObject::create("TMP_Problem", root);
  auto* box = label->addComponent<RectTransform>();
  box->stretchToParent();
  // Moves the label's edges 60 units inwards on all four sides: the minimum corner by +60, the
  // maximum by -60.
  box->setOffsetMin({60, 60});
  box->setOffsetMax({-60, -60});
  auto* text = label->addComponent<Text>();
  // The font can be tested only once the Text exists. Destroying the root takes the label with it.
  if (!text->font()) {
    destroy(root);
    return false;
  }
  text->setRichText(false);  // paths are shown as they are
  text->setFontSize(40);
  text->setColor(Color::rgba8(74, 59, 42));
  text->setWrap(true);
  text->setAlignment(HAlign::Left);
  text->setVerticalAlignment(VAlign::Middle);
  text->setText(problem);
  return true;
}

}  // namespace qm::app
