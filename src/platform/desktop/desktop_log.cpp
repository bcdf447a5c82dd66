/*
 * Turns one log call into one file line per line of the message, each with the same time, process
 * and thread prefix.
 */
#include "platform/desktop/desktop_log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "engine/clock.h"

namespace qm::platform {

int DesktopLog::println(int priority, const std::string& tag, const std::string& msg) {
  // Indexed by priority, so the order matters: 4 gives 'I'. The check below keeps the index in
  // range.
  static constexpr char kLetters[] = "??VDIWEA";
  if (priority < Log::VERBOSE || priority > Log::ASSERT) {
    throw JavaException("java.lang.IllegalArgumentException", "bad log priority " + std::to_string(priority));
  }
  const LocalDateTime t = clock().localNow();
  char head[96];
  std::snprintf(head, sizeof head, "%02d-%02d %02d:%02d:%02d.%03d %5d %5ld %c ", t.month, t.day, t.hour, t.minute,
                t.second, t.microsecond / 1000, static_cast<int>(::getpid()), static_cast<long>(::syscall(SYS_gettid)),
                kLetters[priority]);
  std::string prefix = head + tag + ": ";

  int written = 0;
  size_t start = 0;
  do {
    size_t end = msg.find('\n', start);
    std::string line = prefix + msg.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (file_.appendLine(line)) written += static_cast<int>(line.size()) + 1;
    // Moving past size() ends the loop: "a\nb" starts at 0, 2, then stops at 4. An empty message
    // still writes one line.
    start = end == std::string::npos ? msg.size() + 1 : end + 1;
  } while (start <= msg.size());
  return written;
}

}  // namespace qm::platform
