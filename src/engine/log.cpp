/*
 * Hands each log line to the installed sinks. write() makes one Record and, holding the registry's
 * mutex, passes it to the sinks in the order they were added; each sink formats or stores it in
 * its own way. File output goes through AppendFile, which opens its file with the first line and
 * again after a failed write. rotateLogFiles has to run before a sink opens the current file,
 * because an open descriptor follows its file to the new name.
 */
#include "engine/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "engine/clock.h"

namespace qm::log {
namespace {

// The mutex is held while sinks write, so adding or removing a sink waits for the line under way.
// It is not recursive: a sink must not add or remove sinks from its own write().
struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<Sink>> sinks;
};

Registry& registry() {
  static Registry r;
  return r;
}

// A sink that logs while writing would re-enter the dispatch lock; such nested lines are dropped.
thread_local bool t_dispatching = false;

// A single ::write may take only part of the bytes, so the loop drops what was taken and carries
// on with the rest. An interrupted call is repeated; any other error gives up, perhaps with part
// of the bytes already written.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string formatLine(const Record& r) {
  std::string line(levelPrefix(r.level));
  line += r.text;
  return line;
}

}  // namespace

std::string_view levelPrefix(Level level) {
  switch (level) {
    case Level::Info: return "[I] ";
    case Level::Warning: return "[W] ";
    case Level::Error: return "[E] ";
  }
  return "[?] ";
}

void write(Level level, std::string_view text) {
  // Checked before locking, since the same thread would otherwise wait for itself. The flag is per
  // thread, so lines from other threads wait for their turn instead of being dropped.
  if (t_dispatching) return;
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  if (reg.sinks.empty()) return;
  Record record{level, std::string(text)};
  t_dispatching = true;
  for (const auto& sink : reg.sinks) {
    try {
      sink->write(record);
    } catch (...) {
      // One broken sink must not silence the others.
    }
  }
  t_dispatching = false;
}

void info(std::string_view text) { write(Level::Info, text); }
void warning(std::string_view text) { write(Level::Warning, text); }
void error(std::string_view text) { write(Level::Error, text); }

void addSink(std::shared_ptr<Sink> sink) {
  // write() calls through every stored pointer without a check, so a null one must not get in.
  if (!sink) return;
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.sinks.push_back(std::move(sink));
}

void removeSink(const std::shared_ptr<Sink>& sink) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  // Removes every entry for this sink, so one added twice is gone after one call.
  std::erase(reg.sinks, sink);
}

void clearSinks() {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.sinks.clear();
}

void ConsoleSink::write(const Record& r) {
  std::string line = formatLine(r);
  line += '\n';
  // One write call per line so lines from several threads do not interleave.
  writeAll(STDERR_FILENO, line);
}

AppendFile::AppendFile(std::filesystem::path path) : path_(std::move(path)) {}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The caller holds mutex_. A failure to create the folder is not looked at here, as the open that
// follows then fails and reports it.
bool AppendFile::openLocked() {
  if (fd_ >= 0) return true;
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

bool AppendFile::appendLine(std::string_view line) {
  try {
    std::string bytes(line);
    bytes += '\n';
    std::lock_guard lock(mutex_);
    if (!openLocked()) return false;
    if (writeAll(fd_, bytes)) return true;
    // The file may have gone away underneath us; reopen on the next line.
    ::close(fd_);
    fd_ = -1;
    return false;
  } catch (...) {
    return false;
  }
}

FileSink::FileSink(std::filesystem::path path, Stamp stamp) : file_(std::move(path)), stamp_(stamp) {}

void FileSink::write(const Record& r) {
  if (stamp_ == Stamp::None) {
    file_.appendLine(formatLine(r));
    return;
  }
  const LocalDateTime t = clock().localNow();
  char head[40];
  // The stamp takes 24 characters, as in "2026-01-05 09:00:00.016 ", so it fits the buffer. The
  // division cuts and does not round: 16999 microseconds give 016.
  std::snprintf(head, sizeof head, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.microsecond / 1000);
  file_.appendLine(head + formatLine(r));
}

void rotateLogFiles(const std::filesystem::path& current, int keptRuns) {
  namespace fs = std::filesystem;
  auto numbered = [&](int n) {
    if (n == 0) return current;
    fs::path p = current;
    return p.replace_filename(current.stem().string() + "." + std::to_string(n) + current.extension().string());
  };
  std::error_code ec;
  if (keptRuns <= 1) {
    fs::remove(current, ec);
    return;
  }
  fs::remove(numbered(keptRuns - 1), ec);
  // Counts down so that each target name is already free. With keptRuns 3, number 2 is removed
  // above, then 1 becomes 2 and the current file becomes 1.
  for (int n = keptRuns - 2; n >= 0; --n)
    if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
}

void CaptureSink::write(const Record& r) {
  std::lock_guard lock(mutex_);
  records_.push_back(r);
}

std::vector<Record> CaptureSink::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

// Takes no lock itself: count() locks the same mutex, and locking it twice would hang.
bool CaptureSink::contains(std::string_view needle) const { return count(needle) > 0; }

std::size_t CaptureSink::count(std::string_view needle) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
    return r.text.find(needle) != std::string::npos;
  }));
}

std::size_t CaptureSink::count(Level level, std::string_view needle) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
    return r.level == level && r.text.find(needle) != std::string::npos;
  }));
}

void CaptureSink::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

}  // namespace qm::log
