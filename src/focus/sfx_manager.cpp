/*
 * Fills one queue of audio sources per kind of use when the component wakes, and plays each
 * requested sound on the source whose turn it is. Properties must be loaded before awake, since
 * the pools are built from the template paths and amounts read there. PlaySound is static and
 * reaches the queues through Instance, so a caller needs no reference to the manager. Apart from
 * the sounds, update keeps the listener at its target.
 */
#include "focus/sfx_manager.h"

#include <nlohmann/json.hpp>

#include "core/random.h"
#include "engine/asset_problems.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {
constexpr const char* kTag = "[SFXManager]";
// In the order of Use, because FillPool picks a name by queue number for its problem reports.
constexpr const char* kUseNames[SFXManager::kUseCount] = {"Player", "Enemies", "WorldSound", "Sound2D"};
}  // namespace

PropertyList SFXManager::declaredProperties() {
  return {prop::object("Listener"),
          prop::object("ListenerTarget"),
          prop::withLength(prop::assets<TemplateData>("m_Prefabs"), kUseCount),
          prop::withLength(prop::integers("m_PoolAmount"), kUseCount),
          prop::assets<audio::AudioClip>("DefaultSwingSound"),
          prop::assets<audio::AudioClip>("DefaultHitSound"),
          prop::asset<audio::AudioClip>("DefaultItemUsedSound"),
          prop::asset<audio::AudioClip>("DefaultItemEquipedSound"),
          prop::asset<audio::AudioClip>("DefaultPickupSound")};
}

// Only keys that are present overwrite their fields: without "m_PoolAmount" the amounts stay 0 and
// no copies are made. The two object references are not read here; awake resolves them.
void SFXManager::load(const nlohmann::json& props) {
  // The array must hold kUseCount entries, the length declaredProperties gives for it.
  if (auto it = props.find("m_Prefabs"); it != props.end())
    for (std::size_t i = 0; i < kUseCount; ++i) m_Prefabs[i] = (*it)[i].get<std::string>();
  if (auto it = props.find("m_PoolAmount"); it != props.end())
    for (std::size_t i = 0; i < kUseCount; ++i) m_PoolAmount[i] = (*it)[i].get<std::int32_t>();
  auto clips = [&](const char* key, ClipList& field) {
    if (auto it = props.find(key); it != props.end()) field = LoadClips(*it);
  };
  clips("DefaultSwingSound", DefaultSwingSound);
  clips("DefaultHitSound", DefaultHitSound);
  auto clip = [&](const char* key, std::shared_ptr<const audio::AudioClip>& field) {
    if (auto it = props.find(key); it != props.end()) field = LoadClip(it->get<std::string>());
  };
  clip("DefaultItemUsedSound", DefaultItemUsedSound);
  clip("DefaultItemEquipedSound", DefaultItemEquipedSound);
  clip("DefaultPickupSound", DefaultPickupSound);
}

void SFXManager::awake() {
  // A manager that wakes later takes this over, and PlaySound then uses the queues of that one.
  Instance = Ref<SFXManager>(this);
  if (GameObject* listener = reference("Listener")) {
    Listener = Ref<audio::AudioListener>(listener->getComponent<audio::AudioListener>());
    if (!Listener)
      reportAssetProblem(kTag, objectName() + ": \"Listener\": " + listener->name() + " has no AudioListener");
  }
  if (GameObject* target = reference("ListenerTarget")) ListenerTarget = Ref<GameObject>(target);
  for (std::size_t use = 0; use < kUseCount; ++use) FillPool(use);
}

// Queues up to m_PoolAmount[use] sources. An amount of zero or less makes none and reports
// nothing, even without a template path. The first failure ends the loop, so a bad template is
// reported once for its kind and not once per copy.
void SFXManager::FillPool(std::size_t use) {
  const std::string& prefab = m_Prefabs[use];
  const std::string slot = objectName() + ": \"m_Prefabs[" + std::to_string(use) + "]\" (" + kUseNames[use] + ")";
  for (std::int32_t n = 0; n < m_PoolAmount[use]; ++n) {
    if (prefab.empty()) {
      reportAssetProblem(kTag, slot + ": no template for a pool of " + std::to_string(m_PoolAmount[use]));
      return;
    }
    GameObject* copy = resources().instantiate(prefab, &gameObject());
    auto* source = copy ? copy->getComponent<audio::AudioSource>() : nullptr;
    if (!source) {
      reportAssetProblem(kTag, slot + ": \"" + prefab + "\" has no AudioSource on its root");
      // No queue would refer to a copy without a source, so it is removed at once.
      if (copy) destroy(copy);
      return;
    }
    // Every source can be placed, a template without a transform of its own too.
    if (!copy->getComponent<WorldTransform>()) copy->addComponent<WorldTransform>();
    m_Instances[use].emplace_back(source);
  }
}

void SFXManager::update() {
  audio::AudioListener* listener = Listener.get();
  GameObject* target = ListenerTarget.get();
  if (!listener || !target) return;
  GameObject& ear = listener->gameObject();
  auto* at = ear.getComponent<WorldTransform>();
  if (!at) at = ear.addComponent<WorldTransform>();
  at->setPosition(WorldTransform::positionOf(*target));
}

audio::AudioSource* SFXManager::GetSource(Use useType) {
  const auto use = static_cast<std::size_t>(useType);
  // A negative value turns into a very large one in the unsigned cast, so this one test covers
  // both ends of the range.
  if (use >= kUseCount) return nullptr;
  // Rotates the queue: [a, b, c] gives a and becomes [b, c, a]. If b has been destroyed by the
  // next call, it is dropped, c is returned and [a, c] remains. Each pass returns or shortens the
  // queue, so the loop ends.
  auto& queue = m_Instances[use];
  // A source destroyed from outside leaves the turn for good.
  while (!queue.empty()) {
    Ref<audio::AudioSource> front = queue.front();
    queue.pop_front();
    if (!front) continue;
    queue.push_back(front);
    return front.get();
  }
  return nullptr;
}

void SFXManager::CheckVol(PlayData& data) {
  // PlaySound passes its own copy of the data, so the caller's volume is unchanged. The flag is
  // read when a sound starts; switching it does not touch a volume already set on a source.
  if (IsMute) data.Volume = 0;
}

void SFXManager::SwitchVolMute() { IsMute = !IsMute; }

void SFXManager::PlaySound(Use useType, PlayData data) {
  CheckVol(data);
  SFXManager* manager = Instance.get();
  if (!manager) {
    log::warning(std::string(kTag) + " no effects pool in the scene; the sound is not played.");
    return;
  }
  audio::AudioSource* source = manager->GetSource(useType);
  if (!source) return;
  // A source in the rotation still carries the settings of its previous sound, so they are set
  // anew each time, and play comes last so that it starts with them.
  source->setClip(data.Clip);
  if (auto* at = source->gameObject().getComponent<WorldTransform>()) at->setPosition(data.Position);
  source->setPitch(Random::Shared().Range(data.PitchMin, data.PitchMax));
  source->setVolume(data.Volume);
  source->play();
}

std::shared_ptr<const audio::AudioClip> SFXManager::GetDefaultSwingSound() const {
  return RandomClip(DefaultSwingSound);
}

std::shared_ptr<const audio::AudioClip> SFXManager::GetDefaultHit() const { return RandomClip(DefaultHitSound); }

}  // namespace qm
