/*
 * Collects facts about the language choice and the packaged tables and leaves them where they can
 * be read after a run: a report file, the app log and the Android system log. LogSnapshot builds
 * its lines once and sends the same ones to each place; OnAfterFirstSceneLoad only appends a boot
 * marker; the probe coroutine fetches the translation table by address when it has no rows.
 * Failures become log lines or are dropped, so that diagnostics do not stop the app.
 */
#include "core/localization_diagnostics.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/binary_data_mgr.h"
#include "core/dotnet/date_time.h"
#include "core/player_data_mgr.h"
#include "core/system_locale_helper.h"
#include "core/tables/table_rows.h"
#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/url_loader.h"
#include "platform/log_pieces.h"
#include "platform/platform.h"

namespace qm {
namespace {

constexpr const char* kTableFiles[] = {"Binary/songData.bytes", "Binary/translateData.bytes",
                                       "Binary/productData.bytes"};
// Has to equal the entry in kTableFiles, so that the probe reads the same file whose presence the
// snapshot reports.
constexpr const char* kTranslateTableFile = "Binary/translateData.bytes";

std::string tag() { return std::string(LocalizationDiagnostics::Tag); }

const char* dotnetBool(bool value) { return value ? "True" : "False"; }

// ISO 8601 with the seven fraction digits of a .NET round-trip UTC time: 2026-01-07T10:30:00.0000000Z.
std::string utcNowIso8601() {
  // The fields all come from one clock reading, so a second rolling over between calls cannot mix
  // two times.
  const dotnet::DateTime now = dotnet::DateTime::UtcNow();
  char text[40];
  // The last field needs ticks within the second, 0 to 9999999, zero-padded: 5 ticks print as
  // .0000005.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07dZ", now.Year(), now.Month(), now.Day(),
                now.Hour(), now.Minute(), now.Second(), now.SubSecondTicks());
  return text;
}

// A failing platform call becomes part of the text, so the rest of the snapshot is still produced.
std::string systemLanguageName() {
  try {
    return std::string(platform::systemLanguageName(platform::current().systemLanguage()));
  } catch (const std::exception& e) {
    return std::string("(failed: ") + e.what() + ")";
  }
}

bool packagedFileExists(const char* relativePath) {
  std::error_code ec;
  // With the error_code overload a path that cannot be checked reads as absent instead of
  // throwing.
  return std::filesystem::exists(appPaths().assetsDir / relativePath, ec);
}

// Only gathers; nothing is written here. An exception from a manager reaches LogSnapshot, which
// then reports a failure and writes no partial file. reportPath is used just for the closing line.
std::vector<std::string> snapshotLines(std::string_view phase, const std::filesystem::path& reportPath) {
  const std::string t = tag();
  const AppPaths& paths = appPaths();
  std::vector<std::string> lines;
  lines.push_back(t + " ===== snapshot phase=" + std::string(phase) + " =====");
  lines.push_back(t + " platform=" + std::string(LocalizationDiagnostics::PlatformName));
  lines.push_back(t + " engineVersion=" + std::string(LocalizationDiagnostics::EngineVersion));
  lines.push_back(t + " assetFolder=" + paths.assetsDir.string());
  lines.push_back(t + " privateFolder=" + paths.dataDir.string());
  lines.push_back(t + " systemLanguage=" + systemLanguageName());

  std::string deviceTag;
  if (SystemLocaleHelper::TryGetPreferredLanguageTag(deviceTag)) {
    std::string parsed;
    const bool ok = PlayerDataMgr::TryParseLanguageFromBcp47Tag(deviceTag, parsed);
    lines.push_back(t + " preferredTag=" + deviceTag + " parsed=" + (ok ? parsed : std::string("(none)")));
  } else {
    lines.push_back(t + " preferredTag=(none)");
  }

  for (const char* file : kTableFiles) {
    lines.push_back(t + " packaged " + file + " exists=" + dotnetBool(packagedFileExists(file)));
  }

  BinaryDataMgr& tables = BinaryDataMgr::GetInstance();
  lines.push_back(t + " tableRows songData=" + std::to_string(tables.GetTableRowCount<songDataContainer>()) +
                  " translateData=" + std::to_string(tables.GetTableRowCount<translateDataContainer>()) +
                  " productData=" + std::to_string(tables.GetTableRowCount<productDataContainer>()));

  const PlayerDataMgr& player = PlayerDataMgr::GetInstance();
  lines.push_back(t + " savedLanguage=\"" + player.GetLanguage() + "\" followSystem=" +
                  dotnetBool(player.ShouldFollowSystemLanguage()) + " font=" + player.GetFontAdress());
  lines.push_back("[LocalizationDiag] if translateDataRows=0 then GetTranslation always returns the original string");
  // A live lookup to set beside the row counts: with no rows the key is expected back unchanged.
  lines.push_back(t + " GetTranslation(\"提示\")=\"" + player.GetTranslation("提示") + "\"");
  lines.push_back(t + " report=" + reportPath.string());
  return lines;
}

// Serves both a failed write and a caught exception, and uses both logs because the report file
// may not exist.
void logSnapshotFailure(std::string_view message) {
  log::error(tag() + " LogSnapshot FAILED (exception — check BinaryData/BSA): " + std::string(message));
  LocalizationDiagnostics::TryAndroidSystemLog("[LocalizationDiag] LogSnapshot FAILED: " + std::string(message));
}

// Whether the translation table came out empty; a failure to tell counts as not empty, so the probe
// does nothing rather than guess.
bool translationTableEmpty() {
  try {
    return BinaryDataMgr::GetInstance().GetTableRowCount<translateDataContainer>() == 0;
  } catch (const std::exception& e) {
    log::warning(tag() + " UWR.probe could not read the table: " + e.what());
    return false;
  }
}

std::shared_ptr<UrlRequest> startProbe() {
  try {
    // The address the table fallbacks read: the asset folder as a file:// address.
    return UrlRequest::start(fileUrl(appPaths().assetsDir) + "/" + kTranslateTableFile);
  } catch (const std::exception& e) {
    log::warning(tag() + " UWR.probe could not start: " + e.what());
    return nullptr;
  }
}

// Expects a finished request. A successful read with bytes, while the table has no rows, points at
// loading or parsing rather than at a missing file.
void reportProbe(const UrlRequest& request) {
  try {
    const bool ok = request.succeeded();
    const std::string line = tag() + " UWR.probe translateData (table was EMPTY): ok=" + dotnetBool(ok) +
                             " bytes=" + std::to_string(request.bytes().size()) + " error=\"" + request.error() +
                             "\" url=" + request.url();
    log::warning(line);
    LocalizationDiagnostics::TryAndroidSystemLog(line);
  } catch (const std::exception&) {
    // Diagnostics never fail the app.
  }
}

}  // namespace

void LocalizationDiagnostics::TryAndroidSystemLog(std::string_view message) {
  if (message.empty()) return;
  try {
    platform::printlnInPieces(platform::current().log(), platform::Log::INFO, std::string(AndroidLogTag), message,
                              MaxCharsPerLogLine);
  } catch (...) {
    // The system log is a side channel; losing a line must not disturb the app.
  }
}

void LocalizationDiagnostics::OnAfterFirstSceneLoad(std::string_view sceneName) {
  try {
    log::AppendFile marker(appPaths().dataDir / BootMarkerFileName);
    // The confirmation goes out only after the line was written, so it never announces a marker
    // that is not there.
    if (!marker.appendLine(utcNowIso8601() + " AfterSceneLoad scene=" + std::string(sceneName))) return;
    TryAndroidSystemLog("[LocalizationDiag] boot marker written, see localization_diag_boot.txt");
  } catch (...) {
    // A marker that cannot be written is only a missing clue.
  }
}

void LocalizationDiagnostics::LogSnapshot(std::string_view phase) {
  try {
    // Sent first, so that a crash while gathering can still leave a trace of the phase.
    TryAndroidSystemLog("[LocalizationDiag] LogSnapshot begin phase=" + std::string(phase));
    const std::filesystem::path reportPath = appPaths().dataDir / OutputFileName;
    const std::vector<std::string> lines = snapshotLines(phase, reportPath);

    std::string report;
    for (const std::string& line : lines) report += line + "\n";
    // A clue, not user state: a crash that loses its last version costs nothing, a sync here holds up the frame.
    if (Status written = writeFileAtomicNoSync(reportPath, report); !written.ok()) {
      // The file comes before the logs; when it fails, the snapshot lines are not logged at all,
      // only the failure.
      logSnapshotFailure(written.message());
      return;
    }

    log::warning(tag() + " ----- LogSnapshot start phase=" + std::string(phase) + " -----");
    for (const std::string& line : lines) {
      // Splitting here gives both logs the same pieces, so a long line can be matched between
      // them.
      for (const std::string& piece : platform::splitForLog(line, MaxCharsPerLogLine)) {
        log::warning(piece);
        TryAndroidSystemLog(piece);
      }
    }
    log::warning(tag() + " ----- LogSnapshot end phase=" + std::string(phase) + " -----");
  } catch (const std::exception& e) {
    logSnapshotFailure(e.what());
  } catch (...) {
    logSnapshotFailure("unknown error");
  }
}

// Runs as a coroutine over several frames. A table with rows, or one whose count cannot be read,
// ends it at once with no request made.
Routine LocalizationDiagnostics::RunAndroidTranslateProbeWhenEmpty() {
  if (!translationTableEmpty()) co_return;
  std::shared_ptr<UrlRequest> request = startProbe();
  if (!request) co_return;
  while (!request->isDone()) co_await nextFrame();
  reportProbe(*request);
}

}  // namespace qm
