/*
 * Ties file extensions to decoders in the resource store, one for sprites and one for fonts.
 */
#include "engine/render/render_assets.h"

#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/resources.h"

namespace qm {

void registerRenderAssets(Resources& store) {
  store.registerType<Sprite>({".png"}, [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<Asset> {
    return decodeSprite(file);
  });
  store.registerType<Font>({".font.json"},
                           [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Asset> {
                             // The asset path only names the font in warnings; a null result is
                             // passed on to the store.
                             return decodeFontMapping(file, path);
                           });
}

}  // namespace qm
