/*
 * Builds the name an unreadable generation file is set aside under, joining a time and a sequence
 * number into a suffix.
 */
#include "storage/preserved_generation_name.h"

#include <chrono>
#include <ratio>
#include <string>

namespace tvn::runtime {

std::filesystem::path preservedGenerationPath(const std::filesystem::path& generation,
                                              std::int64_t time, std::uint64_t sequence) {
    // The += lengthens the last name of the path, where / would have added a component below it.
    return std::filesystem::path(generation) += preservedGenerationSuffix(time, sequence);
}

std::string preservedGenerationSuffix(std::int64_t time, std::uint64_t sequence) {
    return ".damaged-" + std::to_string(time) + "-" + std::to_string(sequence);
}

std::int64_t preservationTime() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace tvn::runtime
