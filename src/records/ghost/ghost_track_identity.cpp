/*
 * Hashes one fixed range of the payload, which must reach byte 133,506, the range's end; bytes
 * outside the range do not affect the identity.
 */
#include "records/ghost/ghost_track_identity.h"

#include <stdexcept>

#include "common/fnv1a64.h"

namespace tvn::runtime {

std::uint64_t ghostTrackIdentity(std::span<const std::uint8_t> payload) {
    if (payload.size() < kGhostTrackDatabaseOffset + kGhostTrackDatabaseSize) {
        throw std::invalid_argument("Missing source track geometry for ghost identity");
    }
    return fnv1a64(payload.subspan(kGhostTrackDatabaseOffset, kGhostTrackDatabaseSize));
}

}  // namespace tvn::runtime
