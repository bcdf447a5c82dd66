#include "core/save/save_inspector.h"

#include <nlohmann/json.hpp>

#include "core/player_data.h"
#include "core/records.h"
#include "core/save/binary_save.h"
#include "core/save/json/json_reader.h"
#include "core/save/json/json_writer.h"
#include "core/save/json_mgr.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/save/save_journal.h"
#include "engine/atomic_file.h"

namespace qm {

namespace {

using ordered = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char* kRecordFile = "PlayerData.json";

ordered fieldValue(const auto& value) {
  using V = std::decay_t<decltype(value)>;
  if constexpr (std::is_same_v<V, OptionalString>) {
    return value ? ordered(*value) : ordered(nullptr);
  } else {
    return ordered(value);
  }
}

template <class V>
ordered valueJson(const V& v) {
  if constexpr (Record<V>) {
    ordered out = ordered::object();
    forEachField(v, [&](const auto& description, const auto& value) { out[std::string(description.name)] = fieldValue(value); });
    return out;
  } else {
    return ordered(v);
  }
}

// One collection file: how to read it and show it.
struct Collection {
  const char* name;
  // Fills `out` and returns "" when fine, or the problem; `absent` when there is no file.
  std::string (*read)(const fs::path& file, ordered& out, bool& absent);
};

template <class K, class V>
std::string readCollection(const fs::path& file, ordered& out, bool& absent) {
  using Dict = DotNetDictionary<K, V>;
  auto loaded = loadBinary<Dict>(file);
  absent = loaded.status == BinaryLoad<Dict>::Status::Missing;
  if (absent) return {};
  if (loaded.status != BinaryLoad<Dict>::Status::Ok || !loaded.value) return loaded.error.empty() ? "cannot be read" : loaded.error;
  out = ordered::object();
  for (const auto& [key, value] : loaded.value->pairs()) out[std::to_string(key)] = valueJson(value);
  return {};
}

// The save set in the order the app writes it, then the to-do collections.
const Collection kCollections[] = {
    {"mBackpack", readCollection<int32_t, int32_t>},
    {"mCookCompleted", readCollection<int32_t, int32_t>},
    {"ShelvesPrice", readCollection<int32_t, int32_t>},
    {"CookDatas", readCollection<int32_t, CookData>},
    {"WheelDatas", readCollection<int32_t, WheelData>},
    {"FocusDatas", readCollection<int64_t, FocusData>},
    {"RewardDatas", readCollection<int32_t, RewardData>},
    {"TodoDatas", readCollection<int32_t, TodoData>},
    {"taskDictionary", readCollection<int32_t, int32_t>},
};

// Not JsonMgr::LoadData: that one moves a damaged file aside, and this tool only looks.
std::string readRecord(const fs::path& file, ordered& out, bool& absent) {
  std::error_code ec;
  absent = !fs::exists(file, ec);
  if (absent) return {};
  auto text = readFile(file, JsonMgr::kMaxRecordBytes);
  if (!text) return "the file cannot be read";
  PlayerData data;
  Status parsed = json::readRecord(*text, data);
  if (!parsed.ok()) return parsed.message();
  out = ordered::parse(json::writeRecord(data));
  return {};
}

// Where the content of `relative` lies as the next start will read it: a save cut off by a crash after its
// journal stood is completed then, so the temporary copy waiting for its rename is what counts.
fs::path effectiveFile(const fs::path& folder, const std::string& relative) {
  const auto pending = pendingReplacements(folder);
  const auto it = pending.find(relative);
  return it == pending.end() ? folder / relative : it->second;
}

}  // namespace

std::vector<SaveFileReport> checkSaveFolder(const fs::path& folder) {
  std::vector<SaveFileReport> reports;
  auto add = [&](std::string name, const std::string& problem, bool absent) {
    SaveFileReport r;
    r.file = std::move(name);
    r.state = absent ? SaveFileReport::State::Absent : problem.empty() ? SaveFileReport::State::Ok : SaveFileReport::State::Damaged;
    r.problem = problem;
    reports.push_back(std::move(r));
  };
  ordered ignored;
  bool absent = false;
  std::string problem = readRecord(effectiveFile(folder, kRecordFile), ignored, absent);
  add(kRecordFile, problem, absent);
  for (const auto& c : kCollections) {
    std::string name = std::string("Data/") + c.name + ".bytes";
    problem = c.read(effectiveFile(folder, name), ignored, absent);
    add(name, problem, absent);
  }
  return reports;
}

std::string dumpSaveFolder(const fs::path& folder) {
  ordered doc = ordered::object();
  ordered value;
  bool absent = false;
  std::string problem = readRecord(effectiveFile(folder, kRecordFile), value, absent);
  if (!absent) doc["PlayerData"] = problem.empty() ? value : ordered{{"damaged", problem}};
  ordered data = ordered::object();
  for (const auto& c : kCollections) {
    problem = c.read(effectiveFile(folder, std::string("Data/") + c.name + ".bytes"), value, absent);
    if (!absent) data[c.name] = problem.empty() ? value : ordered{{"damaged", problem}};
  }
  doc["Data"] = data;
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace qm
