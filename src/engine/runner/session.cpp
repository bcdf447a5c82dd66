/*
 * Sets up and steps the engine for both runners and lets a script drive it. The constructor
 * installs a clock, then creates the engine; loadScript parses and checks the script before
 * runScript hands its lines to a ScriptRunner. That calls back through SessionScriptHost, whose
 * frame function comes from the headless or window runner and calls RunSession::step.
 */
#include "engine/runner/session.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "engine/atomic_file.h"
#include "engine/audio/audio_system.h"
#include "engine/log.h"
#include "engine/window_title.h"

namespace qm {

// Keeps a reference to config, so the caller's RunnerConfig must outlive the session.
RunSession::RunSession(const RunnerConfig& config, bool virtualTime) : config_(config) {
  if (virtualTime) {
    clock_ = std::make_shared<VirtualClock>(
        qm::clock().utcNow(), qm::clock().zone());  // starts where the clock in use stands
    setClock(clock_);
  } else {
    setClock(nullptr);  // the default clock: the system clock in the program
  }
  engine_ = std::make_unique<Engine>();
  engine_->setAppStateHook(config_.windowStateChanged);
  WindowTitle::of(*engine_).setBaseTitle(config_.title);
  // Silent sound still moves with the clock; the device backend ignores this.
  engine_->addFrameStartHook([](const TimeState& t) { audio::audioSystem().advance(t.unscaledDeltaTime); });
}

// Quit goes out while the engine and its clock still exist, and the clock is replaced last so that
// the engine's teardown still runs on the session's own.
RunSession::~RunSession() {
  engine_->applicationQuit();
  engine_.reset();
  setClock(nullptr);
}

namespace {

// Scripts are a few hundred lines; this keeps a runaway source (a device, a stream without end) out.
constexpr std::uintmax_t kMaxScriptBytes = 4 << 20;

// Standard input ("-") or a regular file, at most kMaxScriptBytes.
bool readScriptSource(const std::string& script, std::string& source, std::string& error) {
  if (script != "-") {
    switch (readFileBounded(script, kMaxScriptBytes, source, error)) {
      case BoundedRead::Ok: return true;
      case BoundedRead::Missing: error = "no such file"; return false;
      case BoundedRead::ReadError:
        if (auto why = error.rfind("': "); why != std::string::npos) error.erase(0, why + 3);  // the file is named already
        return false;
      case BoundedRead::TooLarge: break;
    }
  } else {
    // Reads 64 KiB at a time. A short last read fails the stream but still has a gcount to append;
    // the next one yields 0 and ends the loop.
    char buffer[1 << 16];
    while (source.size() <= kMaxScriptBytes && std::cin.read(buffer, sizeof buffer).gcount() > 0)
      source.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    if (std::cin.bad()) {
      error = "standard input cannot be read";
      return false;
    }
    if (source.size() <= kMaxScriptBytes) return true;
  }
  error = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
  return false;
}

}  // namespace

bool RunSession::loadScript() {
  if (!config_.script) return true;
  // Keeps hasScript true for an empty script, which has no lines.
  scriptGiven_ = true;
  // Starts before either runner builds its scene, so expect log also finds lines written during
  // the build.
  captureLogForScripts();
  std::string source, error;
  if (!readScriptSource(*config_.script, source, error)) {
    std::cerr << "quillmere: cannot read the script " << *config_.script << ": " << error << "\n";
    return false;
  }
  // Nothing runs unless every line can: a typo near the end must not leave half a script done.
  std::vector<ScriptError> errors;
  parseScript(source, lines_, errors);
  for (auto& e : checkScript(lines_, config_.platformStateKeys)) errors.push_back(std::move(e));
  std::stable_sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
  for (const auto& e : errors) std::cerr << "quillmere: " << *config_.script << ": " << e.text() << "\n";
  return errors.empty();
}

double RunSession::frameInterval() const { return engine_->frameInterval(); }

void RunSession::step(double dt) {
  if (clock_) clock_->advance(dt);
  engine_->step();
  WindowTitle::of(*engine_).refresh();
}

bool RunSession::limitReached(long framesSince, double secondsSince) const {
  if (config_.frames && framesSince >= *config_.frames) return true;
  // The small margin absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999 and still
  // reach a limit of 1.
  if (config_.seconds && secondsSince + 1e-9 >= *config_.seconds) return true;
  return false;
}

// Splits the time into frames: 0.04 s at 1/60 s a frame becomes two full steps and one of about
// 0.0067 s. The sum uses what frame_ returns, as a window's frames last as long as they really
// took.
void SessionScriptHost::advance(double seconds) {
  double dt = s_.frameInterval();
  double passed = 0;
  do {
    double step = std::min(dt, seconds - passed);
    // Waiting 0 seconds still runs one full frame.
    if (step <= 0) step = dt;
    passed += frame_(step);
  } while (passed + 1e-9 < seconds);
}

void SessionScriptHost::frames(int count) {
  for (int i = 0; i < count; ++i) frame_(s_.frameInterval());
}

bool SessionScriptHost::setPlatformState(const std::string& key, const std::string& value, std::string& error) {
  if (!s_.config().setPlatformState) {
    error = "platform: this runner has no platform states";
    return false;
  }
  return s_.config().setPlatformState(key, value, error);
}

int runScript(RunSession& session, ScriptHost& host, bool& quit) {
  ScriptRunner runner(host);
  ScriptError error;
  bool ok = runner.run(session.lines(), error);
  quit = runner.quitRequested();
  if (!ok) {
    std::cerr << "quillmere: " << session.config().script.value_or("script") << ": " << error.text() << "\n";
    log::error("[Script] " + error.text());
    return 1;
  }
  return 0;
}

}  // namespace qm
