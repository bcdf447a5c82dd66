/*
 * Follows log records from the call to the sinks that receive them, then the files that sinks and
 * AppendFile write. Capture sinks keep records in memory for comparison, small sinks that throw or
 * log again test the delivery itself, and file tests write in a temporary folder and read the
 * result back. The last part covers stamped lines, the rotation of old logs and the level
 * prefixes.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/atomic_file.h"
#include "engine/clock.h"
#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

class LogTest : public ::testing::Test {
 protected:
  // The list of sinks is shared by the whole process, so it is emptied before and after each test;
  // a sink left behind would receive the next test's records.
  void SetUp() override { log::clearSinks(); }
  void TearDown() override { log::clearSinks(); }
};

class ThrowingSink : public log::Sink {
 public:
  void write(const log::Record&) override { throw std::runtime_error("sink broke"); }
};

// A sink that logs from inside write(), as a careless one might.
class EchoingSink : public log::Sink {
 public:
  void write(const log::Record& r) override {
    ++writes;
    log::info("echo of " + r.text);
  }
  int writes = 0;
};

TEST_F(LogTest, RecordsKeepLevelAndTextExactlyAsGiven) {
  auto capture = std::make_shared<log::CaptureSink>();
  log::addSink(capture);
  log::info("[FocusPanel] start");
  log::warning("[广告] 正在请求");
  // An empty text still makes a record of its own, the third of the four.
  log::error("");
  log::write(log::Level::Warning, "x");

  auto records = capture->records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].level, log::Level::Info);
  EXPECT_EQ(records[0].text, "[FocusPanel] start");
  EXPECT_EQ(records[1].level, log::Level::Warning);
  EXPECT_EQ(records[1].text, "[广告] 正在请求");
  EXPECT_EQ(records[2].level, log::Level::Error);
  EXPECT_EQ(records[2].text, "");
  EXPECT_EQ(records[3].level, log::Level::Warning);
}

TEST_F(LogTest, CaptureCountsRecordsContainingANeedleAndClears) {
  auto capture = std::make_shared<log::CaptureSink>();
  log::addSink(capture);
  log::info("End OK token=1");
  // This text holds the needle twice but counts once.
  log::warning("End REJECTED req=2 End");
  log::info("Begin");
  EXPECT_EQ(capture->count("End"), 2u);  // records, not occurrences
  EXPECT_EQ(capture->count(log::Level::Warning, "End"), 1u);
  EXPECT_TRUE(capture->contains("Begin"));
  EXPECT_FALSE(capture->contains("begin"));
  capture->clear();
  EXPECT_EQ(capture->records().size(), 0u);
}

TEST_F(LogTest, NoSinksIsSilentAndRemovedSinksStopReceiving) {
  log::info("nobody listens");
  auto a = std::make_shared<log::CaptureSink>();
  auto b = std::make_shared<log::CaptureSink>();
  log::addSink(a);
  log::addSink(b);
  log::info("one");
  // Taken out by the same shared pointer it was added with; it keeps the one record it already
  // had.
  log::removeSink(a);
  log::info("two");
  EXPECT_EQ(a->records().size(), 1u);
  EXPECT_EQ(b->records().size(), 2u);
  log::clearSinks();
  log::info("three");
  EXPECT_EQ(b->records().size(), 2u);
}

TEST_F(LogTest, AThrowingSinkDoesNotStopTheOthers) {
  auto capture = std::make_shared<log::CaptureSink>();
  // Added ahead of the capture sink, so that the capture's two records show delivery going on past
  // the exception.
  log::addSink(std::make_shared<ThrowingSink>());
  log::addSink(capture);
  EXPECT_NO_THROW(log::error("still delivered"));
  EXPECT_NO_THROW(log::info("and again"));
  EXPECT_EQ(capture->records().size(), 2u);
}

TEST_F(LogTest, ASinkThatLogsDoesNotDeadlockOrRecurse) {
  auto echo = std::make_shared<EchoingSink>();
  auto capture = std::make_shared<log::CaptureSink>();
  log::addSink(echo);
  log::addSink(capture);
  log::info("hello");
  // The echo logged from inside write comes back to neither this sink nor the capture, which holds
  // only "hello".
  EXPECT_EQ(echo->writes, 1);
  ASSERT_EQ(capture->records().size(), 1u);
  EXPECT_EQ(capture->records()[0].text, "hello");
}

TEST_F(LogTest, ManyThreadsLoggingAtOnceLoseNothing) {
  auto capture = std::make_shared<log::CaptureSink>();
  log::addSink(capture);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) log::info("thread " + std::to_string(t));
    });
  }
  // All threads have to finish before the records are counted: 8 threads with 200 lines each make
  // 1600.
  for (auto& th : threads) th.join();
  EXPECT_EQ(capture->records().size(), 1600u);
  // Thread numbers stop at 7, so the needle matches the lines of one thread only.
  EXPECT_EQ(capture->count("thread 7"), 200u);
}

TEST_F(LogTest, FileSinkCreatesItsFolderAndAppendsPrefixedLines) {
  TempFolder dir;
  const auto file = dir / "logs/deeper/app.log";
  // Creates the logs folder but not the one below it, so the sink meets a path that exists only in
  // part.
  ASSERT_TRUE(writeFileAtomic(dir / "logs/unrelated.txt", "x").ok());
  {
    auto sink = std::make_shared<log::FileSink>(file);
    log::addSink(sink);
    EXPECT_FALSE(std::filesystem::exists(file));  // opened on first line only
    log::info("[Privacy] 同意");
    log::warning("w");
    log::error("e");
    // Together with the end of the scope this lets go of the first sink, so that the second opens
    // a file nobody else is writing.
    log::clearSinks();
  }
  {
    // A new sink on an existing file adds to its end and keeps the earlier lines.
    log::FileSink again(file);
    again.write({log::Level::Info, "after reopen"});
  }
  EXPECT_EQ(readFile(file).value_or(""), "[I] [Privacy] 同意\n[W] w\n[E] e\n[I] after reopen\n");
}

TEST_F(LogTest, FileSinkThatCannotOpenItsFileDropsLinesQuietly) {
  TempFolder dir;
  // A plain file stands where the log's folder would have to be, so the folder cannot be made.
  ASSERT_TRUE(writeFileAtomic(dir / "blocker", "a file, not a folder").ok());
  log::FileSink sink(dir / "blocker/app.log");
  EXPECT_NO_THROW(sink.write({log::Level::Error, "lost"}));
  log::AppendFile file(dir / "blocker/other.log");
  // The sink drops its line silently, while AppendFile tells its caller.
  EXPECT_FALSE(file.appendLine("lost too"));
}

TEST_F(LogTest, StampedLinesStartWithTheLocalTimeOfTheEnginesClock) {
  TempFolder dir;
  auto clock = std::make_shared<VirtualClock>(VirtualClock::defaultStart(), TimeZone::fixed(8 * 60));
  // The stamps come from the clock set here for the whole engine, so it has to be unset again
  // before other tests run.
  setClock(clock);
  {
    log::FileSink sink(dir / "app.log", log::FileSink::Stamp::LocalTime);
    clock->advance(0.016);
    sink.write({log::Level::Info, "[App] one"});
    // 15 hours after 17:00 is 08:00 on the next day, so the date in the stamp changes too.
    clock->advance(3600 * 15);
    // The line break inside the text is written as it is, and only the first line gets a stamp.
    sink.write({log::Level::Warning, "two\nlines"});
  }
  setClock(nullptr);
  EXPECT_EQ(readFile(dir / "app.log").value_or(""),
            "2026-01-05 17:00:00.016 [I] [App] one\n2026-01-06 08:00:00.016 [W] two\nlines\n");
}

TEST_F(LogTest, RotationKeepsTheLastRunsAndStartsAFreshLog) {
  TempFolder dir;
  const auto current = dir / "quillmere.log";
  // Each run rotates first, which has to leave no current log, and then writes its own number into
  // a new one.
  auto runs = [&](int first, int last) {
    for (int run = first; run <= last; ++run) {
      log::rotateLogFiles(current, 5);
      EXPECT_FALSE(std::filesystem::exists(current)) << "run " << run;
      log::AppendFile(current).appendLine("run " + std::to_string(run));
    }
  };
  runs(1, 3);
  // After three runs the current log holds run 3, the first older one run 2 and the second run 1.
  EXPECT_EQ(readFile(dir / "quillmere.2.log").value_or(""), "run 1\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "quillmere.3.log"));
  runs(4, 7);
  const char* kept[] = {"quillmere.log", "quillmere.1.log", "quillmere.2.log", "quillmere.3.log", "quillmere.4.log"};
  // Five files remain, counting the current one: run 7 in the newest down to run 3 in the oldest.
  // Runs 1 and 2 are gone.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(readFile(dir / kept[i]).value_or(""), "run " + std::to_string(7 - i) + "\n") << kept[i];
  EXPECT_FALSE(std::filesystem::exists(dir / "quillmere.5.log"));
}

TEST_F(LogTest, LevelPrefixes) {
  EXPECT_EQ(log::levelPrefix(log::Level::Info), "[I] ");
  EXPECT_EQ(log::levelPrefix(log::Level::Warning), "[W] ");
  EXPECT_EQ(log::levelPrefix(log::Level::Error), "[E] ");
}

}  // namespace
}  // namespace qm::test
