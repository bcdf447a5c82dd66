/*
 * Renders a recipe into loop samples by adding layers of notes to a shared Track. Each layer works
 * out pitches from the chord progression and hands its notes to Track::play, which mixes them into
 * a dry buffer and a reverb send. The layers draw from one random stream in call order, so
 * reordering them or adding a single draw changes what later layers play. When the layers and the
 * texture are in, the send goes through the reverb, is summed onto the dry samples, and the result
 * is mastered.
 */
#include "composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "synth.h"

namespace musicgen {
namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};
constexpr int kSlotsPerBar = 8;  // eighth notes

// Semitones above the tonic of the k-th stacked third of the chord on `degree` (k = 0 root, 1 third ...).
int chordTone(int degree, int k) {
  // Degrees count from 1. The third tone (k = 2) on degree 5 gives step 8, so kMajor[1] + 12 = 14,
  // the second an octave up.
  int step = degree - 1 + 2 * k;
  return kMajor[step % 7] + 12 * (step / 7);
}

bool isChordTone(int semitonesAboveTonic, int degree) {
  // The second modulo folds negative input into 0..11: -1 becomes 11.
  int pc = ((semitonesAboveTonic % 12) + 12) % 12;
  for (int k = 0; k < 4; ++k)
    if (chordTone(degree, k) % 12 == pc) return true;
  return false;
}

Voice leadVoice(Lead lead) {
  switch (lead) {
    case Lead::EPiano: return Voice::EPiano;
    case Lead::Bell: return Voice::Bell;
    case Lead::Flute: return Voice::Flute;
    case Lead::Marimba: return Voice::Marimba;
    case Lead::Harp: return Voice::Harp;
  }
  return Voice::EPiano;
}

// Holds the recipe by reference, so the recipe must outlive the track.
struct Track {
  const Recipe& recipe;
  double beat;  // seconds
  double bar;
  LoopBuffer dry;
  LoopBuffer send;  // into the room
  Rng rng;

  Track(const Recipe& r, std::size_t frames, std::uint64_t seed)
      : recipe(r), beat(60.0 / r.bpm), bar(4 * 60.0 / r.bpm), dry(frames), send(frames), rng(seed) {}

  // The progression repeats for as long as the bars last: with two bars per chord and four
  // degrees, bar 9 is chord 4, which wraps to the first degree.
  int degreeAt(int barIndex) const {
    int chord = barIndex / recipe.barsPerChord;
    return recipe.progression[static_cast<std::size_t>(chord) % recipe.progression.size()];
  }

  void play(Voice voice, double start, double midi, double held, double velocity, float dryGain, float sendGain) {
    auto sound = renderVoice(voice, midi, held, velocity, rng);
    // Signed, because timing jitter can put a note of the first bar slightly before 0.
    auto at = static_cast<std::int64_t>(std::llround(start * kSampleRate));
    if (dryGain != 0) dry.add(at, sound, dryGain);
    if (sendGain != 0) send.add(at, sound, sendGain);
  }
};

void padAndBass(Track& t) {
  const Recipe& r = t.recipe;
  for (int b = 0; b < r.bars; b += r.barsPerChord) {
    int degree = t.degreeAt(b);
    double start = b * t.bar, held = r.barsPerChord * t.bar;
    for (int k = 0; k < 4; ++k) {
      // Tones more than 14 semitones above the key drop an octave, which keeps the chords close
      // together: degree 5 gives 7, 11, 14 and 17, and the 17 becomes 5.
      int note = r.key + chordTone(degree, k);
      while (note > r.key + 14) note -= 12;
      t.play(Voice::Pad, start, note, held - 0.3, 0.8, 0.05f, 0.035f);
    }
  }
  const bool village = r.folder == "BK";
  for (int b = 0; b < r.bars; ++b) {
    int root = r.key - 12 + chordTone(t.degreeAt(b), 0);
    // Keeps the bass between 15 and 5 semitones below the key: degree 5 stays at -5, while degree
    // 6 would be -3 and drops to -15.
    if (root > r.key - 5) root -= 12;
    if (village) {
      t.play(Voice::Bass, b * t.bar, root, 1.6 * t.beat, 0.75, 0.16f, 0);
      t.play(Voice::Bass, b * t.bar + 2 * t.beat, root + 7, 1.6 * t.beat, 0.55, 0.16f, 0);
    } else {
      t.play(Voice::Bass, b * t.bar, root, 3.4 * t.beat, 0.7, 0.15f, 0);
    }
  }
}

void arpeggio(Track& t) {
  const Recipe& r = t.recipe;
  // Leaves before any random draw, so without an arpeggio the melody continues the stream where
  // padAndBass left it.
  if (r.arp <= 0) return;
  // Switches instrument when the lead is a harp, so the arpeggio does not share the melody's
  // voice.
  const Voice voice = r.lead == Lead::Harp ? Voice::Marimba : Voice::Harp;
  static const int pattern[kSlotsPerBar] = {0, 1, 2, 3, 2, 1, 2, 1};
  for (int b = 0; b < r.bars; ++b) {
    int degree = t.degreeAt(b);
    for (int s = 0; s < kSlotsPerBar; ++s) {
      int note = r.key + 12 + chordTone(degree, pattern[s]);
      while (note > r.key + 24) note -= 12;
      double accent = s == 0 ? 1.0 : (s % 2 == 0 ? 0.75 : 0.55);
      double start = b * t.bar + s * t.beat / 2 + t.rng.range(-0.004, 0.004);
      t.play(voice, start, note, t.beat * 0.45, accent * t.rng.range(0.85, 1.0), static_cast<float>(0.07 * r.arp),
             static_cast<float>(0.06 * r.arp));
    }
  }
}

// A two-bar rhythm: which eighths start a note. Strong beats are likelier, the end of the figure breathes.
std::vector<bool> rhythm(Track& t) {
  std::vector<bool> onsets(2 * kSlotsPerBar);
  int count = 0;
  while (count < 3) {
    count = 0;
    for (int s = 0; s < 2 * kSlotsPerBar; ++s) {
      // With density 0.5 a slot on beat 1 or 3 starts a note with chance 0.65, one on beat 2 or 4
      // with 0.45 and an offbeat with 0.2; the last three slots get a quarter of that.
      double weight = s % 4 == 0 ? 1.3 : (s % 2 == 0 ? 0.9 : 0.4);
      if (s >= 13) weight *= 0.25;
      onsets[s] = t.rng.chance(std::min(1.0, t.recipe.density * weight));
      count += onsets[s];
    }
  }
  return onsets;
}

// One four-bar phrase: the rhythm twice, pitches walking the pentatonic scale and landing on chord tones
// on the strong beats, the last note held.
void phrase(Track& t, int firstBar, const std::vector<bool>& onsets, std::uint64_t pitchSeed) {
  const Recipe& r = t.recipe;
  std::vector<int> scale;  // melody notes, semitones above the tonic
  for (int octave = 12; octave <= 24; octave += 12)
    for (int p : kPentatonic) scale.push_back(octave + p);
  // Pitches have their own stream, so equal seeds repeat the same walk steps, while timing and
  // loudness still vary through t.rng.
  Rng walk(pitchSeed);
  int at = static_cast<int>(scale.size()) / 2 - 1 + walk.below(3);

  struct Note {
    int slot;
    int pitch;
  };
  std::vector<Note> notes;
  for (int half = 0; half < 2; ++half) {
    for (int s = 0; s < 2 * kSlotsPerBar; ++s) {
      if (!onsets[s]) continue;
      int slot = half * 2 * kSlotsPerBar + s;
      // Repeated entries act as weights: one scale step up or down comes three times in 11 each,
      // the other moves once each.
      static const int steps[] = {-2, -1, -1, 0, 1, 1, 2, -3, 3, -1, 1};
      at = std::clamp(at + steps[walk.below(11)], 0, static_cast<int>(scale.size()) - 1);
      int degree = t.degreeAt(firstBar + slot / kSlotsPerBar);
      if (slot % 4 == 0 && !isChordTone(scale[at], degree)) {
        // Nearest neighbours first, upwards before downwards. Moving `at` itself makes the walk go
        // on from the corrected note; if none fits, the pitch stays.
        for (int d : {1, -1, 2, -2}) {
          int c = std::clamp(at + d, 0, static_cast<int>(scale.size()) - 1);
          if (isChordTone(scale[c], degree)) {
            at = c;
            break;
          }
        }
      }
      notes.push_back({slot, scale[at]});
    }
  }
  // End the phrase at rest on a chord tone.
  if (!notes.empty()) {
    int degree = t.degreeAt(firstBar + notes.back().slot / kSlotsPerBar);
    // Scanning from the bottom picks the lowest chord tone within 4 semitones, not the nearest: on
    // degree 1 a final 19 becomes 16. Without a match the pitch stays.
    for (int c = 0; c < static_cast<int>(scale.size()); ++c) {
      if (isChordTone(scale[c], degree) && std::abs(scale[c] - notes.back().pitch) <= 4) {
        notes.back().pitch = scale[c];
        break;
      }
    }
  }
  const Voice voice = leadVoice(r.lead);
  const double eighth = t.beat / 2;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    int nextSlot = i + 1 < notes.size() ? notes[i + 1].slot : 4 * kSlotsPerBar;
    // A note ends where the next begins, or after four eighths at most; the last may ring for
    // eight but not past the phrase's 32 slots.
    int length = std::min(nextSlot - notes[i].slot, i + 1 < notes.size() ? 4 : 8);
    double start = (firstBar * kSlotsPerBar + notes[i].slot) * eighth + t.rng.range(-0.006, 0.006);
    double velocity = (notes[i].slot % kSlotsPerBar == 0 ? 0.9 : 0.75) * t.rng.range(0.85, 1.0);
    t.play(voice, start, r.key + notes[i].pitch, length * eighth * 0.92, velocity, 0.2f, 0.09f);
  }
}

void melody(Track& t) {
  const Recipe& r = t.recipe;
  const int phrases = r.bars / 4;
  auto a = rhythm(t);
  auto b = rhythm(t);
  std::uint64_t seedA = t.rng.next(), seedB = t.rng.next();
  // The first phrase leaves the chords alone, then A A B A ..., the repeats of A slightly varied.
  for (int p = 1; p < phrases; ++p) {
    bool isB = p % 3 == 0;
    // Phrases 1 and 5 use seedA, 2 and 4 use seedA + 1, and 3 and 6 use seedB, so repeats of A
    // share the rhythm but not the pitch walk.
    std::uint64_t seed = isB ? seedB : seedA + (p % 2 == 0 ? 1 : 0);
    phrase(t, p * 4, isB ? b : a, seed);
  }
}

void shakers(Track& t) {
  const Recipe& r = t.recipe;
  if (r.shaker <= 0) return;
  static const double accents[kSlotsPerBar] = {0.8, 0.35, 0.55, 0.35, 0.7, 0.35, 0.55, 0.4};
  for (int b = 0; b < r.bars; ++b)
    for (int s = 0; s < kSlotsPerBar; ++s)
      t.play(Voice::Shaker, b * t.bar + s * t.beat / 2 + t.rng.range(-0.003, 0.003), 0,
             0, accents[s] * t.rng.range(0.8, 1.0), static_cast<float>(0.06 * r.shaker), 0.01f);
}

}  // namespace

std::vector<float> composeTrack(const Recipe& recipe) {
  const auto frames = static_cast<std::size_t>(std::llround(recipe.seconds() * kSampleRate));
  // Mixes the name into the seed, so tracks given the same seed number still get their own
  // streams. The unsigned products wrap, which is well defined.
  std::uint64_t seed = recipe.seed * 0x100000001B3ull;
  for (unsigned char c : recipe.name) seed = (seed ^ c) * 0x100000001B3ull;
  Track t(recipe, frames, seed);

  padAndBass(t);
  arpeggio(t);
  melody(t);
  shakers(t);
  switch (recipe.texture) {
    case Texture::Rain: addRain(t.dry, 0.05, t.rng); break;
    case Texture::Breeze: addBreeze(t.dry, 0.04, t.rng); break;
    case Texture::Birds: addBirds(t.dry, 0.035, t.rng); break;
    case Texture::None: break;
  }

  std::vector<float> mix = t.dry.samples();
  auto wet = reverbLoop(t.send.samples());
  // Relies on reverbLoop returning at least as many samples as it was given.
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += wet[i];
  master(mix, recipe.folder == "Focus" ? 0.085 : 0.1);
  return mix;
}

}  // namespace musicgen
