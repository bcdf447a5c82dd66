#include "focus/focus_bgm_wav_export.h"

#include <bit>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "core/res_mgr.h"
#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"

namespace qm {

namespace {

void putU16(char* at, std::uint16_t v) {
  at[0] = static_cast<char>(v & 0xff);
  at[1] = static_cast<char>(v >> 8);
}

void putU32(char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Bytes that start a character: all but UTF-8's continuation bytes.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::string FocusBgmWavExport::SanitizeFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t characters = 0;
  for (char c : name) {
    if (startsCharacter(c) && ++characters > kMaxFileNameCharacters) break;
    // What Linux and Android refuse in a file name: the folder separator and NUL.
    out.push_back(c == '/' || c == '\0' ? '_' : c);
  }
  return out.empty() ? std::string("clip") : out;
}

bool FocusBgmWavExport::FitsInWav(const audio::AudioClip& clip) {
  return clip.samples().size() <= kMaxDataBytes / 2;
}

std::size_t FocusBgmWavExport::WavFileBytes(const audio::AudioClip& clip) {
  return kHeaderBytes + clip.samples().size() * 2;
}

void FocusBgmWavExport::EncodeWavInto(const audio::AudioClip& clip, char* file) {
  const auto samples = clip.samples();
  const auto channels = static_cast<std::uint32_t>(clip.channels());
  const auto rate = static_cast<std::uint32_t>(clip.frequency());
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);

  std::memcpy(file + 0, "RIFF", 4);
  putU32(file + 4, dataBytes + 36);
  std::memcpy(file + 8, "WAVE", 4);
  std::memcpy(file + 12, "fmt ", 4);
  putU32(file + 16, 16);
  putU16(file + 20, 1);  // PCM
  putU16(file + 22, static_cast<std::uint16_t>(channels));
  putU32(file + 24, rate);
  putU32(file + 28, rate * channels * 2);
  putU16(file + 32, static_cast<std::uint16_t>(channels * 2));
  putU16(file + 34, 16);
  std::memcpy(file + 36, "data", 4);
  putU32(file + 40, dataBytes);

  char* data = file + kHeaderBytes;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    auto pcm = static_cast<std::uint16_t>(ToPcm16(samples[i]));
    if constexpr (std::endian::native == std::endian::big) pcm = static_cast<std::uint16_t>((pcm << 8) | (pcm >> 8));
    std::memcpy(data + 2 * i, &pcm, 2);
  }
}

std::string FocusBgmWavExport::EncodeWav(const audio::AudioClip& clip) {
  if (!FitsInWav(clip)) throw std::length_error("the clip " + clip.name() + " is too long for a WAV file");
  std::string file(WavFileBytes(clip), '\0');
  EncodeWavInto(clip, file.data());
  return file;
}

Status FocusBgmWavExport::WriteWavFromClip(const audio::AudioClip& clip, const std::filesystem::path& filepath) {
  if (!FitsInWav(clip)) return Status::failure("the clip " + clip.name() + " is too long for a WAV file");
  // Every byte is written by the encoder, so the buffer is not cleared first: a song's copy is tens of
  // megabytes, written while the user waits for the song to start.
  const std::size_t size = WavFileBytes(clip);
  std::unique_ptr<char[]> file(new char[size]);
  EncodeWavInto(clip, file.get());
  // Not synced: the copy is only a cache, written anew before every use, so a machine that went down
  // before the disk caught up costs nothing; readers see the old file or the new one whole, never a part.
  return writeFileAtomicNoSync(filepath, std::string_view(file.get(), size));
}

bool FocusBgmWavExport::TryExportResourcesClipToWav(const std::string& resourcesPath,
                                                     std::optional<std::string>& absoluteWavPath) {
  absoluteWavPath.reset();
  try {
    if (resourcesPath.empty()) return false;
    auto clip = ResMgr::GetInstance().Load<audio::AudioClip>(resourcesPath);
    if (!clip) return false;

    const std::filesystem::path folder = appPaths().dataDir / kCacheFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw std::filesystem::filesystem_error("cannot create the folder", folder, ec);
    // Copies a killed writer left half-done.
    removeLeftoverTempFiles(folder);

    std::string fileName = resourcesPath;
    for (char& c : fileName)
      if (c == '/') c = '_';
    const std::filesystem::path path = folder / (SanitizeFileName(fileName) + ".wav");
    if (Status written = WriteWavFromClip(*clip, path); !written) throw std::runtime_error(written.message());

    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size <= kHeaderBytes) return false;  // a clip without samples gives nothing to play
    absoluteWavPath = std::filesystem::absolute(path).string();
    return true;
  } catch (const std::exception& e) {
    log::warning(std::string("[FocusBgmWavExport] ") + e.what());
    absoluteWavPath.reset();
    return false;
  }
}

}  // namespace qm
