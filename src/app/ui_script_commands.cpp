#include "app/ui_script_commands.h"

#include "app/game_mgr.h"
#include "core/game_flow.h"

#include <string>
#include <vector>

#include "core/player_data_mgr.h"
#include "core/res_mgr.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/script/script.h"
#include "engine/template.h"
#include "ui/menu_canvas_controller.h"
#include "ui/popup_confirm_panel.h"
#include "ui/ui_mgr.h"

namespace qm::app {

namespace {

using Args = std::vector<std::string>;

constexpr const char* kMenuCanvasTemplate = "UI/MenuCanvas";
constexpr const char* kPopupConfirmedLog = "[Script] popup confirmed";

// Until the start-up sequence loads the player's data, the first command that needs it does: texts are
// translated from its tables and the language is stored in its record.
PlayerDataMgr& playerData() {
  static bool loaded = false;
  PlayerDataMgr& mgr = PlayerDataMgr::GetInstance();
  // The start-up has loaded it already when its scene runs.
  if (GameMgr::GetInstance()) loaded = true;
  if (!loaded) {
    loaded = true;
    log::info("[Script] loading the player data for the UI commands");
    mgr.InitData();
  }
  return mgr;
}

bool parseLayer(const std::string& word, E_UI_Layer& layer) {
  static const std::pair<const char*, E_UI_Layer> kLayers[] = {
      {"Bot", E_UI_Layer::Bot}, {"Mid", E_UI_Layer::Mid}, {"Top", E_UI_Layer::Top}, {"System", E_UI_Layer::System}};
  for (const auto& [name, value] : kLayers)
    if (word == name) return layer = value, true;
  return false;
}

// A script runs on virtual time, while a background load decodes on a worker in real time: headless, any
// number of frames can pass before it finishes. Reading the template into the store's cache first makes the
// panel manager's load complete on the next frame, so "wait" in a script is enough.
void preloadPanelTemplate(const std::string& panelName) {
  resources().load<TemplateData>(UIMgr::kPanelFolder + panelName);
}

// The text pass of every open panel and of the menu canvas, as after a language update of the start-up;
// once the start-up runs, the whole scene's texts and the village's dialogs too, as the settings screen has
// them re-translated.
void retranslateOpenUi() {
  if (GameFlow* flow = GameFlow::Current()) flow->UpdateCanvasLanguage();
  UIMgr& ui = UIMgr::GetInstance();
  std::vector<std::string> names;
  for (const auto& entry : ui.panelDic) names.push_back(entry.first);
  for (const auto& name : names)
    if (BasePanel* panel = ui.GetPanel<BasePanel>(name)) panel->ShowMe();
  if (MenuCanvasController* menu = MenuCanvasController::GetInstance()) menu->OnGameLocalizationReady();
}

bool languageCheck(const Args& args, std::string& error) {
  static const char* kLanguages[] = {"English", "简体中文", "繁體中文"};
  if (args.size() != 1) return error = "usage: language English|简体中文|繁體中文", false;
  for (const char* l : kLanguages)
    if (args[0] == l) return true;
  return error = "language: not one of English, 简体中文, 繁體中文: " + args[0], false;
}

bool languageCommand(const Args& args, std::string&) {
  playerData().SetLanguage(args[0], true);
  retranslateOpenUi();
  return true;
}

bool panelCheck(const Args& args, std::string& error) {
  const bool show = !args.empty() && args[0] == "show";
  const bool hide = !args.empty() && args[0] == "hide";
  if (!(show && (args.size() == 2 || args.size() == 3)) && !(hide && args.size() == 2))
    return error = "usage: panel show NAME [Bot|Mid|Top|System] | panel hide NAME", false;
  E_UI_Layer layer;
  if (args.size() == 3 && !parseLayer(args[2], layer))
    return error = "panel: not a layer (Bot, Mid, Top or System): " + args[2], false;
  return true;
}

bool panelCommand(const Args& args, std::string&) {
  if (args[0] == "hide") {
    UIMgr::GetInstance().HidePanel(args[1]);
    return true;
  }
  E_UI_Layer layer = E_UI_Layer::Mid;
  if (args.size() == 3) parseLayer(args[2], layer);
  playerData();  // the panel's text pass translates
  preloadPanelTemplate(args[1]);
  UIMgr::GetInstance().ShowPanel<BasePanel>(args[1], layer);
  return true;
}

bool menuCheck(const Args& args, std::string& error) { return args.empty() || (error = "usage: menu", false); }

bool menuCommand(const Args&, std::string& error) {
  playerData();
  if (!MenuCanvasController::GetInstance()) {
    GameObject* canvas = ResMgr::GetInstance().Load<GameObject>(kMenuCanvasTemplate);
    if (!canvas) return error = std::string("menu: no template ") + kMenuCanvasTemplate, false;
  }
  MenuCanvasController* menu = MenuCanvasController::GetInstance();
  if (!menu) return error = std::string("menu: ") + kMenuCanvasTemplate + " has no MenuCanvasController", false;
  menu->OnGameLocalizationReady();
  return true;
}

bool popupCheck(const Args& args, std::string& error) {
  return args.size() == 2 || args.size() == 4 || (error = "usage: popup TITLE INFO [CONFIRM CANCEL]", false);
}

bool popupCommand(const Args& args, std::string&) {
  PlayerDataMgr& m = playerData();
  const std::string title = m.GetTranslation(args[0]);
  const std::string info = m.GetTranslation(args[1]);
  const std::string confirm = args.size() == 4 ? m.GetTranslation(args[2]) : std::string();
  const std::string cancel = args.size() == 4 ? m.GetTranslation(args[3]) : std::string();
  preloadPanelTemplate(PopupConfirmPanel::kPanelName);
  UIMgr::GetInstance().ShowPanel<PopupConfirmPanel>(
      PopupConfirmPanel::kPanelName, E_UI_Layer::System, [title, info, confirm, cancel](PopupConfirmPanel* popup) {
        popup->InitInfo(title, info, [] { log::info(kPopupConfirmedLog); }, confirm, cancel);
      });
  return true;
}

}  // namespace

void registerUiScriptCommands() {
  ScriptRunner::addCommand("language",
                           "language LANGUAGE           English, 简体中文 or 繁體中文; re-translates the open panels and menu",
                           languageCommand, languageCheck);
  ScriptRunner::addCommand("panel",
                           "panel show NAME [LAYER]     open a panel on Bot, Mid (the default), Top or System\n"
                           "  panel hide NAME             close an open panel",
                           panelCommand, panelCheck);
  ScriptRunner::addCommand("menu", "menu                        bring up the menu canvas in the current language",
                           menuCommand, menuCheck);
  ScriptRunner::addCommand("popup",
                           "popup TITLE INFO [OK CANCEL] open the confirmation popup on System; texts are translated",
                           popupCommand, popupCheck);
}

}  // namespace qm::app
