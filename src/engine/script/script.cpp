#include "engine/script/script.h"

#include <cxxabi.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/automation.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace qm {

namespace {

struct Extra {
  std::string usage;
  ScriptRunner::Command command;
};

std::map<std::string, Extra>& extraCommands() {
  static std::map<std::string, Extra> m;
  return m;
}

// Log lines written while scripts run, for "expect log".
std::shared_ptr<log::CaptureSink>& scriptLog() {
  static std::shared_ptr<log::CaptureSink> sink;
  return sink;
}

bool parseNumber(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc{} && ptr == end && std::isfinite(out);
}

bool parseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

bool parseOnOff(const std::string& s, bool& out) {
  if (s == "on" || s == "true" || s == "1") return out = true, true;
  if (s == "off" || s == "false" || s == "0") return out = false, true;
  return false;
}

std::string typeName(const Component& c) {
  int status = 0;
  const char* mangled = typeid(c).name();
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  if (name.rfind("qm::", 0) == 0) name = name.substr(4);
  return name;
}

void dumpObject(GameObject& o, int depth, std::ostringstream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << o.name();
  if (!o.activeSelf()) out << " [inactive]";
  if (!o.components().empty()) {
    out << " (";
    for (size_t i = 0; i < o.components().size(); ++i) {
      if (i) out << ", ";
      out << typeName(*o.components()[i]);
      if (!o.components()[i]->enabled()) out << " disabled";
    }
    out << ")";
  }
  out << '\n';
  for (auto& c : o.children()) dumpObject(*c, depth + 1, out);
}

std::vector<ScriptControl*> controlsOf(GameObject& o) {
  std::vector<ScriptControl*> out;
  for (auto& c : o.components())
    if (auto* sc = dynamic_cast<ScriptControl*>(c.get()); sc && !c->destroyed()) out.push_back(sc);
  return out;
}

// Active, and every control on it reports itself visible.
bool shownAndVisible(GameObject* o) {
  if (!o) return false;
  for (ScriptControl* c : controlsOf(*o))
    if (!c->scriptVisible()) return false;
  return true;
}

bool expectArgs(const std::vector<std::string>& w, size_t min, size_t max, const std::string& usage,
                std::string& error) {
  if (w.size() - 1 < min || w.size() - 1 > max) {
    error = "usage: " + usage;
    return false;
  }
  return true;
}

const char* kHelp =
    "  frames N                    run N frames\n"
    "  wait SECONDS                let SECONDS of virtual time pass, frame by frame\n"
    "  date YYYY-MM-DD HH:MM[:SS]  set the local wall-clock date and time (real time does not move)\n"
    "  zone ZONE                   set the time zone: UTC, UTC+08:00, UTC-03:30 or a name like Asia/Shanghai\n"
    "  speed X                     set the game speed (0 stops game time, 1 is normal)\n"
    "  click NAME                  click the control on the active object NAME\n"
    "  toggle NAME on|off          switch a toggle\n"
    "  slide NAME VALUE            move a slider\n"
    "  type NAME TEXT              type TEXT into an input field (replacing its text)\n"
    "  pause | resume              send the app pause or resume event\n"
    "  focus on|off                send the app focus event\n"
    "  quit                        send the app quit event and end the script\n"
    "  platform KEY VALUE          set a platform state (see the list below)\n"
    "  expect text NAME TEXT       fail unless the control NAME shows exactly TEXT\n"
    "  expect value NAME NUMBER    fail unless the control's value is NUMBER\n"
    "  expect visible NAME         fail unless NAME is active and visible\n"
    "  expect hidden NAME          fail unless NAME is missing, inactive or invisible\n"
    "  expect exists NAME          fail unless an object NAME exists, active or not\n"
    "  expect log TEXT             fail unless a log line containing TEXT was written\n"
    "  await log TEXT [SECONDS]    run frames until a log line containing TEXT was written, or until\n"
    "  await visible NAME [SECONDS]  NAME is active and visible, for work that finishes on other threads or\n"
    "                              in real time (panel loads); fail after SECONDS (default 10) of real time\n"
    "  screenshot FILE.png         save what is on screen\n"
    "  dump [FILE]                 print the scene tree (or write it to FILE)\n"
    "  echo TEXT                   print TEXT\n";

}  // namespace

std::string ScriptError::text() const { return "line " + std::to_string(line) + ": " + message; }

bool parseScript(const std::string& source, std::vector<ScriptLine>& lines, ScriptError& error) {
  std::istringstream in(source);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ScriptLine line;
    line.number = number;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (quoted) {
        if (c == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
          word += raw[++i];
        } else if (c == '"') {
          quoted = false;
        } else {
          word += c;
        }
      } else if (c == '"') {
        quoted = inWord = true;
      } else if (c == '#' && !inWord) {
        break;
      } else if (c == ' ' || c == '\t') {
        if (inWord) line.words.push_back(std::exchange(word, {}));
        inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    if (quoted) {
      error = {number, "a quoted word is not closed"};
      return false;
    }
    if (inWord) line.words.push_back(word);
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return true;
}

void ScriptRunner::addCommand(const std::string& name, const std::string& usage, Command command) {
  extraCommands()[name] = {usage, std::move(command)};
}

std::string ScriptRunner::commandHelp() {
  std::string help = kHelp;
  for (auto& [name, extra] : extraCommands()) help += "  " + extra.usage + "\n";
  return help;
}

void captureLogForScripts() {
  if (scriptLog()) return;
  scriptLog() = std::make_shared<log::CaptureSink>();
  log::addSink(scriptLog());
}

bool ScriptRunner::run(const std::vector<ScriptLine>& lines, ScriptError& error) {
  captureLogForScripts();
  for (const auto& line : lines) {
    std::string message;
    if (!runLine(line, message)) {
      error = {line.number, message};
      return false;
    }
    if (quit_) break;
  }
  return true;
}

bool ScriptRunner::runLine(const ScriptLine& line, std::string& error) {
  const auto& w = line.words;
  const std::string& cmd = w[0];
  auto arg = [&](size_t i) -> const std::string& { return w.at(i); };

  if (cmd == "frames") {
    int n = 0;
    if (!expectArgs(w, 1, 1, "frames N", error)) return false;
    if (!parseInt(arg(1), n) || n < 0) return error = "frames: not a frame count: " + arg(1), false;
    host_.frames(n);
    return true;
  }
  if (cmd == "wait") {
    double s = 0;
    if (!expectArgs(w, 1, 1, "wait SECONDS", error)) return false;
    if (!parseNumber(arg(1), s) || s < 0) return error = "wait: not a number of seconds: " + arg(1), false;
    host_.advance(s);
    return true;
  }
  if (cmd == "date") {
    if (!expectArgs(w, 2, 2, "date YYYY-MM-DD HH:MM[:SS]", error)) return false;
    int y, mo, d, h, mi, s = 0;
    char tail = 0;
    bool okDate = std::sscanf(arg(1).c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) == 3;
    int fields = std::sscanf(arg(2).c_str(), "%2d:%2d:%2d%c", &h, &mi, &s, &tail);
    bool okTime = fields == 2 || fields == 3;
    using namespace std::chrono;
    if (!okDate || !okTime || !year_month_day{year{y} / mo / d}.ok() || h > 23 || mi > 59 || s > 59 || h < 0 ||
        mi < 0 || s < 0)
      return error = "date: not a date and time: " + arg(1) + " " + arg(2), false;
    host_.clock().setLocal(y, mo, d, h, mi, s);
    return true;
  }
  if (cmd == "zone") {
    if (!expectArgs(w, 1, 1, "zone ZONE", error)) return false;
    const std::string& z = arg(1);
    TimeZone zone;
    int hh = 0, mm = 0;
    char sign = 0, tail = 0;
    if (z == "UTC") {
      zone = TimeZone::utc();
    } else if (std::sscanf(z.c_str(), "UTC%c%2d:%2d%c", &sign, &hh, &mm, &tail) == 3 && (sign == '+' || sign == '-') &&
               hh <= 14 && mm < 60) {
      zone = TimeZone::fixed((sign == '-' ? -1 : 1) * (hh * 60 + mm));
    } else if (!TimeZone::named(z, zone)) {
      return error = "zone: unknown time zone: " + z, false;
    }
    host_.clock().setZone(zone);
    return true;
  }
  if (cmd == "speed") {
    double x = 0;
    if (!expectArgs(w, 1, 1, "speed X", error)) return false;
    if (!parseNumber(arg(1), x) || x < 0) return error = "speed: not a game speed: " + arg(1), false;
    Time::setTimeScale(x);
    return true;
  }
  if (cmd == "click" || cmd == "toggle" || cmd == "slide" || cmd == "type") {
    size_t want = cmd == "click" ? 1 : 2;
    if (!expectArgs(w, want, want, cmd == "click" ? "click NAME" : cmd == "toggle" ? "toggle NAME on|off"
                                   : cmd == "slide" ? "slide NAME VALUE" : "type NAME TEXT", error))
      return false;
    GameObject* o = GameObject::find(arg(1));
    if (!o) return error = cmd + ": no active object named \"" + arg(1) + "\"", false;
    bool on = false;
    double v = 0;
    if (cmd == "toggle" && !parseOnOff(arg(2), on)) return error = "toggle: expected on or off, got " + arg(2), false;
    if (cmd == "slide" && !parseNumber(arg(2), v)) return error = "slide: not a number: " + arg(2), false;
    for (ScriptControl* c : controlsOf(*o)) {
      bool done = cmd == "click"    ? c->scriptClick()
                  : cmd == "toggle" ? c->scriptToggle(on)
                  : cmd == "slide"  ? c->scriptSlide(v)
                                    : c->scriptType(arg(2));
      if (done) return true;
    }
    return error = cmd + ": \"" + arg(1) + "\" has no control that takes it", false;
  }
  if (cmd == "pause" || cmd == "resume") {
    if (!expectArgs(w, 0, 0, cmd, error)) return false;
    Engine::require().applicationPause(cmd == "pause");
    return true;
  }
  if (cmd == "focus") {
    bool on = false;
    if (!expectArgs(w, 1, 1, "focus on|off", error)) return false;
    if (!parseOnOff(arg(1), on)) return error = "focus: expected on or off, got " + arg(1), false;
    Engine::require().applicationFocus(on);
    return true;
  }
  if (cmd == "quit") {
    Engine::require().applicationQuit();
    quit_ = true;
    return true;
  }
  if (cmd == "platform") {
    if (!expectArgs(w, 2, 2, "platform KEY VALUE", error)) return false;
    return host_.setPlatformState(arg(1), arg(2), error);
  }
  if (cmd == "await") {
    if (w.size() < 3 || w.size() > 4 || (arg(1) != "log" && arg(1) != "visible"))
      return error = "usage: await log TEXT [SECONDS] | await visible NAME [SECONDS]", false;
    double limit = 10;
    if (w.size() == 4 && (!parseNumber(arg(3), limit) || limit <= 0))
      return error = "await: not a number of seconds: " + arg(3), false;
    const bool forLog = arg(1) == "log";
    auto reached = [&] {
      return forLog ? scriptLog() && scriptLog()->contains(arg(2)) : shownAndVisible(GameObject::find(arg(2)));
    };
    // Virtual time moves one frame at a time while the other thread works in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!reached()) {
      if (std::chrono::steady_clock::now() > deadline)
        return error = (forLog ? "no log line containing \"" + arg(2) + "\"" : "\"" + arg(2) + "\" not visible") +
                       " within " + (w.size() == 4 ? arg(3) : std::string("10")) + " s",
               false;
      host_.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  if (cmd == "expect") {
    if (w.size() < 3) return error = "usage: expect text|value|visible|hidden|exists|log ...", false;
    const std::string& what = arg(1);
    if (what == "log") {
      if (!expectArgs(w, 2, 2, "expect log TEXT", error)) return false;
      if (scriptLog() && scriptLog()->contains(arg(2))) return true;
      return error = "expected a log line containing \"" + arg(2) + "\"", false;
    }
    const std::string& name = arg(2);
    if (what == "exists") {
      if (!expectArgs(w, 2, 2, "expect exists NAME", error)) return false;
      if (GameObject::findIncludingInactive(name)) return true;
      return error = "expected an object named \"" + name + "\"", false;
    }
    GameObject* o = GameObject::find(name);
    if (what == "visible" || what == "hidden") {
      if (!expectArgs(w, 2, 2, "expect " + what + " NAME", error)) return false;
      bool shown = shownAndVisible(o);
      if (shown == (what == "visible")) return true;
      return error = "expected \"" + name + "\" to be " + what + ", it is " + (shown ? "visible" : o ? "invisible" : "missing or inactive"), false;
    }
    if (what == "text" || what == "value") {
      if (!expectArgs(w, 3, 3, "expect " + what + " NAME " + (what == "text" ? "TEXT" : "NUMBER"), error)) return false;
      if (!o) return error = "expect " + what + ": no active object named \"" + name + "\"", false;
      for (ScriptControl* c : controlsOf(*o)) {
        if (what == "text") {
          if (auto t = c->scriptText()) {
            if (*t == arg(3)) return true;
            return error = "expected \"" + name + "\" to show \"" + arg(3) + "\", it shows \"" + *t + "\"", false;
          }
        } else if (auto v = c->scriptValue()) {
          double want = 0;
          if (!parseNumber(arg(3), want)) return error = "expect value: not a number: " + arg(3), false;
          if (std::fabs(*v - want) <= 1e-6 * std::max(1.0, std::fabs(want))) return true;
          std::ostringstream got;
          got << *v;
          return error = "expected \"" + name + "\" to have the value " + arg(3) + ", it has " + got.str(), false;
        }
      }
      return error = "expect " + what + ": \"" + name + "\" has no control with a " + what, false;
    }
    return error = "expect: unknown check \"" + what + "\"", false;
  }
  if (cmd == "screenshot") {
    if (!expectArgs(w, 1, 1, "screenshot FILE.png", error)) return false;
    return host_.screenshot(arg(1), error);
  }
  if (cmd == "dump") {
    if (!expectArgs(w, 0, 1, "dump [FILE]", error)) return false;
    std::string tree = dumpScene();
    if (w.size() == 1) {
      host_.out() << tree;
      return true;
    }
    std::ofstream f(arg(1), std::ios::binary);
    f << tree;
    if (!f) return error = "dump: cannot write " + arg(1), false;
    return true;
  }
  if (cmd == "echo") {
    std::string text;
    for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
    host_.out() << text << '\n';
    return true;
  }
  if (auto it = extraCommands().find(cmd); it != extraCommands().end())
    return it->second.command(std::vector<std::string>(w.begin() + 1, w.end()), error);
  error = "unknown command \"" + cmd + "\"";
  return false;
}

std::string dumpScene() {
  std::ostringstream out;
  Engine* e = Engine::current();
  if (!e) return {};
  for (size_t i = 0; i < e->roots().size(); ++i) dumpObject(*e->roots()[i], 0, out);
  return out.str();
}

}  // namespace qm
