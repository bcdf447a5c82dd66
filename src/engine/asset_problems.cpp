/*
 * Logs each problem at once and queues its text under a mutex; taking swaps the queue for an empty
 * one, so each report is handed out once.
 */
#include "engine/asset_problems.h"

#include <mutex>
#include <utility>

#include "engine/log.h"

namespace qm {

namespace {
std::mutex problemsMutex;
std::vector<std::string> problems;
}  // namespace

void reportAssetProblem(const std::string& tag, const std::string& text) {
  log::warning(tag + " " + text);
  std::lock_guard lock(problemsMutex);
  problems.push_back(text);
}

std::vector<std::string> takeAssetProblems() {
  std::lock_guard lock(problemsMutex);
  return std::exchange(problems, {});
}

}  // namespace qm
