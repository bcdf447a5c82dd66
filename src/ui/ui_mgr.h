#pragma once
// The panel manager: one canvas with four layers for the whole run, and panels opened and closed by name.
// A panel is a template "UI/Panel/<name>" whose root carries a BasePanel subclass; it is loaded in the
// background when it is asked for and stays open (in panelDic) until HidePanel.
#include <functional>
#include <map>
#include <string>

#include "core/base_manager.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "ui/base_panel.h"
#include "ui/ui_layer.h"

namespace qm {

class UIMgr : public BaseManager<UIMgr> {
 public:
  // Open panels by name. A panel whose object was destroyed behind the manager's back counts as closed.
  std::map<std::string, Ref<BasePanel>> panelDic;
  Ref<GameObject> bot, mid, top, system;
  Ref<GameObject> canvas;

  static constexpr const char* kPanelFolder = "UI/Panel/";
  static constexpr double kHideDestroyDelay = 0.1;  // game seconds, so a closing panel can play out

  // Shows `panelName`, loading it first when it is not open: at the end of the frame when its template is in
  // memory, else on a later frame. `callBack` (may be empty) sees a new panel before its first ShowMe and an
  // already open one after ShowMe. Two requests for a panel that is still loading both
  // get the one instance that is kept; the later copy is destroyed. The panel may arrive after the asker is
  // gone: a callback that calls into the asker is tied to it with whileAlive (engine/ref.h).
  template <class T>
  void ShowPanel(const std::string& panelName, E_UI_Layer layer = E_UI_Layer::Mid,
                 std::function<void(T*)> callBack = {}) {
    showPanelAs(
        panelName, layer, [](GameObject& o) -> BasePanel* { return o.getComponent<T>(); },
        [callBack = std::move(callBack)](BasePanel* panel) {
          if (!callBack) return;
          if (auto* typed = dynamic_cast<T*>(panel)) callBack(typed);
        });
  }

  // Reads the panel's template in the background, so that showing it later takes no extra frame.
  void PreloadPanel(const std::string& panelName);

  // Calls HideMe, takes the panel out of panelDic at once and destroys its object 0.1 s later; from the call
  // on, the panel takes no more input. A panel that is not open (or still loading) is left alone.
  void HidePanel(const std::string& panelName);

  // The open panel of that name when it is a T, otherwise none.
  template <class T>
  T* GetPanel(const std::string& name) {
    return dynamic_cast<T*>(openPanel(name));
  }

  // The container of a layer.
  GameObject* GetLayerFather(E_UI_Layer layer);

  using PanelTaker = std::function<BasePanel*(GameObject&)>;
  using PanelCallback = std::function<void(BasePanel*)>;
  // ShowPanel without the type: `take` finds the panel component on a loaded instance.
  void showPanelAs(const std::string& panelName, E_UI_Layer layer, PanelTaker take, PanelCallback callBack);

 private:
  friend class BaseManager<UIMgr>;
  UIMgr();
  void loadCanvas();
  void loadEventSystem();
  BasePanel* openPanel(const std::string& name);
  void placeOnLayer(GameObject& panelObject, E_UI_Layer layer);
  void onPanelLoaded(const std::string& panelName, E_UI_Layer layer, GameObject* loaded, const PanelTaker& take,
                     const PanelCallback& callBack);
};

}  // namespace qm
