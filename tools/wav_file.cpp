/*
 * Builds the whole sound file in memory, header fields first and samples after, through two small
 * append helpers, then writes it to disk in one call and reports failure as text.
 */
#include "wav_file.h"

#include <fstream>
#include <vector>

namespace tvn::headless {

namespace {

// Appends the low `count` bytes of the value, lowest first, whatever the host's byte order: 300
// with count 2 gives 2C 01.
void put(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
    for (int k = 0; k < count; ++k) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    }
}

// The array type admits only four-character tags; their closing zero is left out.
void put(std::vector<std::uint8_t>& bytes, const char (&tag)[5]) {
    bytes.insert(bytes.end(), tag, tag + 4);
}

}  // namespace

std::string writeStereoWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
                           std::uint32_t rate) {
    constexpr std::uint32_t kChannels = 2;
    constexpr std::uint32_t kBytesPerSample = 2;
    const std::uint64_t dataBytes = samples.size() * std::uint64_t{kBytesPerSample};
    // The RIFF size field holds 36 + dataBytes in 32 bits, so a larger sum would wrap. An odd
    // sample count would leave half a frame.
    if (samples.size() % kChannels != 0 || dataBytes > 0xFFFFFFFFull - 36) {
        return "the sound does not fit a WAVE file";
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    put(bytes, "RIFF");
    put(bytes, static_cast<std::uint32_t>(36 + dataBytes), 4);
    put(bytes, "WAVE");
    put(bytes, "fmt ");
    put(bytes, 16, 4);  // the format chunk's size
    put(bytes, 1, 2);   // PCM
    put(bytes, kChannels, 2);
    put(bytes, rate, 4);
    put(bytes, rate * kChannels * kBytesPerSample, 4);  // bytes a second
    put(bytes, kChannels * kBytesPerSample, 2);         // bytes a frame
    put(bytes, 8 * kBytesPerSample, 2);                 // bits a sample
    put(bytes, "data");
    put(bytes, static_cast<std::uint32_t>(dataBytes), 4);
    for (const std::int16_t sample : samples) {
        put(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test below also catches a failure that shows
    // only then.
    file.close();
    return file ? "" : "cannot write " + path.string();
}

}  // namespace tvn::headless
