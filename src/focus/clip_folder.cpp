#include "focus/clip_folder.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "engine/resources.h"

namespace qm {

std::vector<std::shared_ptr<audio::AudioClip>> LoadAllClips(const std::string& folder) {
  std::vector<std::shared_ptr<audio::AudioClip>> clips;
  if (!hasResources()) return clips;
  Resources& store = resources();
  const std::filesystem::path dir = store.assetsDir() / folder;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return clips;

  // One clip per name: the store picks the file of the preferred extension when several share it.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file(ec)) names.insert(entry.path().stem().string());
  }
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    if (!store.resolve<audio::AudioClip>(path)) continue;  // not a sound file
    clips.push_back(store.load<audio::AudioClip>(path));
  }
  return clips;
}

}  // namespace qm
