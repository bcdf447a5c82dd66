#pragma once
// Decodes a sound file into a clip of float samples at the file's own rate and channel count.
//
// WAV (PCM 8/16/24/32-bit, float, ADPCM, A-law, mu-law) goes through SDL's own reader and needs no device.
// OGG Vorbis/Opus, MP3 and FLAC go through SDL_mixer's decoders, which only convert into an open device's
// format: the file's rate and channels are read from its header and a device of exactly that format is
// opened for the length of the decode. When nothing else has started SDL's audio, that device is on the
// "dummy" driver, so decoding works headless and never touches the sound card. While the sound device is
// open, the decode opens a second device on the same driver; a driver that allows only one (dummy, disk)
// has the sound device step aside for the decode.
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace qm {
class Resources;
}

namespace qm::audio {

// None, with one warning, for a missing, unreadable or damaged file. Safe to call from a loading thread.
std::shared_ptr<AudioClip> decodeClip(const std::filesystem::path& path);

using ClipDecode = std::function<std::shared_ptr<AudioClip>(const std::filesystem::path& file)>;

// Lets the resource store load clips by path (".ogg", ".wav", ".mp3", ".flac", in that preference) through
// `decode`. The store keeps a clip only while something holds it: a track that no longer plays leaves memory.
void registerAudioClipType(qm::Resources& store, ClipDecode decode = decodeClip);

}  // namespace qm::audio
