// The generated music as the app plays it, read from the staged asset folder: every focus song of the song
// table and every village tune loops without a click (the last sample runs on into the first, in the file
// and through the mixer at the device rate), and the focus songs share one moderate loudness, so that a
// 25-minute period neither ticks at each repeat nor jumps in level when the song changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/tables/table_parser.h"
#include "core/tables/table_rows.h"
#include "engine/atomic_file.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_decoder.h"
#include "engine/audio/mixer.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kMusic = fs::path(QUILLMERE_STAGED_ASSETS) / "Music";

// The focus songs' loudness: one target for all, moderate for 25 minutes under headphones.
constexpr double kFocusRmsDb = -21.4;
constexpr double kFocusRmsToleranceDb = 1.0;
constexpr double kFocusRmsSpreadDb = 0.5;  // between the loudest and the quietest song
constexpr double kPeakCeilingDb = -3.0;
constexpr double kDcCeiling = 0.001;  // -60 dBFS
// A period repeats its song at most this often in 25 minutes: a minute per loop at least.
constexpr double kShortestFocusLoopSeconds = 60.0;
// Below one step of a 16-bit sample: differences of rounding, not of sound.
constexpr double kTolerance = 1e-6;

double db(double linear) { return 20.0 * std::log10(linear); }

// For each j, the largest of a[j .. j + w - 1] (j + w <= a.size()), in linear time: the running maxima
// within blocks of w from either end of each block meet in every window.
std::vector<double> windowMaxima(const std::vector<double>& a, std::size_t w) {
  const std::size_t n = a.size();
  std::vector<double> fromStart(n), toEnd(n);
  for (std::size_t i = 0; i < n; ++i) fromStart[i] = i % w == 0 ? a[i] : std::max(fromStart[i - 1], a[i]);
  for (std::size_t i = n; i-- > 0;) toEnd[i] = (i + 1) % w == 0 || i + 1 == n ? a[i] : std::max(toEnd[i + 1], a[i]);
  std::vector<double> out(n - w + 1);
  for (std::size_t j = 0; j + w <= n; ++j) out[j] = std::max(toEnd[j], fromStart[j + w - 1]);
  return out;
}

// How far the loop point stands out from the 10 ms either side of it, and how far the most outstanding
// point inside the clip stands out from its own 10 ms. `values` holds one figure per sample; an event at
// index i spans the `span` figures that end there, and is measured as its largest figure over the largest
// figure in the window around it. The loop point is the event that ends at index 0.
struct StandOut {
  double seam = 0, inside = 0;
};

StandOut standOut(const std::vector<double>& values, std::size_t span, int rate) {
  const std::size_t n = values.size(), w = static_cast<std::size_t>(rate / 100);
  // Unrolled around the loop: unrolled[k] = values[(k - w) mod n], for k from 0 to n + 2w.
  std::vector<double> unrolled;
  unrolled.reserve(n + 2 * w + 1);
  unrolled.insert(unrolled.end(), values.end() - static_cast<std::ptrdiff_t>(w), values.end());
  unrolled.insert(unrolled.end(), values.begin(), values.end());
  unrolled.insert(unrolled.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(w + 1));
  // maxima[j] covers values[j - w .. j - 1]: the window before index j, and maxima[i + w + 1] the one after i.
  const auto maxima = windowMaxima(unrolled, w);
  StandOut s;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t first = (i + n - (span - 1)) % n;
    double event = 0;
    for (std::size_t k = 0; k < span; ++k) event = std::max(event, values[(first + k) % n]);
    const double reference = std::max(maxima[first], maxima[i + w + 1]);
    constexpr double kUnheardOf = std::numeric_limits<double>::infinity();  // a step out of silence
    const double ratio = reference > 0 ? event / reference : (event > 0 ? kUnheardOf : 0.0);
    if (i == 0) s.seam = ratio;
    else s.inside = std::max(s.inside, ratio);
  }
  return s;
}

struct Loudness {
  double rmsDb = 0, peakDb = 0, dc = 0;
};

Loudness loudness(std::span<const float> x) {
  double sum = 0, squares = 0, peak = 0;
  for (float v : x) {
    sum += v;
    squares += double(v) * v;
    peak = std::max(peak, double(std::abs(v)));
  }
  const auto n = static_cast<double>(x.size());
  return {db(std::sqrt(squares / n)), db(peak), sum / n};
}

// What the loop point of a clip looks like beside the rest of it.
struct LoopFigures {
  double seamJump = 0;      // |x[0] - x[n-1]|
  double largestJump = 0;   // the largest step between neighbouring samples inside the clip
  double nearSeamJump = 0;  // the largest step within 10 ms either side of the loop point, its own left out
  StandOut jumps;           // steps between neighbouring samples
  StandOut bends;           // second differences, which a cut that keeps the level but breaks the slope shows
};

LoopFigures measureLoop(std::span<const float> x, int rate) {
  const std::size_t n = x.size();
  // jumps[i]: the step into sample i; bends[i]: the second difference at sample i; both around the loop.
  std::vector<double> jumps(n), bends(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double previous = x[(i + n - 1) % n], here = x[i], next = x[(i + 1) % n];
    jumps[i] = std::abs(here - previous);
    bends[i] = std::abs(next - 2 * here + previous);
  }
  LoopFigures f;
  f.seamJump = jumps[0];
  f.largestJump = *std::max_element(jumps.begin() + 1, jumps.end());
  const auto window = static_cast<std::ptrdiff_t>(rate / 100);
  f.nearSeamJump = std::max(*std::max_element(jumps.begin() + 1, jumps.begin() + window + 1),
                            *std::max_element(jumps.end() - window, jumps.end()));
  f.jumps = standOut(jumps, 1, rate);
  // The loop point bends the two samples beside it: the last and the first.
  f.bends = standOut(bends, 2, rate);
  return f;
}

// The loop point does not stand out: its step is no larger than the largest inside the clip, and neither
// its step nor its bend stands out from the 10 ms around it more than some point inside the clip does from
// its own. A loop rendered to meet itself passes by construction: its loop point is one point among all.
::testing::AssertionResult loopsWithoutAClick(const LoopFigures& f) {
  if (f.seamJump <= f.largestJump + kTolerance && f.jumps.seam <= f.jumps.inside + kTolerance &&
      f.bends.seam <= f.bends.inside + kTolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "loop point: step " << f.seamJump << " (largest inside " << f.largestJump
                                       << "); step over the 10 ms around it " << f.jumps.seam << " (inside at most "
                                       << f.jumps.inside << "); bend over the 10 ms around it " << f.bends.seam
                                       << " (inside at most " << f.bends.inside << ")";
}

// Decoded once for all the checks of this file.
std::shared_ptr<audio::AudioClip> decoded(const fs::path& file) {
  static std::map<fs::path, std::shared_ptr<audio::AudioClip>> cache;
  auto [it, added] = cache.try_emplace(file);
  if (added) it->second = audio::decodeClip(file);
  auto clip = it->second;
  EXPECT_NE(clip, nullptr) << file;
  if (clip) {
    EXPECT_EQ(clip->channels(), 1) << file;
    EXPECT_GT(clip->frames(), static_cast<std::size_t>(clip->frequency())) << file;
  }
  return clip;
}

// The largest step of the mixer's output at the device rate within half a millisecond of the loop point
// of a looping clip.
double mixedStepAtTheSeam(std::shared_ptr<const audio::AudioClip> clip) {
  constexpr int kRate = 48000;
  audio::Mixer mixer;
  const audio::VoiceId voice = mixer.createVoice();
  mixer.setClip(voice, clip);
  mixer.setLoop(voice, true);
  const double lead = 0.01;  // seconds before the end
  mixer.setPositionFrames(voice, static_cast<double>(clip->frames()) - lead * clip->frequency());
  mixer.play(voice);
  std::vector<float> out(static_cast<std::size_t>(2 * lead * kRate) * audio::Mixer::kOutputChannels);
  mixer.mix(out, kRate);
  const auto seam = static_cast<std::ptrdiff_t>(lead * kRate);
  const std::ptrdiff_t half = kRate / 2000;
  double largest = 0;
  for (std::ptrdiff_t i = seam - half; i <= seam + half; ++i)
    largest = std::max(largest, double(std::abs(out[2 * static_cast<std::size_t>(i)] -
                                                out[2 * static_cast<std::size_t>(i - 1)])));
  return largest;
}

std::vector<std::string> focusSongs() {
  auto bytes = readFile(fs::path(QUILLMERE_STAGED_ASSETS) / "Binary/songData.bytes");
  EXPECT_TRUE(bytes.has_value());
  std::vector<std::string> names;
  if (!bytes) return names;
  auto parsed = parseTable<songDataContainer>(*bytes);
  EXPECT_NE(parsed.table, nullptr) << parsed.error;
  if (parsed.table)
    for (const auto& [id, row] : parsed.table->dataDic) names.push_back(row.Name);
  EXPECT_FALSE(names.empty());
  return names;
}

std::vector<fs::path> villageTunes() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kMusic / "BK"))
    if (e.path().extension() == ".wav") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  EXPECT_FALSE(files.empty());
  return files;
}

// Cycles of a few sines that fit the loop exactly, and the same cut short in the middle of a cycle: the
// click of a loop that was not rendered to meet itself.
TEST(MusicLoops, TheCheckTellsALoopThatMeetsItselfFromOneCutShort) {
  constexpr int kRate = 22050;
  std::vector<float> whole(kRate);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    whole[i] = static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * 225 * t) +
                                  0.1 * std::sin(2 * std::numbers::pi * 441 * t + 1.0) +
                                  0.05 * std::sin(2 * std::numbers::pi * 3 * t));
  }
  EXPECT_TRUE(loopsWithoutAClick(measureLoop(whole, kRate)));
  for (std::size_t cut : {23u, 37u, 61u}) {
    std::vector<float> shorter(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(loopsWithoutAClick(measureLoop(shorter, kRate))) << cut << " samples short";
  }
  // Turned so that the loop point falls anywhere else, a whole loop stays whole.
  std::rotate(whole.begin(), whole.begin() + 5000, whole.end());
  EXPECT_TRUE(loopsWithoutAClick(measureLoop(whole, kRate)));
}

TEST(MusicLoops, EveryFocusSongAndVillageTuneLoopsWithoutAClick) {
  std::vector<fs::path> files;
  for (const auto& name : focusSongs()) files.push_back(kMusic / "Focus" / (name + ".wav"));
  const auto village = villageTunes();
  files.insert(files.end(), village.begin(), village.end());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    auto clip = decoded(file);
    if (!clip) continue;
    const LoopFigures f = measureLoop(clip->samples(), clip->frequency());
    EXPECT_TRUE(loopsWithoutAClick(f));
    const Loudness level = loudness(clip->samples());
    EXPECT_LT(std::abs(level.dc), kDcCeiling) << "a loop that does not sit on zero thumps when it starts and stops";
    // Played at the device rate, the loop point blends into the start: no step larger than the clip's own.
    const double mixed = mixedStepAtTheSeam(clip);
    EXPECT_LE(mixed, f.nearSeamJump + kTolerance) << "through the mixer at 48 kHz";
    // The figures, for --gtest_output=xml.
    std::ostringstream figures;
    figures << "rms " << level.rmsDb << " dBFS, peak " << level.peakDb << " dBFS, dc " << level.dc << "; loop step "
            << f.seamJump << " (10 ms around " << f.nearSeamJump << ", inside " << f.largestJump << "), stands out "
            << f.jumps.seam << " (inside " << f.jumps.inside << "), bend " << f.bends.seam << " (inside "
            << f.bends.inside << "); mixed step " << mixed;
    ::testing::Test::RecordProperty(file.stem().string(), figures.str());
  }
}

TEST(MusicLoops, TheFocusSongsShareOneModerateLoudness) {
  double loudest = -200, quietest = 0;
  for (const auto& name : focusSongs()) {
    SCOPED_TRACE(name);
    auto clip = decoded(kMusic / "Focus" / (name + ".wav"));
    if (!clip) continue;
    const Loudness f = loudness(clip->samples());
    EXPECT_NEAR(f.rmsDb, kFocusRmsDb, kFocusRmsToleranceDb);
    EXPECT_LT(f.peakDb, kPeakCeilingDb);
    EXPECT_GE(clip->length(), kShortestFocusLoopSeconds);
    loudest = std::max(loudest, f.rmsDb);
    quietest = std::min(quietest, f.rmsDb);
  }
  EXPECT_LE(loudest - quietest, kFocusRmsSpreadDb) << "switching songs changes the level";
}

}  // namespace
}  // namespace qm::test
