#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/ghost/ghost_sample.h"
#include "records/hall/attempt_identity.h"
#include "records/hall/hall_bcd_time.h"
#include "records/hall/hall_board_key.h"
#include "records/hall/hall_of_fame.h"
#include "records/lap/lap_crossing_record.h"

namespace tvn::runtime {

// The ghost of one Original Hall lap entry, as its ghost file holds it. Loaded ghosts are shared
// const records.
struct HallGhost {
    HallCompatibility compatibility;
    AttemptIdentity attemptIdentity{};
    HallBoardKey boardKey;     // always a lap board
    HallBcdTime time;          // the lap time on the game's clock
    std::int64_t lapTime = 0;  // microseconds, end crossing time - start crossing time
    LapCrossingRecord start;
    LapCrossingRecord end;
    std::vector<GhostSample> samples;
    std::vector<GhostBridgeRecord> bridgeRecords;
};

// An entry and its ghost in one self-contained record, for a Practice race against the ghost;
// made once on the Hall worker and then only read.
struct PinnedHallGhost {
    AttemptIdentity attemptIdentity{};
    HallBoardKey boardKey;
    std::string displayName;
    HallBcdTime time;
    HallGhostDigest ghostDigest{};
    bool hasGhost = false;
    HallCompatibility compatibility;
    HallBcdTime ghostTime;
    std::int64_t lapTime = 0;
    LapCrossingRecord start;
    LapCrossingRecord end;
    std::vector<GhostSample> samples;
    std::vector<GhostBridgeRecord> bridgeRecords;
};

// The checks of a personal-best ghost lap, applied to a Hall ghost. Every failure is
// std::runtime_error "Invalid Hall ghost", except a bad board key ("Invalid Hall board") and a
// lap time outside the game's clock (decodeHallBcdTime's messages), which are
// std::invalid_argument.
void validateHallGhost(const HallGhost& ghost);

// Whether a ghost belongs to an entry: another content or rules identity than `expected` is
// UnsupportedHallGhost "Hall ghost uses different content or rules"; another attempt, board or
// time is "Invalid Hall ghost".
void checkHallGhostFor(const HallGhost& ghost, const HallEntry& entry,
                       const HallCompatibility& expected);

// checkHallGhostFor, then the ghost must be writable (valid); the pinned record copies the
// entry (all but its insertion sequence), the compatibility and the ghost.
std::shared_ptr<const PinnedHallGhost> pinHallGhost(const HallEntry& entry, const HallGhost& ghost,
                                                    const HallCompatibility& compatibility);

}  // namespace tvn::runtime
