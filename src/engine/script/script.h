#pragma once
// A small command script that drives the app as a user would: time, dates, controls by name, app events,
// platform states, checks, screenshots and scene dumps. One command a line; '#' starts a comment; words
// with spaces go in double quotes ("\"" and "\\" escape inside them).
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class VirtualClock;

// What a runner offers a script.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual VirtualClock& clock() = 0;
  // Runs frames until `seconds` of clock time have passed (at least one frame).
  virtual void advance(double seconds) = 0;
  virtual void frames(int count) = 0;
  virtual bool screenshot(const std::string& path, std::string& error) = 0;
  // Platform states by key ("focus", "interactive", ...); false with an error for an unknown key or value.
  virtual bool setPlatformState(const std::string& key, const std::string& value, std::string& error) = 0;
  virtual std::vector<std::string> platformStateKeys() const = 0;
  virtual std::ostream& out() = 0;
};

struct ScriptLine {
  int number = 0;
  std::vector<std::string> words;
};

struct ScriptError {
  int line = 0;
  std::string message;
  std::string text() const;  // "line N: message"
};

// Splits a script into command lines, or reports the first malformed line.
bool parseScript(const std::string& source, std::vector<ScriptLine>& lines, ScriptError& error);
// The same, reporting every malformed line.
bool parseScript(const std::string& source, std::vector<ScriptLine>& lines, std::vector<ScriptError>& errors);

// Every line that cannot run whatever the app does: an unknown command, a wrong number or kind of
// arguments, an unknown platform state. Runners check the whole script before its first line runs.
std::vector<ScriptError> checkScript(const std::vector<ScriptLine>& lines,
                                     const std::vector<std::string>& platformKeys);

class ScriptRunner {
 public:
  explicit ScriptRunner(ScriptHost& host) : host_(host) {}
  // Runs every line; stops at the first failing one. Each line is checked (see checkScript) before it runs.
  bool run(const std::vector<ScriptLine>& lines, ScriptError& error);
  bool runLine(const ScriptLine& line, std::string& error);
  bool quitRequested() const { return quit_; }

  // Documentation of the commands, printed by --help and kept in the README.
  static std::string commandHelp();

  // Later layers add commands of their own. `check` says whether the arguments can run at all (false with
  // the error); `command` runs only arguments that passed it. Without a check every argument list passes.
  using Command = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
  static void addCommand(const std::string& name, const std::string& usage, Command command, Command check = {});

 private:
  ScriptHost& host_;
  bool quit_ = false;
};

// Starts keeping log lines for "expect log"; runners call it before the scene is built.
void captureLogForScripts();

// The scene tree as text: one object a line, indented, with its active flag and component types.
std::string dumpScene();

}  // namespace qm
