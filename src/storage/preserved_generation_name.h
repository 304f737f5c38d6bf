#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tvn::runtime {

// The name an unreadable generation file is set aside under: its own name followed by
// ".damaged-", the time T and "-" and the job's sequence number S, both in decimal (T signed).
// "3-super.tvn-ghost.bak2" becomes "3-super.tvn-ghost.bak2.damaged-T-S".
std::filesystem::path preservedGenerationPath(const std::filesystem::path& generation,
                                              std::int64_t time, std::uint64_t sequence);
// What that name appends: ".damaged-T-S".
std::string preservedGenerationSuffix(std::int64_t time, std::uint64_t sequence);

// The system clock in 100-nanosecond units since 1970-01-01 UTC: the T of a preserved name.
std::int64_t preservationTime();

// The steady clock in nanoseconds: the suffix of what a multiplayer game or a Hall category sets
// aside, and of a settings file set aside. Inline, so that the settings reader needs no more
// than its own file.
inline std::int64_t steadyClockNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace tvn::runtime
