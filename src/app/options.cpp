/*
 * Turns the program's arguments into an Options record and builds the help text. parseOptions
 * walks the arguments from left to right, stores each recognised option at once and stops at the
 * first bad one with a message, so after a failure the record can still hold the options read
 * before it. usage registers the app's script commands before it asks the script runner for its
 * command list, since that list is part of the text.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "app/focus_reward_script_command.h"
#include "app/goods_script_commands.h"
#include "app/ui_script_commands.h"
#include "engine/script/script.h"

namespace qm::app {

namespace {

// Accepts the text only when all of it is one number. "12x" yields 12 but stops at the x, so the
// pointer test refuses it; empty text, a leading space or plus sign and a value outside T's range
// fail through the error code. For a double, "inf" and "nan" are valid here, so the caller has to
// rule them out.
template <class T>
bool number(std::string_view s, T& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && ptr == s.data() + s.size();
}

}  // namespace

bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  // Argument 0 is the program's name. A repeated option overwrites the earlier value, and --help
  // does not end the walk, so a bad option after it still fails.
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument as the option's value and advances i, so the loop does not read it
    // again as an option. Whatever comes next is taken, even with leading dashes: "--script
    // --headless" stores "--headless" as the script.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      out.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      out.assetsDir = v;
    } else if (a == "--script") {
      if (!value(v)) return false;
      out.script = v;
    } else if (a == "--frames") {
      int n = 0;
      if (!value(v)) return false;
      if (!number(v, n) || n < 0) return error = "--frames needs a frame count, not " + v, false;
      out.frames = n;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v)) return false;
      // Written as !(s >= 0) because every comparison with NaN is false, so NaN is refused
      // together with negative numbers; isfinite then refuses infinity.
      if (!number(v, s) || !(s >= 0) || !std::isfinite(s)) return error = "--seconds needs a number, not " + v, false;
      out.seconds = s;
    } else if (a == "--size") {
      int w = 0, h = 0;
      if (!value(v)) return false;
      // "540x960" splits at index 3 into "540" and "960". A second x, as in "540x960x2", stays in
      // the height part and fails there. The npos test must come first, because npos + 1 wraps to
      // 0 and the height would be read from the start of the text. Both sides have an upper limit
      // of 8192.
      auto x = v.find('x');
      if (x == std::string::npos || !number(std::string_view(v).substr(0, x), w) ||
          !number(std::string_view(v).substr(x + 1), h) || w < 90 || h < 160 || w > 8192 || h > 8192)
        return error = "--size needs WIDTHxHEIGHT (at least 90x160), not " + v, false;
      out.width = w;
      out.height = h;
    } else if (a == "--renderer") {
      if (!value(v)) return false;
      auto request = parseRendererRequest(v);
      if (!request) return error = "--renderer needs software or accelerated, not " + v, false;
      out.renderer = *request;
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  return true;
}

// The option lines and the platform states are written by hand, so a new option, a changed default
// such as 540x960 or a new state key has to be changed here as well.
std::string usage() {
  registerUiScriptCommands();  // so the help lists the app's own commands too
  registerGoodsScriptCommands();
  registerFocusRewardScriptCommand();
  return "usage: quillmere [options]\n"
         "  --headless          run without a window or sound device, on the virtual clock\n"
         "  --data-dir DIR      the private data folder (default: $QUILLMERE_DATA_DIR, else\n"
         "                      $XDG_DATA_HOME/quillmere, else ~/.local/share/quillmere)\n"
         "  --assets DIR        the read-only asset folder (default: $QUILLMERE_ASSETS_DIR, else the\n"
         "                      installed or source assets)\n"
         "  --script FILE       run an automation script (- reads it from standard input)\n"
         "  --frames N          stop after N frames (after the script, if any)\n"
         "  --seconds S         stop after S seconds of virtual time (after the script, if any)\n"
         "  --size WxH          window or screenshot size in pixels (default 540x960)\n"
         "  --renderer software|accelerated\n"
         "                      how the window draws (default: accelerated, unless the only accelerated\n"
         "                      driver is a software one such as llvmpipe; the log says which was chosen)\n"
         "  --help              show this text\n"
         "\n"
         "Without --frames or --seconds the headless runner runs the script (or one frame) and exits;\n"
         "the window runner runs until its window is closed or the script says quit.\n"
         "\n"
         "Exit codes: 0 fine; 1 a script command or check failed; 2 bad usage, or a script that cannot be\n"
         "read or has a line that cannot run (nothing of it runs); 3 the asset folder is missing or incomplete.\n"
         "\n"
         "Script commands:\n" +
         ScriptRunner::commandHelp() +
         "\n"
         "Platform states (platform KEY VALUE):\n"
         "  focus on|off         the window has the input focus\n"
         "  minimized on|off     the window is minimised (the user left the app)\n"
         "  screen-locked on|off the screen is locked (dark and not interactive)\n"
         "  importance N|default this process's importance for ActivityManager (400 and up: in the\n"
         "                       background; default: from the window)\n"
         "  sdk N                the Android API level the app sees\n"
         "  locales LIST         the device languages, e.g. zh-TW,en-US (default: from the environment)\n";
}

}  // namespace qm::app
