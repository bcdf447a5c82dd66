#pragma once
// 16-bit PCM mono WAV files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace musicgen {

// The file bytes: samples -1..1 rounded to 16 bits with a small triangular dither from `ditherSeed`.
std::string encodeWav16(const std::vector<float>& samples, int sampleRate, std::uint64_t ditherSeed);

}  // namespace musicgen
