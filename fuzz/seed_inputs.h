#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A target's seed inputs, built from the same valid files the target edits: inputs that get past
// the size, magic, checksum and identity checks at once, which random bytes would take a long
// time to find. With TVN_FUZZ_SEEDS_TO naming a folder, a target writes them there and ends
// instead of fuzzing (tools/fuzz-corpus.sh asks for them before it merges); the corpus keeps a
// seed only while it reaches coverage that no other input does.
namespace tvn::fuzzing {

using Input = std::vector<std::uint8_t>;

// The input made of a first byte (the one that picks the target's mode) and then `rest`.
inline Input input(std::uint8_t first, std::span<const std::uint8_t> rest = {}) {
    Input bytes{first};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

inline Input input(std::uint8_t first, std::string_view rest) {
    return input(first, std::span(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()));
}

inline Input textInput(std::string_view text) {
    return Input(text.begin(), text.end());
}

// One single-byte input for each of `firsts`: each mode named starting from its valid file with
// no edits.
inline std::vector<Input> modeInputs(std::initializer_list<std::uint8_t> firsts) {
    std::vector<Input> inputs;
    for (const std::uint8_t first : firsts) {
        inputs.push_back(Input{first});
    }
    return inputs;
}

// Appends the valid files themselves as inputs, the k-th behind the first byte k.
inline void appendFileInputs(std::vector<Input>& inputs, std::initializer_list<Input> files) {
    std::uint8_t first = 0;
    for (const Input& file : files) {
        inputs.push_back(input(first++, file));
    }
}

// Writes the inputs `seeds()` gives as "seed-1", "seed-2", ... into the folder that
// TVN_FUZZ_SEEDS_TO names and ends the process; returns at once when the variable is not set.
template <typename Seeds>
void writeSeedInputsWhenAsked(Seeds seeds) {
    const char* folder = std::getenv("TVN_FUZZ_SEEDS_TO");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    std::filesystem::create_directories(folder);
    int number = 0;
    for (const Input& seed : seeds()) {
        const std::filesystem::path path =
            std::filesystem::path(folder) / ("seed-" + std::to_string(++number));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.data()),
                  static_cast<std::streamsize>(seed.size()));
        if (!out.flush()) {
            std::exit(1);
        }
    }
    std::exit(0);
}

}  // namespace tvn::fuzzing
