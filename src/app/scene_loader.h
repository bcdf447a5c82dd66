#pragma once
// The app's scene from its description "Scene/<name>.scene.json" in the assets folder: a list of template
// nodes, created in order as top-level objects.
#include <string>

namespace qm::app {

// Makes the scene's own component types (GameMgr) known to templates. Calling it again changes nothing.
void registerSceneComponents();

// Creates the scene's objects and then writes the localization boot marker; false (logged) when the
// description is missing or broken, in which case nothing of it is created and no marker is written.
bool loadScene(const std::string& name);

}  // namespace qm::app
