#pragma once

#include <cstdint>
#include <memory>

namespace tvn::runtime {

// How loading one table row's ghost file for a browse ended; the values are the browser's.
enum class HallGhostLoadStatus : std::uint32_t {
    NoGhost = 0,      // the row has no ghost, or its file is not there
    Loaded = 1,       // found, matching the row's digest, decoded and belonging to the row
    Damaged = 2,      // another digest, an unreadable file, or any other failure (a lock time-out)
    Unsupported = 3,  // a ghost of another version, content or rules
    IoFailed = 4,     // the file could not be read (HallIoError)
};

template <class Ghost>
struct BasicHallGhostLoad {
    HallGhostLoadStatus status = HallGhostLoadStatus::NoGhost;
    std::shared_ptr<const Ghost> ghost;  // only when Loaded
};

}  // namespace tvn::runtime
