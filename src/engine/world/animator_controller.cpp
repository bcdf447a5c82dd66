/*
 * Turns the text of an animation file into an AnimatorController, or into a list of problems.
 * Parameters are read first, then states, then transitions, because conditions and transitions
 * name earlier entries and are stored as indices into them. Readers note a mistake in the shared
 * Checker and carry on, so one run reports many mistakes. A single problem makes the result null,
 * which lets the Animator use the stored indices without checking their range.
 */
#include "engine/world/animator_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/asset_problems.h"
#include "engine/atomic_file.h"
#include "engine/bounded_json.h"
#include "engine/render/sprite.h"

namespace qm {

namespace {

using nlohmann::json;

constexpr float kMinFps = 1, kMaxFps = 60;
constexpr int kMaxFrames = 256;

// Gathers problems instead of stopping at the first one. An empty list at the end is what counts
// as success.
struct Checker {
  std::string file;
  std::vector<std::string> problems;
  void fail(const std::string& where, const std::string& what) { problems.push_back(where + ": " + what); }
};

// Strips spaces only, not tabs. For "  speed " the first and last other characters are at 2 and 6,
// so 6 - 2 + 1 = 5 characters remain; text of spaces alone gives an empty string.
std::string trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string_view::npos ? std::string{} : std::string(s.substr(a, b - a + 1));
}

// The JSON type of the default decides the kind, and a missing block simply means no parameters.
// The json type keeps object keys sorted, so indices follow the names' order and not the order in
// the file.
void readParameters(const json& doc, AnimatorController& c, Checker& check) {
  if (!doc.contains("parameters")) return;
  const json& params = doc["parameters"];
  if (!params.is_object()) return check.fail("parameters", "must be an object of names and defaults");
  for (const auto& [name, value] : params.items()) {
    AnimatorParameter p;
    p.name = name;
    if (value.is_boolean()) {
      p.kind = AnimatorParameter::Kind::Bool;
      p.defaultBool = value.get<bool>();
    } else if (value.is_number()) {
      p.kind = AnimatorParameter::Kind::Float;
      p.defaultFloat = value.get<float>();
    } else if (value == "trigger") {
      p.kind = AnimatorParameter::Kind::Trigger;
    } else {
      check.fail("parameters." + name, "must be a number (float), true or false (bool) or \"trigger\"");
      // The entry is left out, so a condition that names it is reported as well.
      continue;
    }
    c.parameters.push_back(std::move(p));
  }
}

// Accepts both forms of "frames" and returns the paths as one plain list, so later code need not
// know which form was used. Entries with mistakes are reported and left out.
std::vector<std::string> readFrames(const json& frames, const std::string& at, Checker& check) {
  std::vector<std::string> out;
  if (frames.is_array()) {
    for (size_t i = 0; i < frames.size(); ++i) {
      if (!frames[i].is_string() || frames[i].get<std::string>().empty())
        check.fail(at + "[" + std::to_string(i) + "]", "must be a sprite path");
      else
        out.push_back(frames[i].get<std::string>());
    }
  } else if (frames.is_object()) {
    for (const auto& [key, v] : frames.items())
      if (key != "prefix" && key != "count") check.fail(at, "unknown key \"" + key + "\"");
    const json* prefix = frames.contains("prefix") ? &frames["prefix"] : nullptr;
    const json* count = frames.contains("count") ? &frames["count"] : nullptr;
    bool prefixOk = prefix && prefix->is_string() && !prefix->get<std::string>().empty();
    // The type is tested before the value is read, and a number written as 4.0 is not an integer
    // here. 1 and 256 pass; 0 and 257 do not.
    bool countOk = count && count->is_number_integer() && count->get<int>() >= 1 && count->get<int>() <= kMaxFrames;
    if (!prefixOk) check.fail(at + ".prefix", "must be the sprite path the frame numbers follow");
    if (!countOk) check.fail(at + ".count", "must be a whole number from 1 to " + std::to_string(kMaxFrames));
    // Numbering starts at 0: prefix "idle_" with count 4 gives "idle_0" to "idle_3".
    if (prefixOk && countOk)
      for (int i = 0; i < count->get<int>(); ++i) out.push_back(prefix->get<std::string>() + std::to_string(i));
  } else {
    check.fail(at, "must be a list of sprite paths or {\"prefix\": ..., \"count\": N}");
  }
  // The list form has no count to check, so its length gets the same limits here.
  if (frames.is_array() && frames.empty()) check.fail(at, "needs at least one frame");
  if (frames.is_array() && frames.size() > static_cast<size_t>(kMaxFrames))
    check.fail(at, "has more than " + std::to_string(kMaxFrames) + " frames");
  return out;
}

// Needs at least one state, since the controller has to start somewhere. A null `sprites` skips
// the check that frame paths resolve.
void readStates(const json& doc, AnimatorController& c, Checker& check, const Resources* sprites) {
  if (!doc.contains("states") || !doc["states"].is_object() || doc["states"].empty())
    return check.fail("states", "must be an object with at least one state");
  for (const auto& [name, spec] : doc["states"].items()) {
    const std::string at = "states." + name;
    AnimatorState s;
    s.name = name;
    if (!spec.is_object()) {
      check.fail(at, "must be an object");
      continue;
    }
    for (const auto& [key, v] : spec.items())
      if (key != "frames" && key != "fps" && key != "loop") check.fail(at, "unknown key \"" + key + "\"");
    if (!spec.contains("frames"))
      check.fail(at, "needs \"frames\"");
    else
      s.frames = readFrames(spec["frames"], at + ".frames", check);
    if (spec.contains("fps")) {
      const json& fps = spec["fps"];
      // Both ends belong to the range, so 1 and 60 are accepted. A missing "fps" is no mistake and
      // keeps the default of 10.
      if (!fps.is_number() || !(fps.get<float>() >= kMinFps && fps.get<float>() <= kMaxFps))
        check.fail(at + ".fps", "must be a number of frames a second from 1 to 60");
      else
        s.fps = fps.get<float>();
    }
    if (spec.contains("loop")) {
      if (!spec["loop"].is_boolean())
        check.fail(at + ".loop", "must be true or false");
      else
        s.loop = spec["loop"].get<bool>();
    }
    if (sprites)
      for (size_t i = 0; i < s.frames.size(); ++i)
        if (!sprites->resolve<Sprite>(s.frames[i]))
          check.fail(at + ".frames[" + std::to_string(i) + "]", "no sprite \"" + s.frames[i] + "\"");
    // A state with mistakes inside is still added, so transitions that name it do not bring up a
    // second, misleading "no state" problem.
    c.states.push_back(std::move(s));
  }
}

// "name", "!name" or "name OP number".
bool readCondition(const std::string& text, const AnimatorController& c, AnimatorCondition& out, std::string& problem) {
  using Op = AnimatorCondition::Op;
  // The two-character operators have to come first. If ">" were tried before ">=", "speed >= 2"
  // would split at ">" and leave "= 2" as the number.
  static const std::pair<const char*, Op> ops[] = {{">=", Op::GreaterEqual}, {"<=", Op::LessEqual}, {"==", Op::Equal},
                                                   {"!=", Op::NotEqual},     {">", Op::Greater},    {"<", Op::Less}};
  for (const auto& [symbol, op] : ops) {
    size_t at = text.find(symbol);
    if (at == std::string::npos) continue;
    // "speed > 0.1" splits into "speed" and "0.1" once the spaces are trimmed.
    std::string name = trimmed(std::string_view(text).substr(0, at));
    std::string number = trimmed(std::string_view(text).substr(at + std::string_view(symbol).size()));
    int p = c.parameterIndex(name);
    // The comma expression stores the message and then returns false.
    if (p < 0) return problem = "no parameter \"" + name + "\"", false;
    if (c.parameters[static_cast<size_t>(p)].kind != AnimatorParameter::Kind::Float)
      return problem = "\"" + name + "\" is not a float, so it cannot be compared", false;
    float value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must be used up, so "0.1x" is refused. The finite check is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != number.data() + number.size() || number.empty() || !std::isfinite(value))
      return problem = "\"" + number + "\" is not a number", false;
    out = {p, op, value};
    return true;
  }
  // Reached only when no operator was found, so a leading "!" here means negation and cannot be
  // part of "!=".
  bool negated = !text.empty() && text.front() == '!';
  std::string name = trimmed(negated ? std::string_view(text).substr(1) : std::string_view(text));
  int p = c.parameterIndex(name);
  if (p < 0) return problem = "no parameter \"" + name + "\"", false;
  auto kind = c.parameters[static_cast<size_t>(p)].kind;
  if (kind == AnimatorParameter::Kind::Float)
    return problem = "\"" + name + "\" is a float: compare it (\"" + name + " > 0.1\")", false;
  if (negated && kind == AnimatorParameter::Kind::Trigger)
    return problem = "\"" + name + "\" is a trigger, which cannot be negated", false;
  // A plain name becomes Triggered for a trigger and IsTrue for a bool; "!name" becomes IsFalse.
  // The difference between the first two matters later, as only Triggered makes the Animator clear
  // the flag.
  out = {p, kind == AnimatorParameter::Kind::Trigger ? Op::Triggered : (negated ? Op::IsFalse : Op::IsTrue), 0};
  return true;
}

// Resolves a state name to its index. Failure is -2 and not -1, because -1 is kAnyState and a
// misspelt "from" would otherwise apply to every state.
int stateRef(const json& spec, const char* key, const AnimatorController& c, const std::string& at, Checker& check,
             bool anyAllowed) {
  if (!spec.contains(key) || !spec[key].is_string()) {
    check.fail(at, std::string("needs \"") + key + "\", a state name" + (anyAllowed ? " or \"*\"" : ""));
    return -2;
  }
  const std::string name = spec[key].get<std::string>();
  if (anyAllowed && name == "*") return AnimatorTransition::kAnyState;
  int s = c.stateIndex(name);
  if (s < 0) check.fail(at + "." + key, "no state \"" + name + "\"");
  return s < 0 ? -2 : s;
}

// Keeps the order of the list, which is the order in which the Animator tries the transitions.
// States and parameters must already be filled in, as names are looked up at once.
void readTransitions(const json& doc, AnimatorController& c, Checker& check) {
  if (!doc.contains("transitions")) return;
  const json& list = doc["transitions"];
  if (!list.is_array()) return check.fail("transitions", "must be a list");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = "transitions[" + std::to_string(i) + "]";
    const json& spec = list[i];
    if (!spec.is_object()) {
      check.fail(at, "must be an object");
      continue;
    }
    for (const auto& [key, v] : spec.items())
      if (key != "from" && key != "to" && key != "when" && key != "atEnd")
        check.fail(at, "unknown key \"" + key + "\"");
    AnimatorTransition t;
    t.from = stateRef(spec, "from", c, at, check, true);
    t.to = stateRef(spec, "to", c, at, check, false);
    if (spec.contains("atEnd")) {
      if (!spec["atEnd"].is_boolean())
        check.fail(at + ".atEnd", "must be true or false");
      else
        t.atEnd = spec["atEnd"].get<bool>();
    }
    if (spec.contains("when")) {
      const json& when = spec["when"];
      if (!when.is_array()) {
        check.fail(at + ".when", "must be a list of conditions");
      } else {
        for (size_t k = 0; k < when.size(); ++k) {
          const std::string where = at + ".when[" + std::to_string(k) + "]";
          AnimatorCondition cond;
          std::string problem;
          // A condition that cannot be read is reported and not added; the file is refused anyway,
          // so the looser transition is never played.
          if (!when[k].is_string())
            check.fail(where, "must be a text such as \"speed > 0.1\", \"pick\" or \"!isBackpack\"");
          else if (!readCondition(when[k].get<std::string>(), c, cond, problem))
            check.fail(where, problem);
          else
            t.when.push_back(cond);
        }
      }
    }
    if (!t.atEnd && t.when.empty() && !spec.contains("when"))
      check.fail(at, "needs \"when\" or \"atEnd\": it would be taken at every step");
    // Lets -1 through for "from", meaning any state, but drops the -2 of a failed lookup. "to"
    // must be a real state.
    if (t.from >= -1 && t.to >= 0) c.transitions.push_back(std::move(t));
  }
}

}  // namespace

// Searches from the front and returns -1 when the name is not found, which callers test before
// using the index.
int AnimatorController::parameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimatorController> parseAnimatorController(const std::string& text, const std::string& resourcePath,
                                                            const Resources* sprites) {
  Checker check{resourcePath, {}};
  std::string error;
  // A failed parse becomes a discarded value, so the checks below can tell broken JSON, reported
  // with `error`, from valid JSON that is not an object.
  json doc = parseJsonBounded(text, error).value_or(json::value_t::discarded);
  auto controller = std::make_shared<AnimatorController>();
  if (doc.is_discarded() || !doc.is_object()) {
    check.problems.push_back(doc.is_discarded() ? "not valid JSON (" + error + ")" : "must be a JSON object");
  } else {
    for (const auto& [key, v] : doc.items())
      if (key != "parameters" && key != "states" && key != "transitions" && key != "start")
        check.fail("<root>", "unknown key \"" + key + "\"");
    readParameters(doc, *controller, check);
    readStates(doc, *controller, check, sprites);
    readTransitions(doc, *controller, check);
    const json* start = doc.contains("start") ? &doc["start"] : nullptr;
    // A missing "start", one that is not text and an unknown name all end as -1 and share one
    // message. This has to follow readStates, which fills the list searched here.
    int s = start && start->is_string() ? controller->stateIndex(start->get<std::string>()) : -1;
    if (s < 0)
      check.fail("start", "must name the first state");
    else
      controller->start = s;
  }
  for (const auto& p : check.problems) reportAssetProblem("[Animator]", resourcePath + ": " + p);
  // All or nothing: the partly filled controller is thrown away when any problem was noted.
  return check.problems.empty() ? controller : nullptr;
}

void registerWorldAssets(Resources& store) {
  // The store outlives its decoders, which only read its asset folder to check frame paths.
  const Resources* sprites = &store;
  store.registerType<AnimatorController>(
      {".anim.json"}, [sprites](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Asset> {
        // The size limit applies before parsing. An unreadable file and a faulty one both end in a
        // reported problem and a null asset.
        auto bytes = readFile(file, kMaxSettingsFileBytes);
        if (!bytes) {
          reportAssetProblem("[Animator]", path + ": cannot be read");
          return nullptr;
        }
        return parseAnimatorController(*bytes, path, sprites);
      });
}

}  // namespace qm
