#include "focus/clip_folder.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "engine/audio/audio_clip.h"
#include "engine/resources.h"

namespace qm {

std::vector<std::string> ClipNames(const std::string& folder) {
  std::vector<std::string> clips;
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
  for (const std::string& name : names)
    if (store.resolve<audio::AudioClip>(folder + "/" + name)) clips.push_back(name);  // else not a sound file
  return clips;
}

}  // namespace qm
