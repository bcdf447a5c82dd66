#include "app/scene_loader.h"

#include <nlohmann/json.hpp>

#include "app/game_mgr.h"
#include "core/localization_diagnostics.h"
#include "engine/app_paths.h"
#include "engine/bounded_json.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/url_loader.h"
#include "focus/focus_always_on_controller.h"

namespace qm::app {

void registerSceneComponents() { ComponentTypes::add<GameMgr>("GameMgr"); }

bool loadScene(const std::string& name) {
  const auto path = appPaths().assetsDir / "Scene" / (name + ".scene.json");
  const FileRead read = readLocalFile(path);
  if (!read.bytes) {
    log::error("[App] scene " + name + " cannot be read: " + read.error);
    return false;
  }
  nlohmann::json doc;
  try {
    doc = parseJsonBoundedOrThrow(*read.bytes);
  } catch (const std::exception& e) {
    log::error("[App] scene " + path.string() + " is not JSON: " + e.what());
    return false;
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    log::error("[App] scene " + path.string() + " has no \"objects\" list");
    return false;
  }
  // Every node is checked before the first is created, its properties, the assets and objects it names and
  // the templates it uses included, so a broken file never leaves half a scene.
  bool broken = false;
  for (const auto& node : doc["objects"]) {
    TemplateData data(node);
    data.setResourcePath("Scene/" + name);
    for (const auto& problem : checkTemplate(data, &resources())) {
      log::error("[App] scene " + path.string() + ": " + problem);
      broken = true;
    }
  }
  if (broken) return false;
  for (const auto& node : doc["objects"]) {
    TemplateData data(node);
    data.setResourcePath("Scene/" + name);
    instantiateTemplate(data, nullptr, &resources());
  }
  log::info("[App] scene " + name + " built");
  // The app has one scene, loaded once per run: its objects exist now and none has had its first frame.
  LocalizationDiagnostics::OnAfterFirstSceneLoad(name);
  FocusAlwaysOnController::OnAfterFirstSceneLoad();
  return true;
}

}  // namespace qm::app
