#include "records/hall/enhanced_hall_ghost.h"

#include <stdexcept>

#include "records/enhanced/enhanced_record_forms.h"
#include "records/hall/enhanced_hall_ghost_file.h"
#include "records/hall/pinned_hall_row.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

void checkEnhancedHallGhostFor(const EnhancedHallGhost& ghost, const EnhancedHallEntry& entry,
                               const EnhancedCompatibility& expected) {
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
    // Only its checks: a pinned ghost must be one that can be stored.
    writeEnhancedHallGhost(ghost);
    const auto pinned = pinnedHallRow<PinnedEnhancedHallGhost>(entry, compatibility);
    pinned->recording = ghost.recording;
    return pinned;
}

}  // namespace tvn::runtime
