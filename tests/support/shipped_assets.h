#pragma once
// The app as it starts: every component type it registers, the staged asset folder (templates, sprites,
// fonts, animations, sound) as the resource store, and the UI's pointer input.
#include <memory>

#include "app/app_components.h"
#include "engine/audio/clip_decoder.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "engine/ui/ui_system.h"
#include "engine/world/animator_controller.h"
#include "ui/register_ui_components.h"

namespace qm::test {

inline void useShippedAssets() {
  registerUiComponents();
  app::registerAppComponents();
  auto store = std::make_shared<Resources>(QUILLMERE_STAGED_ASSETS);
  registerRenderAssets(*store);
  registerWorldAssets(*store);
  audio::registerAudioClipType(*store);
  setResources(store);
  installUiInput();
}

}  // namespace qm::test
