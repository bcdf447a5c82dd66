#pragma once
// Lets the resource store load sprites (".png", with an optional "<name>.png.json" side file) and fonts
// (".font.json" mapping files) by asset path, e.g. load<Sprite>("UI/Frame"), load<Font>("Fonts/English").
namespace qm {

class Resources;

void registerRenderAssets(Resources& store);

}  // namespace qm
