#pragma once
// What both runners share: the virtual clock, the engine, sound, and the automation script.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/runner/runner.h"
#include "engine/script/script.h"

namespace qm {

class RunSession {
 public:
  // With virtual time the clock moves only by the frames' lengths (and the script's date changes); without it
  // the engine reads the system clock, which keeps following the real wall clock across suspends.
  RunSession(const RunnerConfig& config, bool virtualTime);
  ~RunSession();

  // Reads, parses and checks the whole script, if any; false (with every error printed) when it cannot run.
  bool loadScript();
  bool hasScript() const { return !lines_.empty() || scriptGiven_; }
  const std::vector<ScriptLine>& lines() const { return lines_; }

  // One frame; a virtual clock first moves by `dt` seconds. The window title is asked again after it, also
  // while the app is paused and the engine does not step.
  void step(double dt);
  Engine& engine() { return *engine_; }
  bool virtualTime() const { return clock_ != nullptr; }
  VirtualClock& clock() { return *clock_; }
  const RunnerConfig& config() const { return config_; }
  double frameInterval() const;
  // Whether the frame/time limits of the command line are reached (counted from `since`).
  bool limitReached(long framesSince, double secondsSince) const;

 private:
  const RunnerConfig& config_;
  std::shared_ptr<VirtualClock> clock_;
  std::unique_ptr<Engine> engine_;
  std::vector<ScriptLine> lines_;
  bool scriptGiven_ = false;
};

// The script's view of a runner; `drawFrame` renders the current scene for a screenshot.
class SessionScriptHost : public ScriptHost {
 public:
  // Runs one frame of nominally `dt` seconds and returns the seconds it really moved the clock.
  using FrameFn = std::function<double(double dt)>;
  using ShotFn = std::function<bool(const std::string& path, std::string& error)>;
  SessionScriptHost(RunSession& s, FrameFn frame, ShotFn shot) : s_(s), frame_(std::move(frame)), shot_(std::move(shot)) {}
  VirtualClock& clock() override { return s_.clock(); }
  void advance(double seconds) override;
  void frames(int count) override;
  bool screenshot(const std::string& path, std::string& error) override { return shot_(path, error); }
  bool setPlatformState(const std::string& key, const std::string& value, std::string& error) override;
  std::vector<std::string> platformStateKeys() const override { return s_.config().platformStateKeys; }
  std::ostream& out() override { return std::cout; }

 private:
  RunSession& s_;
  FrameFn frame_;
  ShotFn shot_;
};

// Runs a script to its end; returns the exit code (0, or 1 with the failing line reported on stderr).
int runScript(RunSession& session, ScriptHost& host, bool& quit);

}  // namespace qm
