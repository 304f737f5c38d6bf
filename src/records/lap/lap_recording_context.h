#pragma once

#include <cstdint>
#include <string>

namespace tvn::runtime {

// What the session hands the lap recorder when a race starts.
struct LapRecordingContext {
    std::string owner;  // the career identity
    std::uint32_t track = 0;
    bool super = false;
    bool competitionRace = false;
    std::uint64_t trackIdentity = 0;  // 0: the live session's identity is taken
};

}  // namespace tvn::runtime
