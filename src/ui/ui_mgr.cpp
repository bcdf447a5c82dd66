/*
 * Opens, finds and closes panels by name on a canvas with four layers. The constructor sets up the
 * canvas and the event system, building plain ones where a template is missing. showPanelAs shows
 * an open panel again or loads its template, and onPanelLoaded then places the new object, has the
 * panel taken from it and records it in panelDic. HidePanel forgets the panel at once but destroys
 * it after a delay. Lookups here go through openPanel, which drops entries that are no longer
 * usable.
 */
#include "ui/ui_mgr.h"

#include <array>
#include <utility>

#include "core/res_mgr.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace qm {

namespace {

// The order must match the slots array in loadCanvas, since the two are paired by index.
constexpr std::array<const char*, 4> kLayerNames = {"Bot", "Mid", "Top", "System"};

// Returns the object's layout box, adding one if it has none, so callers need no null check.
RectTransform& boxOf(GameObject& o) {
  auto* rt = o.getComponent<RectTransform>();
  return rt ? *rt : *o.addComponent<RectTransform>();
}

GameObject* makeLayer(GameObject& canvas, const char* name) {
  GameObject* layer = GameObject::create(name, &canvas);
  boxOf(*layer).stretchToParent();
  return layer;
}

}  // namespace

UIMgr::UIMgr() {
  loadCanvas();
  loadEventSystem();
}

void UIMgr::loadCanvas() {
  GameObject* root = ResMgr::GetInstance().Load<GameObject>("UI/Canvas");
  if (!root) {
    log::error("[UIMgr] template UI/Canvas is missing; building a plain canvas with the layers Bot, Mid, Top, System");
    root = GameObject::create("Canvas");
    root->addComponent<RectTransform>()->stretchToParent();
    root->addComponent<Canvas>();
  }
  // The manager keeps references to this canvas and its layers, so they have to outlive a scene
  // change.
  root->dontDestroyOnLoad();
  root->setName("Canvas");
  canvas = Ref<GameObject>(root);

  // Pointers to the members let the loop fill them by index: i = 2 looks for "Top" and stores it
  // in top.
  Ref<GameObject>* slots[] = {&bot, &mid, &top, &system};
  for (size_t i = 0; i < kLayerNames.size(); ++i) {
    GameObject* layer = nullptr;
    // Only direct children count as layers. The search runs on after a match, so of two children
    // with the same name the last is used.
    for (const auto& child : root->children())
      if (child->name() == kLayerNames[i]) layer = child.get();
    if (!layer) {
      log::error(std::string("[UIMgr] the canvas has no layer ") + kLayerNames[i] + "; adding an empty one");
      // Adding the missing layer gives panels meant for it a parent.
      layer = makeLayer(*root, kLayerNames[i]);
    }
    *slots[i] = Ref<GameObject>(layer);
  }
}

void UIMgr::loadEventSystem() {
  GameObject* events = ResMgr::GetInstance().Load<GameObject>("UI/EventSystem");
  if (!events) {
    // Pointer routing lives in the engine's input; the object only marks that the UI takes input.
    log::error("[UIMgr] template UI/EventSystem is missing; using an empty EventSystem object");
    events = GameObject::create("EventSystem");
  }
  events->dontDestroyOnLoad();
}

GameObject* UIMgr::GetLayerFather(E_UI_Layer layer) {
  switch (layer) {
    case E_UI_Layer::Bot: return bot.get();
    case E_UI_Layer::Mid: return mid.get();
    case E_UI_Layer::Top: return top.get();
    case E_UI_Layer::System: return system.get();
  }
  // Reached only by a value outside the enum, for example one cast from a number; it falls back to
  // the middle layer.
  return mid.get();
}

// Returns the panel recorded under the name if it can still be used. An entry whose panel is gone
// or about to be destroyed is erased, which frees the name for a fresh load.
BasePanel* UIMgr::openPanel(const std::string& name) {
  auto it = panelDic.find(name);
  if (it == panelDic.end()) return nullptr;
  BasePanel* panel = it->second.get();
  if (!panel || panel->gameObject().destroyPending()) {
    panelDic.erase(it);
    return nullptr;
  }
  return panel;
}

void UIMgr::showPanelAs(const std::string& panelName, E_UI_Layer layer, PanelTaker take, PanelCallback callBack) {
  if (BasePanel* open = openPanel(panelName)) {
    // An open panel is shown first and then handed to the callback, while a newly loaded one gets
    // the callback first. Callbacks therefore have to work in either order.
    open->ShowMe();
    if (callBack) callBack(open);
    return;
  }
  // The completion holds its own copies of the name and callbacks, because it may run after this
  // call has returned.
  ResMgr::GetInstance().LoadAsync<GameObject>(
      kPanelFolder + panelName,
      [panelName, layer, take = std::move(take), callBack = std::move(callBack)](GameObject* loaded) {
        UIMgr::GetInstance().onPanelLoaded(panelName, layer, loaded, take, callBack);
      });
}

void UIMgr::PreloadPanel(const std::string& panelName) {
  // The path is put together as in showPanelAs, so both name the same template.
  ResMgr::GetInstance().Preload<GameObject>(kPanelFolder + panelName);
}

void UIMgr::placeOnLayer(GameObject& panelObject, E_UI_Layer layer) {
  // The parent is set before stretching, because the stretch is relative to it.
  panelObject.setParent(GetLayerFather(layer));
  RectTransform& box = boxOf(panelObject);
  box.setAnchoredPosition({0, 0});
  box.setLocalScale({1, 1});
  box.stretchToParent();
}

void UIMgr::onPanelLoaded(const std::string& panelName, E_UI_Layer layer, GameObject* loaded, const PanelTaker& take,
                          const PanelCallback& callBack) {
  if (!loaded) {
    log::error("[UIMgr] panel template " + std::string(kPanelFolder) + panelName + " is missing; nothing opened");
    return;
  }
  placeOnLayer(*loaded, layer);
  BasePanel* panel = take(*loaded);
  if (!panel) {
    log::error("[UIMgr] " + std::string(kPanelFolder) + panelName + " carries no panel of the requested kind");
    // The loaded object is already on its layer here, so it has to be removed or it would stay on
    // screen with no entry to close it by.
    destroy(loaded);
    return;
  }
  // Entries are made only at the end of this method, so two requests sent while the template is
  // loading both arrive here; the second finds the first one's panel and discards its own object.
  if (BasePanel* open = openPanel(panelName)) {
    // An earlier request for the same panel completed first: that one stays.
    if (callBack) callBack(open);
    open->ShowMe();
    destroy(loaded);
    return;
  }
  // The callback runs before ShowMe, so a new panel has its content by the time it is shown.
  if (callBack) callBack(panel);
  panel->ShowMe();
  // Recorded last, so openPanel does not find this panel while the callback and ShowMe run.
  panelDic[panelName] = Ref<BasePanel>(panel);
}

void UIMgr::HidePanel(const std::string& panelName) {
  BasePanel* panel = openPanel(panelName);
  if (!panel) return;
  // Erased before the panel is told to hide, so a request during the delay loads a new panel
  // instead of reviving this one, and a second HidePanel returns early.
  panelDic.erase(panelName);
  // The object stays for kHideDestroyDelay after this, so its input is closed now and not left to
  // the destruction.
  panel->closeInput();
  panel->HideMe();
  destroy(&panel->gameObject(), kHideDestroyDelay);
}

}  // namespace qm
