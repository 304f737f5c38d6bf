/*
 * Checks a Hall ghost on its own, checks it against the table entry it should belong to, and joins
 * the two into one record for a race. Pinning runs both checks before it copies anything, so a
 * record is built just from a matching, storable ghost. Failures leave as exceptions, not as
 * return values.
 */
#include "records/hall/hall_ghost.h"

#include <algorithm>
#include <stdexcept>

#include "records/ghost/ghost_lap_checks.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_ghost_file.h"
#include "records/hall/pinned_hall_row.h"

namespace tvn::runtime {

namespace {

[[noreturn]] void invalidGhost() {
    throw std::runtime_error("Invalid Hall ghost");
}

}  // namespace

void validateHallGhost(const HallGhost& ghost) {
    if (ghost.compatibility.contentId == 0 || ghost.compatibility.rulesId == 0 ||
        ghost.boardKey.raceKind != 0) {
        invalidGhost();
    }
    // Called for its exception alone: a key that names no board throws here, and the index is
    // dropped. The clock time below is checked the same way.
    hallBoardIndex(ghost.boardKey);
    decodeHallBcdTime(ghost.time, 0);
    if (std::ranges::all_of(ghost.attemptIdentity, [](std::uint8_t byte) { return byte == 0; })) {
        invalidGhost();
    }
    if (!ghostLapPathValid(ghost, ghost.lapTime, ghost.boardKey.track)) {
        invalidGhost();
    }
}

void checkHallGhostFor(const HallGhost& ghost, const HallEntry& entry,
                       const HallCompatibility& expected) {
    // Compared first, so that a ghost of other content or rules is reported as unsupported even
    // when its attempt, board or time differs too.
    if (ghost.compatibility != expected) {
        throw UnsupportedHallGhost("Hall ghost uses different content or rules");
    }
    if (ghost.attemptIdentity != entry.attemptIdentity ||
        hallBoardIndex(ghost.boardKey) != hallBoardIndex(entry.boardKey) ||
        ghost.time != entry.time) {
        invalidGhost();
    }
}

std::shared_ptr<const PinnedHallGhost> pinHallGhost(const HallEntry& entry, const HallGhost& ghost,
                                                    const HallCompatibility& compatibility) {
    checkHallGhostFor(ghost, entry, compatibility);
    // The bytes are thrown away. The writer starts with validateHallGhost, which checkHallGhostFor
    // does not call.
    writeHallGhost(ghost);  // only its checks: a pinned ghost must be one that can be stored
    // Still writable here, so that the ghost's fields can be added; the return type makes it const
    // for the callers.
    const auto pinned = pinnedHallRow<PinnedHallGhost>(entry, compatibility);
    pinned->ghostTime = ghost.time;
    pinned->lapTime = ghost.lapTime;
    pinned->start = ghost.start;
    pinned->end = ghost.end;
    pinned->samples = ghost.samples;
    pinned->bridgeRecords = ghost.bridgeRecords;
    return pinned;
}

}  // namespace tvn::runtime
