#pragma once
// A script host on the test's engine and virtual clock: each frame moves the clock by 1/60 s and steps the
// engine; screenshots and platform states are only noted. `runScriptSource` runs a script's lines one by one.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/script/script.h"

namespace qm::test {

class FakeHost : public ScriptHost {
 public:
  FakeHost(VirtualClock& c, Engine& e) : clock_(c), engine_(e) {}
  VirtualClock& clock() override { return clock_; }
  void advance(double seconds) override {
    advanced += seconds;
    clock_.advance(seconds);
    engine_.step();
  }
  void frames(int n) override {
    for (int i = 0; i < n; ++i) advance(1.0 / 60);
  }
  bool screenshot(const std::string& path, std::string&) override { return shots.push_back(path), true; }
  bool setPlatformState(const std::string& k, const std::string& v, std::string& error) override {
    if (k != "focus") return error = "platform: unknown state \"" + k + "\"", false;
    states.push_back(k + "=" + v);
    return true;
  }
  std::vector<std::string> platformStateKeys() const override { return {"focus"}; }
  std::ostream& out() override { return printed; }

  VirtualClock& clock_;
  Engine& engine_;
  double advanced = 0;
  std::vector<std::string> shots, states;
  std::ostringstream printed;
};

// Runs a script on `host`; returns the error text, empty when it passed.
inline std::string runScriptSource(ScriptHost& host, const std::string& source) {
  std::vector<ScriptLine> lines;
  ScriptError error;
  if (!parseScript(source, lines, error)) return error.text();
  ScriptRunner runner(host);
  if (!runner.run(lines, error)) return error.text();
  return {};
}

}  // namespace qm::test
