#pragma once

#include <cstdint>
#include <filesystem>

namespace tvn::runtime {

// The name an unreadable generation file is set aside under: its own name followed by
// ".damaged-", the time T and "-" and the job's sequence number S, both in decimal (T signed).
// "3-super.tvn-ghost.bak2" becomes "3-super.tvn-ghost.bak2.damaged-T-S".
std::filesystem::path preservedGenerationPath(const std::filesystem::path& generation,
                                              std::int64_t time, std::uint64_t sequence);

// The system clock in 100-nanosecond units since 1970-01-01 UTC: the T of a preserved name.
std::int64_t preservationTime();

}  // namespace tvn::runtime
