#pragma once

#include <memory>
#include <string>

#include "records/enhanced/enhanced_compatibility.h"
#include "records/enhanced/enhanced_recording.h"
#include "records/hall/attempt_identity.h"
#include "records/hall/enhanced_hall_of_fame.h"
#include "records/hall/hall_board_key.h"

namespace tvn::runtime {

// The ghost of one Enhanced Hall lap entry: its whole recording. Loaded ghosts are shared const
// records.
struct EnhancedHallGhost {
    EnhancedCompatibility compatibility;
    AttemptIdentity attemptIdentity{};
    HallBoardKey boardKey;  // always a lap board
    EnhancedRecording recording;
};

// An Enhanced entry and its ghost in one self-contained record, for a Practice race or a rival
// target; made once and then only read.
struct PinnedEnhancedHallGhost {
    AttemptIdentity attemptIdentity{};
    HallBoardKey boardKey;
    std::string displayName;
    RankedEnhancedTime time;
    HallGhostDigest ghostDigest{};
    bool hasGhost = false;
    EnhancedCompatibility compatibility;
    EnhancedRecording recording;
};

// Another compatibility than `expected` is UnsupportedEnhancedRecords "Enhanced record belongs to
// different content, rules or timing"; another attempt, a race board, another board or a
// recording time that differs from the entry's in any field is "Invalid Enhanced record format".
void checkEnhancedHallGhostFor(const EnhancedHallGhost& ghost, const EnhancedHallEntry& entry,
                               const EnhancedCompatibility& expected);

// checkEnhancedHallGhostFor, then the ghost must be writable; the pinned record copies the entry
// (all but its insertion sequence), the compatibility and the recording.
std::shared_ptr<const PinnedEnhancedHallGhost> pinEnhancedHallGhost(
    const EnhancedHallEntry& entry, const EnhancedHallGhost& ghost,
    const EnhancedCompatibility& compatibility);

}  // namespace tvn::runtime
