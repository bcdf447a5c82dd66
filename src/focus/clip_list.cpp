/*
 * Loads the clips that a template names by path and draws one at random.
 */
#include "focus/clip_list.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/random.h"
#include "core/res_mgr.h"

namespace qm {

std::shared_ptr<const audio::AudioClip> LoadClip(const std::string& path) {
  return ResMgr::GetInstance().Load<audio::AudioClip>(path);
}

ClipList LoadClips(const nlohmann::json& paths) {
  ClipList clips;
  // Each entry must be a string, as get throws on another type.
  for (const auto& path : paths)
    if (auto clip = LoadClip(path.get<std::string>())) clips.push_back(std::move(clip));
  return clips;
}

std::shared_ptr<const audio::AudioClip> RandomClip(const ClipList& clips) {
  // Checked first, since an empty list has no index to draw.
  if (clips.empty()) return nullptr;
  const auto pick = Random::Shared().Range(0, static_cast<std::int32_t>(clips.size()));
  return clips[static_cast<std::size_t>(pick)];
}

}  // namespace qm
