#pragma once

#include <cstdint>

namespace tvn::runtime {

// What a Hall store answers to a submission; the values are part of the session's contract.
enum class HallSubmitResult : std::uint32_t {
    Queued = 0,
    // The same attempt is already queued or being committed with the same ghost; nothing changed.
    AlreadyQueued = 1,
    // Not among the best 20 of its board among the queued submissions; nothing queued.
    WouldNotRank = 2,
    // Queuing it would exceed the store's pending byte limit; nothing changed, and the store
    // takes further submissions as before.
    PendingBoundReached = 3,
    // The Enhanced store only: the time cannot be ranked (not valid, or a status other than 0).
    Unrankable = 4,
};

}  // namespace tvn::runtime
