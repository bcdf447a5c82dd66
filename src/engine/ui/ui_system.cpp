/*
 * Walks the object trees of the active canvases to lay them out, draw them, find what lies under
 * the pointer and offer key commands. Drawing and hit testing both run the layout first, then go
 * through the canvases in the same order and pass box, group alpha and blocking down from parent
 * to child. Because both walks visit objects in the same order, the last hit found is the one
 * drawn on top. A small piece of state shared by all controls records whether the current press
 * has turned into a drag.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/render/renderer.h"
#include "engine/template.h"
#include "engine/ui/ui.h"

namespace qm {

namespace {

bool clickCancelled = false;
float dragTravel = 0;

// Every canvas that draws on its own, in drawing order: by sort order, equal orders in scene order.
std::vector<Canvas*> drawnCanvases() {
  std::vector<Canvas*> out;
  Engine* e = Engine::current();
  if (!e) return out;
  for (size_t i = 0; i < e->roots().size(); ++i) {
    e->roots()[i]->visit(
        [&](GameObject& o) {
          auto* c = o.getComponent<Canvas>();
          if (c && c->enabled() && c->isRootCanvas()) out.push_back(c);
        },
        false);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder() < b->sortOrder(); });
  return out;
}

// Another canvas drawn on its own starts here: its subtree is not part of the one being walked.
bool startsOwnCanvas(const GameObject& o) {
  auto* c = o.getComponent<Canvas>();
  return c && c->enabled() && c->overrideSorting();
}

struct GroupStep {
  float alpha;
  bool blocks;
};
// Applies the canvas groups on `o` to what its parent passed down.
GroupStep applyGroups(const GameObject& o, GroupStep in) {
  for (auto& c : o.components()) {
    auto* g = dynamic_cast<CanvasGroup*>(c.get());
    if (!g || g->destroyed() || !g->enabled()) continue;
    if (g->ignoreParentGroups()) in = {1.f, true};
    in.alpha *= g->alpha();
    in.blocks = in.blocks && g->blocksRaycasts();
  }
  return in;
}

bool hasMask(const GameObject& o) {
  auto* m = o.getComponent<RectMask>();
  return m && m->enabled();
}

// `first` marks the object the walk starts from, which may itself be a canvas with its own sorting
// and would otherwise be skipped at once.
void drawNode(Renderer& r, GameObject& o, const UiBox& parentBox, GroupStep group, bool first) {
  if (!o.activeInHierarchy() || o.destroyed()) return;
  if (!first && startsOwnCanvas(o)) return;
  UiBox box = RectTransform::childBox(parentBox, o);
  group = applyGroups(o, group);
  Rect canvasRect = box.canvasRect();
  // Only this object's own drawing is skipped at zero alpha. The children are still visited, since
  // a group below that ignores its parents can be visible again.
  if (group.alpha > 0) {
    for (auto& c : o.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (g && !g->destroyed() && g->enabled()) g->draw(r, canvasRect, group.alpha);
    }
  }
  bool mask = hasMask(o);
  // The clip is pushed after the object's own graphics, so a mask cuts its children and overlays
  // but not itself. Nothing between here and popClip may return early, or the clip would stay on
  // for later objects.
  if (mask) r.pushClip(canvasRect);
  for (size_t i = 0; i < o.childCount(); ++i) drawNode(r, *o.child(i), box, group, false);
  // Overlays come after the children so that they lie on top of them.
  if (group.alpha > 0) {
    for (auto& c : o.components()) {
      auto* d = dynamic_cast<OverlayDrawer*>(c.get());
      if (d && !c->destroyed() && c->enabled()) d->drawOverlay(r, group.alpha);
    }
  }
  if (mask) r.popClip();
}

struct HitWalk {
  Vec2 p;
  GameObject* best = nullptr;

  // Mirrors the order of drawNode and overwrites `best` at each hit, so a child beats its parent
  // and a later sibling beats an earlier one. Alpha plays no part: a fully faded group still takes
  // hits while it blocks raycasts.
  void node(GameObject& o, const UiBox& parentBox, GroupStep group, const Rect& clip, bool first) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    if (!first && startsOwnCanvas(o)) return;
    group = applyGroups(o, group);
    if (!group.blocks) return;
    UiBox box = RectTransform::childBox(parentBox, o);
    Rect rect = box.canvasRect();
    if (clip.contains(p) && rect.contains(p)) {
      for (auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && !g->destroyed() && g->enabled() && g->raycastTarget()) {
          best = &o;
          break;
        }
      }
    }
    // As in drawing, the mask narrows the clip for the children only; the object itself was tested
    // against the clip it was given.
    Rect inner = hasMask(o) ? clip.intersect(rect) : clip;
    if (!inner.contains(p)) return;  // nothing below can be hit
    for (size_t i = 0; i < o.childCount(); ++i) node(*o.child(i), box, group, inner, false);
  }
};

// Where a canvas drawn on its own starts: the box and groups of what is above it.
UiBox startBox(const GameObject& o) { return o.parent() ? RectTransform::uiBoxOf(*o.parent()) : UiBox::canvas(); }
// Asks for the state of the parent, not of `o`, because the walk applies the groups on `o` itself
// and they would otherwise count twice.
GroupStep startGroups(const GameObject& o) {
  if (!o.parent()) return {1.f, true};
  GroupState s = groupStateOf(*o.parent());
  return {s.alpha, s.blocksRaycasts};
}

template <class F>
void visitActive(GameObject& root, F&& f) {
  root.visit([&](GameObject& o) { f(o); }, false);
}

}  // namespace

void registerUiComponents() {
  ComponentTypes::add<RectTransform>("RectTransform");
  ComponentTypes::add<Canvas>("Canvas");
  ComponentTypes::add<CanvasGroup>("CanvasGroup");
  ComponentTypes::add<RectMask>("RectMask");
  ComponentTypes::add<Image>("Image");
  ComponentTypes::add<Text>("Text");
  ComponentTypes::add<Button>("Button");
  ComponentTypes::add<Toggle>("Toggle");
  ComponentTypes::add<ToggleGroup>("ToggleGroup");
  ComponentTypes::add<Slider>("Slider");
  ComponentTypes::add<Scrollbar>("Scrollbar");
  ComponentTypes::add<ScrollRect>("ScrollRect");
  ComponentTypes::add<InputField>("InputField");
  ComponentTypes::add<Dropdown>("Dropdown");
  ComponentTypes::add<VerticalLayoutGroup>("VerticalLayoutGroup");
  ComponentTypes::add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ComponentTypes::add<GridLayoutGroup>("GridLayoutGroup");
  ComponentTypes::add<LayoutElement>("LayoutElement");
  ComponentTypes::add<ContentSizeFitter>("ContentSizeFitter");
}

void installUiInput() {
  Input::get().setHitTest([](float x, float y) { return uiHitTest(x, y); });
  // Runs at each press: clearing the cancel flag and the travel here keeps a drag in the last
  // press from swallowing the next click.
  Input::get().setPressObserver([](GameObject* hit) {
    resetUiClickCancel();
    Keyboard::get().pointerPressed(hit);
  });
  Keyboard::get().setCommandHandler(dispatchKeyCommand);
}

void dispatchKeyCommand(Key key) {
  // Collected first: a receiver may open or close screens while it handles the key.
  std::vector<Ref<Component>> receivers;
  auto canvases = drawnCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<GameObject*> order;
    visitActive((*it)->gameObject(), [&](GameObject& o) { order.push_back(&o); });
    for (auto o = order.rbegin(); o != order.rend(); ++o)
      for (auto& c : (*o)->components())
        if (c->enabled() && dynamic_cast<KeyCommandReceiver*>(c.get())) receivers.emplace_back(c.get());
  }
  // The refs and the state are checked again at delivery, because an earlier receiver may have
  // destroyed or disabled a later one without taking the key.
  for (auto& r : receivers)
    if (r && r->isActiveAndEnabled() && dynamic_cast<KeyCommandReceiver*>(r.get())->onKeyCommand(key)) return;
}

void updateUiLayout() {
  for (Canvas* c : drawnCanvases()) {
    GameObject& root = c->gameObject();
    // Sizes first, deepest first, so a content box knows its rows before its parent fits it; then every
    // group places its children, parents before children.
    std::vector<GameObject*> order;
    visitActive(root, [&](GameObject& o) { order.push_back(&o); });
    // `order` lists parents before their children, so reading it backwards reaches every child
    // before its parent: root, A, A1, B becomes B, A1, A, root.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (auto* f = (*it)->getComponent<ContentSizeFitter>(); f && f->enabled()) f->applyFit();
    for (GameObject* o : order)
      if (auto* g = o->getComponent<LayoutGroup>(); g && g->enabled()) g->applyLayout();
  }
}

void drawUi(Renderer& renderer) {
  updateUiLayout();
  for (Canvas* c : drawnCanvases()) {
    GameObject& o = c->gameObject();
    drawNode(renderer, o, startBox(o), startGroups(o), true);
  }
}

// Canvases are walked from back to front with one shared `best`, so a hit in a later canvas
// replaces an earlier one, and a canvas without a hit leaves it alone.
GameObject* uiHitTest(Vec2 p) {
  updateUiLayout();
  HitWalk walk{p};
  Rect everywhere{-1e9f, -1e9f, 2e9f, 2e9f};
  for (Canvas* c : drawnCanvases()) {
    GameObject& o = c->gameObject();
    walk.node(o, startBox(o), startGroups(o), everywhere, true);
  }
  return walk.best;
}

GameObject* uiHitTest(float x, float y) { return uiHitTest(Vec2{x, y}); }

// Each call runs the layout and a whole hit walk, so keep the result when it is needed several
// times in a frame.
bool isPointerOverUI() { return uiHitTest(Input::get().pointerX(), Input::get().pointerY()) != nullptr; }

bool uiClickCancelled() { return clickCancelled; }
void cancelUiClick() { clickCancelled = true; }
void resetUiClickCancel() {
  clickCancelled = false;
  dragTravel = 0;
}
// The travel adds up over the press: distances of 3 and then 4 return 3 and then 7.
float noteUiDragTravel(float distance) { return dragTravel += distance; }

}  // namespace qm
