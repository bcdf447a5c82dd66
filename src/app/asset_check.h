#pragma once
// What a complete asset folder holds for the start-up: the scene, the canvas and the screens of the first
// run, the fonts of the three languages and the data tables. An incomplete folder stops the app at start
// with a message naming what is missing, instead of a blank window.
#include <filesystem>
#include <string>
#include <vector>

namespace qm::app {

// Exit code of a start without a usable asset folder.
constexpr int kExitAssetsIncomplete = 3;

// The files the start-up reads, relative to the asset folder.
const std::vector<std::string>& requiredStartupAssets();

// Those of them missing from `assetsDir` (all of them when the folder is missing); empty when complete.
std::vector<std::string> missingStartupAssets(const std::filesystem::path& assetsDir);

// What the user is told: the folder and what is missing from it, and how to point at another one.
std::string describeMissingAssets(const std::filesystem::path& assetsDir, const std::vector<std::string>& missing);

}  // namespace qm::app
