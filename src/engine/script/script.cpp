/*
 * Turns script text into numbered lists of words and runs them against the engine. parseScript
 * splits the lines, checkScript tests their form, and ScriptRunner::run executes them in order,
 * with runLine repeating the check of checkLine before it acts. Frames, the clock, screenshots and
 * printed output go through the ScriptHost; objects, keys and app state are reached directly. Two
 * process-wide statics are shared by all runners: the table of added commands and the log sink
 * that expect log and await log search. A new built-in command needs a branch in both checkLine
 * and runLine.
 */
#include "engine/script/script.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <thread>

#include "engine/automation.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/script/pointer_gestures.h"
#include "engine/ui/keyboard.h"
#include "engine/window_title.h"
#include "engine/world/world_camera.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {

// An added command. Both functions get the words after the command name; check may be empty, and
// then checkLine accepts whatever arguments stand there.
struct Extra {
  std::string usage;
  ScriptRunner::Command command;
  ScriptRunner::Command check;
};

// A static inside a function is built on first use, so addCommand also works from the initialisers
// of other globals, whatever order they run in.
std::map<std::string, Extra>& extraCommands() {
  static std::map<std::string, Extra> m;
  return m;
}

// Log lines written while scripts run, for "expect log".
std::shared_ptr<log::CaptureSink>& scriptLog() {
  // Null until captureLogForScripts fills it, which is why its users test the pointer first.
  static std::shared_ptr<log::CaptureSink> sink;
  return sink;
}

// The whole word must be a finite number: "1.5x" stops early and "inf" parses but is refused.
// from_chars ignores the locale and takes no leading plus. On false, out may already hold the part
// that was read.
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

// typeid on the reference gives the object's real class. The demangled text is allocated with
// malloc, hence std::free as the deleter; when demangling fails the raw name is used. The
// namespace prefix is dropped.
std::string typeName(const Component& c) {
  int status = 0;
  const char* mangled = typeid(c).name();
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  if (name.rfind("qm::", 0) == 0) name = name.substr(4);
  return name;
}

// Writes one line for the object, indented two spaces per level, then calls itself for the
// children, so they follow their parent: depth 3 starts with six spaces.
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
  if (auto* t = o.getComponent<WorldTransform>()) {
    // Where it stands in the world, and where the camera shows it (what "tap at" taps).
    char place[96];
    Vec3 p = t->position();
    std::snprintf(place, sizeof place, " at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    out << place;
    if (WorldCamera* camera = WorldCamera::main()) {
      Vec2 s = camera->worldToScreen(p);
      std::snprintf(place, sizeof place, " on screen (%.0f, %.0f)", s.x, s.y);
      out << place;
    }
  }
  out << '\n';
  for (auto& c : o.children()) dumpObject(*c, depth + 1, out);
}

// The pointers are borrowed from the object's components and must not be kept beyond the command
// that uses them. Components already marked destroyed are left out.
std::vector<ScriptControl*> controlsOf(GameObject& o) {
  std::vector<ScriptControl*> out;
  for (auto& c : o.components())
    if (auto* sc = dynamic_cast<ScriptControl*>(c.get()); sc && !c->destroyed()) out.push_back(sc);
  return out;
}

// Active, and every control on it reports itself visible.
bool shownAndVisible(GameObject* o) {
  if (!o) return false;
  // An object without controls counts as visible, since there is none to say otherwise.
  for (ScriptControl* c : controlsOf(*o))
    if (!c->scriptVisible()) return false;
  return true;
}

bool expectArgs(const std::vector<std::string>& w, size_t min, size_t max, const std::string& usage,
                std::string& error) {
  // The command itself is word 0 and must be there: with an empty list the unsigned size() - 1
  // would wrap round.
  if (w.size() - 1 < min || w.size() - 1 > max) {
    error = "usage: " + usage;
    return false;
  }
  return true;
}

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool parseDateTime(const std::string& date, const std::string& time, LocalTime& t) {
  char tail = 0;
  // The %c after the day catches leftover text: "2024-05-06x" gives four conversions instead of
  // three and is refused.
  bool okDate = std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &t.year, &t.month, &t.day, &tail) == 3;
  // Seconds may be left out: "08:30" gives two fields and second keeps its 0.
  int fields = std::sscanf(time.c_str(), "%2d:%2d:%2d%c", &t.hour, &t.minute, &t.second, &tail);
  using namespace std::chrono;
  // year_month_day::ok knows the length of the months, so 30 February is refused although it
  // scans.
  return okDate && (fields == 2 || fields == 3) && year_month_day{year{t.year} / t.month / t.day}.ok() &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// Tries plain UTC, then an offset, then a zone name. UTC+15:00 is past the 14-hour bound and so
// goes on to the name lookup.
bool parseZone(const std::string& z, TimeZone& zone) {
  int hh = 0, mm = 0;
  char sign = 0, tail = 0;
  if (z == "UTC") {
    zone = TimeZone::utc();
  } else if (std::sscanf(z.c_str(), "UTC%c%2d:%2d%c", &sign, &hh, &mm, &tail) == 3 && (sign == '+' || sign == '-') &&
             hh <= 14 && mm < 60) {
    // The offset is in minutes: UTC-03:30 gives -(3 * 60 + 30) = -210.
    zone = TimeZone::fixed((sign == '-' ? -1 : 1) * (hh * 60 + mm));
  } else if (!TimeZone::named(z, zone)) {
    return false;
  }
  return true;
}

// `count` canvas points as X Y pairs of words from `first` on; false with the error for a word that is not a
// number or a point off the canvas.
bool parseCanvasPoints(const std::vector<std::string>& w, size_t first, size_t count, std::vector<Vec2>& points,
                       std::string& error) {
  // The caller must have checked the word count, as w[j] does not. For "drag 10 20 30 40 0.5",
  // first 1 and count 2 read words 1 and 2, then 3 and 4.
  for (size_t i = first; i < first + 2 * count; i += 2) {
    double x = 0, y = 0;
    for (size_t j : {i, i + 1})
      if (!parseNumber(w[j], j == i ? x : y)) return error = w[0] + ": not a canvas coordinate: " + w[j], false;
    Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    if (!onCanvas(p))
      return error = w[0] + ": (" + w[i] + ", " + w[i + 1] + ") is off the 1080x1920 canvas", false;
    points.push_back(p);
  }
  return true;
}

bool parseKey(const std::string& s, Key& key) {
  if (s == "enter") return key = Key::Enter, true;
  if (s == "escape") return key = Key::Escape, true;
  return false;
}

// Whether a line can run at all: a known command with the right number and kinds of arguments. What only
// the running app can tell (a missing object, a failed check) is found when the line runs.
bool checkLine(const std::vector<std::string>& w, const std::vector<std::string>& platformKeys, std::string& error) {
  const std::string& cmd = w[0];
  // at() throws when a word is missing, so each branch checks the count before it asks for an
  // argument.
  auto arg = [&](size_t i) -> const std::string& { return w.at(i); };
  bool on = false;
  double number = 0;
  int count = 0;
  // The argument count, then argument `i`, which must pass `valid`; `what` says what it should have been.
  auto argsWith = [&](size_t min, size_t max, const std::string& usage, size_t i, auto valid, const std::string& what) {
    if (!expectArgs(w, min, max, usage, error)) return false;
    return valid(arg(i)) || (error = what + arg(i), false);
  };
  auto onOff = [&](const std::string& a) { return parseOnOff(a, on); };
  auto isNumber = [&](const std::string& a) { return parseNumber(a, number); };
  auto notNegative = [&](const std::string& a) { return parseNumber(a, number) && number >= 0; };
  if (cmd == "frames")
    return argsWith(1, 1, "frames N", 1, [&](const std::string& a) { return parseInt(a, count) && count >= 0; },
                    "frames: not a frame count: ");
  if (cmd == "wait") return argsWith(1, 1, "wait SECONDS", 1, notNegative, "wait: not a number of seconds: ");
  if (cmd == "date") {
    LocalTime t;
    if (!expectArgs(w, 2, 2, "date YYYY-MM-DD HH:MM[:SS]", error)) return false;
    return parseDateTime(arg(1), arg(2), t) || (error = "date: not a date and time: " + arg(1) + " " + arg(2), false);
  }
  if (cmd == "zone") {
    TimeZone zone;
    return argsWith(1, 1, "zone ZONE", 1, [&](const std::string& a) { return parseZone(a, zone); },
                    "zone: unknown time zone: ");
  }
  if (cmd == "speed") return argsWith(1, 1, "speed X", 1, notNegative, "speed: not a game speed: ");
  if (cmd == "click") return expectArgs(w, 1, 1, "click NAME", error);
  if (cmd == "tap") {
    std::vector<Vec2> points;
    if (!expectArgs(w, 2, 2, "tap X Y | tap at NAME", error)) return false;
    // Whether NAME exists and is on screen is left for whereCameraShows when the line runs, since
    // earlier lines may still create or move it.
    return arg(1) == "at" || parseCanvasPoints(w, 1, 1, points, error);
  }
  if (cmd == "drag") {
    std::vector<Vec2> points;
    if (!expectArgs(w, 5, 5, "drag X1 Y1 X2 Y2 SECONDS", error) || !parseCanvasPoints(w, 1, 2, points, error))
      return false;
    return notNegative(arg(5)) || (error = "drag: not a number of seconds: " + arg(5), false);
  }
  if (cmd == "type") return expectArgs(w, 2, 2, "type NAME TEXT", error);
  if (cmd == "toggle") return argsWith(2, 2, "toggle NAME on|off", 2, onOff, "toggle: expected on or off, got ");
  if (cmd == "slide") return argsWith(2, 2, "slide NAME VALUE", 2, isNumber, "slide: not a number: ");
  if (cmd == "pause" || cmd == "resume" || cmd == "leave" || cmd == "return" || cmd == "quit")
    return expectArgs(w, 0, 0, cmd, error);
  if (cmd == "focus" || cmd == "screen")
    return argsWith(1, 1, cmd + " on|off", 1, onOff, cmd + ": expected on or off, got ");
  if (cmd == "key") {
    Key key;
    return argsWith(1, 1, "key enter|escape", 1, [&](const std::string& a) { return parseKey(a, key); },
                    "key: expected enter or escape, got ");
  }
  if (cmd == "platform") {
    if (!expectArgs(w, 2, 2, "platform KEY VALUE", error)) return false;
    if (std::find(platformKeys.begin(), platformKeys.end(), arg(1)) != platformKeys.end()) return true;
    std::string known;
    for (const auto& k : platformKeys) known += (known.empty() ? "" : ", ") + k;
    return error = "platform: unknown state \"" + arg(1) + "\" (known: " + known + ")", false;
  }
  if (cmd == "await") {
    if (w.size() < 3 || w.size() > 4 || (arg(1) != "log" && arg(1) != "visible"))
      return error = "usage: await log TEXT [SECONDS] | await visible NAME [SECONDS]", false;
    if (w.size() == 4 && (!parseNumber(arg(3), number) || number <= 0))
      return error = "await: not a number of seconds: " + arg(3), false;
    return true;
  }
  if (cmd == "expect") {
    if (w.size() < 3) return error = "usage: expect text|value|visible|hidden|exists|log|title ...", false;
    const std::string& what = arg(1);
    if (what == "log" || what == "title" || what == "exists" || what == "visible" || what == "hidden")
      return expectArgs(w, 2, 2, "expect " + what + (what == "log" || what == "title" ? " TEXT" : " NAME"), error);
    if (what == "text") return expectArgs(w, 3, 3, "expect text NAME TEXT", error);
    if (what == "value") {
      if (!expectArgs(w, 3, 3, "expect value NAME NUMBER", error)) return false;
      if (!parseNumber(arg(3), number)) return error = "expect value: not a number: " + arg(3), false;
      return true;
    }
    return error = "expect: unknown check \"" + what + "\"", false;
  }
  if (cmd == "screenshot") return expectArgs(w, 1, 1, "screenshot FILE.png", error);
  if (cmd == "dump") return expectArgs(w, 0, 1, "dump [FILE]", error);
  if (cmd == "echo") return true;
  // Looked up after the built-in names, so an added command cannot replace a built-in one. Without
  // a check function the arguments are taken as they are.
  if (auto it = extraCommands().find(cmd); it != extraCommands().end())
    return !it->second.check || it->second.check(std::vector<std::string>(w.begin() + 1, w.end()), error);
  return error = "unknown command \"" + cmd + "\"", false;
}

// Not generated from the commands: a change to a branch in checkLine or runLine has to be made
// here by hand. commandHelp adds the usage of added commands below it.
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
    "  tap X Y                     press at the canvas point X Y (1080x1920, y down) for a frame, then release\n"
    "  tap at NAME                 tap where the world camera shows the world object NAME\n"
    "  drag X1 Y1 X2 Y2 SECONDS    press at X1 Y1, move to X2 Y2 frame by frame over SECONDS, release\n"
    "  leave | return              the user leaves the app (focus lost, then paused: no frames run while\n"
    "                              away) or comes back (resumed, then focused)\n"
    "  screen off|on               the screen goes dark (focus lost, paused, not interactive) or lights\n"
    "  pause | resume              send the app pause or resume event (frames go on)\n"
    "  key enter|escape            press Enter (confirm the dialogue in front) or Escape (Android's back)\n"
    "  focus on|off                send the app focus event\n"
    "  quit                        send the app quit event and end the script\n"
    "  platform KEY VALUE          set a platform state (see the list below)\n"
    "  expect text NAME TEXT       fail unless the control NAME shows exactly TEXT\n"
    "  expect value NAME NUMBER    fail unless the control's value is NUMBER\n"
    "  expect visible NAME         fail unless NAME is active and visible\n"
    "  expect hidden NAME          fail unless NAME is missing, inactive or invisible\n"
    "  expect exists NAME          fail unless an object NAME exists, active or not\n"
    "  expect log TEXT             fail unless a log line containing TEXT was written\n"
    "  expect title TEXT           fail unless the window title is exactly TEXT (kept headless too)\n"
    "  await log TEXT [SECONDS]    run frames until a log line containing TEXT was written, or until\n"
    "  await visible NAME [SECONDS]  NAME is active and visible, for work that finishes on other threads or\n"
    "                              in real time (panel loads); fail after SECONDS (default 10) of real time\n"
    "  screenshot FILE.png         save what is on screen\n"
    "  dump [FILE]                 print the scene tree (or write it to FILE), world objects with their\n"
    "                              positions and where the camera shows them\n"
    "  echo TEXT                   print TEXT\n";

}  // namespace

std::string ScriptError::text() const { return "line " + std::to_string(line) + ": " + message; }

// Keeps the first error for callers that want one. Even on false, lines holds the lines that could
// be split.
bool parseScript(const std::string& source, std::vector<ScriptLine>& lines, ScriptError& error) {
  std::vector<ScriptError> errors;
  if (parseScript(source, lines, errors)) return true;
  error = errors.front();
  return false;
}

// Walks each line once with two flags: inWord while a word is being built, quoted between
// quotation marks. So type Name "a \"b\"" # note becomes the words type, Name and a "b". Results
// are appended to lines and errors; what is already there stays.
bool parseScript(const std::string& source, std::vector<ScriptLine>& lines, std::vector<ScriptError>& errors) {
  const size_t errorsBefore = errors.size();
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is not part of the first line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(source.starts_with(kByteOrderMark) ? source.substr(kByteOrderMark.size()) : source);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // getline splits at the newline and would leave the carriage return of a CRLF file on the last
    // word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ScriptLine line;
    line.number = number;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (quoted) {
        // A backslash escapes just a quote or another backslash; before other characters it stays
        // in the word, as in "C:\dir".
        if (c == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
          word += raw[++i];
        } else if (c == '"') {
          // The word goes on after the closing quote until a blank: ab"c d"e is the one word abc
          // de.
          quoted = false;
        } else {
          word += c;
        }
      } else if (c == '"') {
        // Setting inWord here makes "" an empty word, which expect text NAME "" needs to test for
        // an empty text.
        quoted = inWord = true;
      } else if (c == '#' && !inWord) {
        // A # inside a word is kept, so item#2 is one word; at the start of a word it begins a
        // comment.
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
      // The line is dropped but parsing goes on, so one pass reports the open quotes of the whole
      // script.
      errors.push_back({number, "a quoted word is not closed"});
      continue;
    }
    if (inWord) line.words.push_back(word);
    // Blank and comment lines are left out, so each stored line has at least one word; checkLine
    // and runLine read w[0] relying on it.
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return errors.size() == errorsBefore;
}

void ScriptRunner::addCommand(const std::string& name, const std::string& usage, Command command, Command check) {
  // Replaces an earlier added command of the same name. It must be called before loadScript, which
  // refuses commands it does not find.
  extraCommands()[name] = {usage, std::move(command), std::move(check)};
}

std::string ScriptRunner::commandHelp() {
  std::string help = kHelp;
  for (auto& [name, extra] : extraCommands()) help += "  " + extra.usage + "\n";
  return help;
}

void captureLogForScripts() {
  // loadScript and run both call this; the test keeps a second sink from being added.
  if (scriptLog()) return;
  scriptLog() = std::make_shared<log::CaptureSink>();
  log::addSink(scriptLog());
}

// Stops at the first line that fails and reports its number; what ran before stays done. A quit
// ends the run early but counts as success.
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
  // Checked again because the lines need not have gone through checkScript. After this the
  // argument count and formats hold, so the parse calls below ignore their results.
  if (!checkLine(w, host_.platformStateKeys(), error)) return false;
  const std::string& cmd = w[0];
  auto arg = [&](size_t i) -> const std::string& { return w.at(i); };
  double number = 0;
  bool on = false;

  if (cmd == "frames") {
    int n = 0;
    parseInt(arg(1), n);
    host_.frames(n);
    return true;
  }
  if (cmd == "wait") {
    parseNumber(arg(1), number);
    host_.advance(number);
    return true;
  }
  if (cmd == "date") {
    LocalTime t;
    parseDateTime(arg(1), arg(2), t);
    host_.clock().setLocal(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return true;
  }
  if (cmd == "zone") {
    TimeZone zone;
    parseZone(arg(1), zone);
    host_.clock().setZone(zone);
    return true;
  }
  if (cmd == "speed") {
    parseNumber(arg(1), number);
    Time::setTimeScale(number);
    return true;
  }
  if (cmd == "click" || cmd == "toggle" || cmd == "slide" || cmd == "type") {
    GameObject* o = GameObject::find(arg(1));
    if (!o) return error = cmd + ": no active object named \"" + arg(1) + "\"", false;
    if (cmd == "toggle") parseOnOff(arg(2), on);
    if (cmd == "slide") parseNumber(arg(2), number);
    // Controls are offered the action in component order and the first that returns true takes it;
    // the line fails when none does.
    for (ScriptControl* c : controlsOf(*o)) {
      bool done = cmd == "click"    ? c->scriptClick()
                  : cmd == "toggle" ? c->scriptToggle(on)
                  : cmd == "slide"  ? c->scriptSlide(number)
                                    : c->scriptType(arg(2));
      if (done) return true;
    }
    return error = cmd + ": \"" + arg(1) + "\" has no control that takes it", false;
  }
  if (cmd == "tap" || cmd == "drag") {
    std::vector<Vec2> points;
    if (cmd == "tap" && arg(1) == "at") {
      Vec2 shown;
      // The position is looked up once, before the press; the tap does not follow an object that
      // moves during its frames.
      if (!whereCameraShows(arg(2), shown, error)) return false;
      tapAt(host_, shown);
      return true;
    }
    parseCanvasPoints(w, 1, cmd == "tap" ? 1 : 2, points, error);
    if (cmd == "tap") {
      tapAt(host_, points[0]);
      return true;
    }
    parseNumber(arg(5), number);
    dragAlong(host_, points[0], points[1], number);
    return true;
  }
  if (cmd == "pause" || cmd == "resume") {
    Engine::require().applicationPause(cmd == "pause");
    return true;
  }
  if (cmd == "leave" || cmd == "return") {
    Engine& engine = Engine::require();
    // A copy is changed and handed back, so fields the command does not name keep their values:
    // return does not unlock a screen that screen off locked.
    AppState state = engine.appState();
    state.minimized = cmd == "leave";
    if (cmd == "return") state.focused = true;  // back in front, the window has the focus again
    engine.setAppState(state);
    return true;
  }
  if (cmd == "screen") {
    parseOnOff(arg(1), on);
    Engine& engine = Engine::require();
    AppState state = engine.appState();
    // screen off reads as on = false and so sets screenLocked to true; focused and minimized are
    // left as they were.
    state.screenLocked = !on;
    engine.setAppState(state);
    return true;
  }
  if (cmd == "focus") {
    parseOnOff(arg(1), on);
    Engine::require().applicationFocus(on);
    return true;
  }
  if (cmd == "key") {
    Key key = Key::Enter;
    parseKey(arg(1), key);
    Keyboard::get().keyDown(key);
    return true;
  }
  if (cmd == "quit") {
    Engine::require().applicationQuit();
    // Makes run stop after this line; runScript passes it on so that the runners skip their
    // closing frame loop.
    quit_ = true;
    return true;
  }
  if (cmd == "platform") return host_.setPlatformState(arg(1), arg(2), error);
  if (cmd == "await") {
    double limit = 10;
    if (w.size() == 4) parseNumber(arg(3), limit);
    const bool forLog = arg(1) == "log";
    auto reached = [&] {
      return forLog ? scriptLog() && scriptLog()->contains(arg(2)) : shownAndVisible(GameObject::find(arg(2)));
    };
    // Virtual time moves one frame at a time while the other thread works in real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    // Tested before the deadline, so a condition that already holds runs no frame and one met by
    // the last frame still counts.
    while (!reached()) {
      if (std::chrono::steady_clock::now() > deadline)
        return error = (forLog ? "no log line containing \"" + arg(2) + "\"" : "\"" + arg(2) + "\" not visible") +
                       " within " + (w.size() == 4 ? arg(3) : std::string("10")) + " s",
               false;
      host_.frames(1);
      // Gives other threads time to work. Headless frames would otherwise race on: with at least 1
      // ms each, 10 s allow at most about 10,000 frames, or some 167 s of virtual time at 1/60 s a
      // frame.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  if (cmd == "expect") {
    const std::string& what = arg(1);
    if (what == "log") {
      if (scriptLog() && scriptLog()->contains(arg(2))) return true;
      return error = "expected a log line containing \"" + arg(2) + "\"", false;
    }
    if (what == "title") {
      const std::string& shown = WindowTitle::of(Engine::require()).text();
      if (shown == arg(2)) return true;
      return error = "expected the window title \"" + arg(2) + "\", it is \"" + shown + "\"", false;
    }
    const std::string& name = arg(2);
    if (what == "exists") {
      if (GameObject::findIncludingInactive(name)) return true;
      return error = "expected an object named \"" + name + "\"", false;
    }
    // May be null: expect hidden accepts that, while the text and value checks further down refuse
    // it.
    GameObject* o = GameObject::find(name);
    if (what == "visible" || what == "hidden") {
      bool shown = shownAndVisible(o);
      if (shown == (what == "visible")) return true;
      return error = "expected \"" + name + "\" to be " + what + ", it is " + (shown ? "visible" : o ? "invisible" : "missing or inactive"), false;
    }
    if (!o) return error = "expect " + what + ": no active object named \"" + name + "\"", false;
    // The first control that has a text or value decides; a mismatch there fails the line even if
    // a later control would match.
    for (ScriptControl* c : controlsOf(*o)) {
      if (what == "text") {
        if (auto t = c->scriptText()) {
          if (*t == arg(3)) return true;
          return error = "expected \"" + name + "\" to show \"" + arg(3) + "\", it shows \"" + *t + "\"", false;
        }
      } else if (auto v = c->scriptValue()) {
        double want = 0;
        parseNumber(arg(3), want);
        // The tolerance is 0.000001 up to a wanted size of 1 and grows with it beyond: for 2000 it
        // is 0.002. Exact equality would fail on rounding.
        if (std::fabs(*v - want) <= 1e-6 * std::max(1.0, std::fabs(want))) return true;
        std::ostringstream got;
        got << *v;
        return error = "expected \"" + name + "\" to have the value " + arg(3) + ", it has " + got.str(), false;
      }
    }
    return error = "expect " + what + ": \"" + name + "\" has no control with a " + what, false;
  }
  if (cmd == "screenshot") return host_.screenshot(arg(1), error);
  if (cmd == "dump") {
    std::string tree = dumpScene();
    if (w.size() == 1) {
      host_.out() << tree;
      return true;
    }
    std::ofstream f(arg(1), std::ios::binary);
    f << tree;
    // Catches a failed open too, since a stream that could not open is already in its fail state.
    if (!f) return error = "dump: cannot write " + arg(1), false;
    return true;
  }
  if (cmd == "echo") {
    std::string text;
    for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
    host_.out() << text << '\n';
    return true;
  }
  // checkLine refused unknown names, so the lookup succeeds and the iterator can be used untested.
  auto it = extraCommands().find(cmd);
  return it->second.command(std::vector<std::string>(w.begin() + 1, w.end()), error);
}

// Goes through the whole script and gathers one message per bad line, without stopping at the
// first.
std::vector<ScriptError> checkScript(const std::vector<ScriptLine>& lines,
                                     const std::vector<std::string>& platformKeys) {
  std::vector<ScriptError> errors;
  for (const auto& line : lines) {
    std::string message;
    if (!checkLine(line.words, platformKeys, message)) errors.push_back({line.number, message});
  }
  return errors;
}

std::string dumpScene() {
  std::ostringstream out;
  Engine* e = Engine::current();
  if (!e) return {};
  for (size_t i = 0; i < e->roots().size(); ++i) dumpObject(*e->roots()[i], 0, out);
  return out.str();
}

}  // namespace qm
