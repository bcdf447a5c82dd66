// Generates the app's music, our own and free of any licence:
//   quillmere_musicgen <songData.tsv> <tracks.tsv> <Music folder> <manifest file>
// The song table is the list of focus songs: every row gets Music/Focus/<Name>.wav from the Focus recipe of
// that name, and a Focus recipe without a row (or a row without a recipe) fails the run. BK recipes become
// the village tunes in Music/BK. The sound effects of effects.tsv, which lies next to tracks.tsv, become
// Music/Sound/<name>.wav. Files written by an earlier run and no longer produced are removed, as the
// manifest records them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "composer.h"
#include "effect.h"
#include "core/tables/table_parser.h"
#include "core/tables/table_rows.h"
#include "core/tables/table_source.h"
#include "engine/atomic_file.h"
#include "recipe.h"
#include "synth.h"
#include "wav_writer.h"

namespace {

bool readAll(const std::filesystem::path& path, std::string& out) {
  auto bytes = qm::readFile(path);
  if (bytes) out = std::move(*bytes);
  return bytes.has_value();
}

bool writeReplacing(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  qm::Status s = qm::writeFileAtomic(path, bytes, qm::FileAccess::Shared);
  if (!s.ok()) error = s.message();
  return s.ok();
}

std::vector<std::string> songNames(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::string text;
  if (!readAll(file, text)) {
    errors.push_back(file.string() + ": cannot read the file");
    return {};
  }
  auto compiled = qm::compileTableSource("songData", text, file.string());
  if (!compiled.ok()) {
    errors.insert(errors.end(), compiled.errors.begin(), compiled.errors.end());
    return {};
  }
  auto table = qm::parseTable<qm::songDataContainer>(compiled.bytes).table;
  std::vector<std::string> names;
  for (const auto& [id, row] : table->dataDic) names.push_back(row.Name);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: quillmere_musicgen <songData.tsv> <tracks.tsv> <Music folder> <manifest file>\n";
    return 2;
  }
  const std::filesystem::path songsFile = argv[1], recipesFile = argv[2], musicDir = argv[3], manifest = argv[4];
  std::vector<std::string> errors;
  const auto songs = songNames(songsFile, errors);
  std::string recipeText;
  musicgen::RecipeList recipes;
  if (!readAll(recipesFile, recipeText)) errors.push_back(recipesFile.string() + ": cannot read the file");
  else recipes = musicgen::parseRecipes(recipeText, recipesFile.string());
  errors.insert(errors.end(), recipes.errors.begin(), recipes.errors.end());
  const std::filesystem::path effectsFile = recipesFile.parent_path() / "effects.tsv";
  std::string effectText;
  musicgen::EffectList effects;
  if (!readAll(effectsFile, effectText)) errors.push_back(effectsFile.string() + ": cannot read the file");
  else effects = musicgen::parseEffects(effectText, effectsFile.string());
  errors.insert(errors.end(), effects.errors.begin(), effects.errors.end());

  if (errors.empty()) {
    std::set<std::string> focus;
    for (const auto& r : recipes.recipes)
      if (r.folder == "Focus") focus.insert(r.name);
    for (const auto& name : songs) {
      if (!focus.erase(name)) errors.push_back(songsFile.string() + ": song \"" + name + "\" has no Focus recipe in " + recipesFile.string());
    }
    for (const auto& name : focus) errors.push_back(recipesFile.string() + ": Focus recipe \"" + name + "\" is not in the song table");
  }
  if (!errors.empty()) {
    for (const auto& e : errors) std::cerr << e << '\n';
    return 1;
  }

  // Each track has its own random stream, so rendering them side by side changes nothing.
  std::vector<std::string> wavs(recipes.recipes.size());
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < recipes.recipes.size(); ++i) {
    workers.emplace_back([&, i] {
      const auto& r = recipes.recipes[i];
      wavs[i] = musicgen::encodeWav16(musicgen::composeTrack(r), musicgen::kSampleRate, r.seed + 1);
    });
  }
  for (auto& w : workers) w.join();
  // Effects are a fraction of a second each: no threads needed.
  std::vector<std::string> effectWavs;
  for (const auto& e : effects.effects)
    effectWavs.push_back(musicgen::encodeWav16(musicgen::renderEffect(e), musicgen::kSampleRate, e.seed + 1));

  std::set<std::string> written;
  for (std::size_t i = 0; i < recipes.recipes.size(); ++i) {
    const auto& r = recipes.recipes[i];
    const std::string relative = r.folder + "/" + r.name + ".wav";
    std::string error;
    if (!writeReplacing(musicDir / relative, wavs[i], error)) {
      std::cerr << error << '\n';
      return 1;
    }
    written.insert(relative);
    std::cout << "Music/" << relative << ": " << r.seconds() << " s\n";
  }
  for (std::size_t i = 0; i < effects.effects.size(); ++i) {
    const std::string relative = "Sound/" + effects.effects[i].name + ".wav";
    std::string error;
    if (!writeReplacing(musicDir / relative, effectWavs[i], error)) {
      std::cerr << error << '\n';
      return 1;
    }
    written.insert(relative);
    std::cout << "Music/" << relative << "\n";
  }

  std::string previous;
  if (readAll(manifest, previous)) {
    std::istringstream lines(previous);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || written.count(line) || line.find("..") != std::string::npos) continue;
      std::error_code ec;
      std::filesystem::remove(musicDir / line, ec);
    }
  }
  std::string list;
  for (const auto& w : written) list += w + "\n";
  std::string error;
  if (!writeReplacing(manifest, list, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  return 0;
}
