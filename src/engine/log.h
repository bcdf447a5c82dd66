#pragma once
// The app's log: levelled UTF-8 lines handed to whatever sinks the runner installed.
// Callers write their own "[Tag]" into the text; the logger adds only the level.
// Safe to call from any thread (SDK callbacks log too).
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qm::log {

enum class Level { Info, Warning, Error };

struct Record {
  Level level;
  std::string text;
};

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const Record&) = 0;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level, std::string_view text);

void addSink(std::shared_ptr<Sink>);
void removeSink(const std::shared_ptr<Sink>&);
void clearSinks();

// "[I] ", "[W] " or "[E] ".
std::string_view levelPrefix(Level);

// Writes "[I] text" lines to stderr.
class ConsoleSink : public Sink {
 public:
  void write(const Record&) override;
};

// Appends whole lines to a file, opening it (and creating its folder) on first use and flushing every line.
// Never throws; a line that cannot be written is dropped and the open is retried with the next one.
class AppendFile {
 public:
  explicit AppendFile(std::filesystem::path path);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Writes `line` followed by a line break; false when it could not be written.
  bool appendLine(std::string_view line);
  const std::filesystem::path& path() const { return path_; }

 private:
  bool openLocked();
  std::filesystem::path path_;
  std::mutex mutex_;
  int fd_ = -1;
};

// Writes "[I] text" lines to a file, see AppendFile; stamped, each starts with the local date and time of
// the engine's clock to the millisecond ("2026-01-05 09:00:00.016 [I] text").
class FileSink : public Sink {
 public:
  enum class Stamp { None, LocalTime };
  explicit FileSink(std::filesystem::path path, Stamp stamp = Stamp::None);
  void write(const Record&) override;
  const std::filesystem::path& path() const { return file_.path(); }

 private:
  AppendFile file_;
  Stamp stamp_;
};

// Makes room for a new run's log at `current` ("quillmere.log"): it becomes "quillmere.1.log", that one
// "quillmere.2.log" and so on, so that with the new one `keptRuns` runs are kept; older ones are dropped.
// A file that cannot be moved is left where it is.
void rotateLogFiles(const std::filesystem::path& current, int keptRuns);

// Keeps every record in memory, for tests.
class CaptureSink : public Sink {
 public:
  void write(const Record&) override;
  std::vector<Record> records() const;
  bool contains(std::string_view needle) const;
  // How many records contain `needle`.
  std::size_t count(std::string_view needle) const;
  std::size_t count(Level level, std::string_view needle) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

}  // namespace qm::log
