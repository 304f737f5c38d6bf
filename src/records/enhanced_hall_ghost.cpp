/*
 * Checks that a ghost belongs to a given Hall entry and makes a shared, immutable pinned form of
 * it. Pinning first checks the match, then that the ghost can be written, and builds the result
 * only when both pass.
 */
#include "records/enhanced_hall_ghost.h"

#include <stdexcept>

#include "records/enhanced_hall_ghost_file.h"
#include "records/enhanced_record_forms.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

void checkEnhancedHallGhostFor(const EnhancedHallGhost& ghost, const EnhancedHallEntry& entry,
                               const EnhancedCompatibility& expected) {
    // Compared first, so a ghost from other content is reported as unsupported rather than
    // malformed, even when its identity or board differs too.
    if (ghost.compatibility != expected) {
        throw UnsupportedEnhancedRecords(
            "Enhanced record belongs to different content, rules or timing");
    }
    if (ghost.attemptIdentity != entry.attemptIdentity || ghost.boardKey.raceKind != 0 ||
        hallBoardIndex(ghost.boardKey) != hallBoardIndex(entry.boardKey) ||
        ghost.recording.time != entry.time) {
        throw std::runtime_error(kInvalidEnhancedFormat);
    }
}

std::shared_ptr<const PinnedEnhancedHallGhost> pinEnhancedHallGhost(
    const EnhancedHallEntry& entry, const EnhancedHallGhost& ghost,
    const EnhancedCompatibility& compatibility) {
    checkEnhancedHallGhostFor(ghost, entry, compatibility);
    writeEnhancedHallGhost(
        ghost);  // only its checks: a pinned ghost must be one that can be stored
    // The compatibility passed in equals the ghost's own by now, as the match check above threw
    // otherwise.
    return std::make_shared<const PinnedEnhancedHallGhost>(PinnedEnhancedHallGhost{
        .attemptIdentity = entry.attemptIdentity,
        .boardKey = entry.boardKey,
        .displayName = entry.displayName,
        .time = entry.time,
        .ghostDigest = entry.ghostDigest,
        .hasGhost = entry.hasGhost,
        .compatibility = compatibility,
        .recording = ghost.recording,
    });
}

}  // namespace tvn::runtime
