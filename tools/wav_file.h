#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tvn::headless {

// Writes 16-bit stereo PCM (left then right) at `rate` frames a second as a RIFF WAVE file: the
// 44-byte header, then the samples little-endian. Returns "" or what went wrong.
std::string writeStereoWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
                           std::uint32_t rate);

}  // namespace tvn::headless
