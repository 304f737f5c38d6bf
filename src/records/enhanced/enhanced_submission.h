#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records/hall/attempt_identity.h"
#include "records/hall/enhanced_hall_ghost.h"
#include "records/hall/enhanced_hall_of_fame.h"

namespace tvn::runtime {

// One candidate Enhanced Hall entry with its ghost; captured and encoded forms as for
// HallSubmission (hall_submission.h).
struct EnhancedSubmission {
    EnhancedHallEntry entry;  // all but the insertion sequence, which the table gives
    std::vector<std::uint8_t> encodedGhost;
    std::shared_ptr<const EnhancedHallGhost> recording;
};

// The largest pending bound an Enhanced store takes; the careers mode uses it.
constexpr std::uint64_t kMaxEnhancedHallPendingBytes = 1'932'449'280;

// The attempt identity of an Enhanced attempt: the run identity is first derived for the timing
// (the first 16 bytes of SHA-256 over u32 19, "TVN Enhanced timing", the method as u32 and the
// run identity; "Cannot hash Hall ghost" when the hash fails), then hallAttemptIdentity of it, so
// the Original and Enhanced attempts of one crossing differ. Method 0 is std::invalid_argument
// "Missing Enhanced timing method".
AttemptIdentity enhancedAttemptIdentity(const RunIdentity& run, std::uint64_t crossingSequence,
                                        std::uint8_t raceKind, std::uint32_t timingMethod);

// The captured form: `fields` with a ghost reference is std::invalid_argument "Enhanced live
// capture supplied a digest"; the name is normalised.
EnhancedSubmission enhancedSubmissionFromCapture(
    EnhancedHallEntry fields, std::shared_ptr<const EnhancedHallGhost> recording);

// The entry part of a submission, its insertion sequence left to the caller.
EnhancedHallEntry enhancedHallEntryFromSubmission(const EnhancedSubmission& submission);

// As validateHallSubmission, with the Enhanced checks: an entry the table cannot rank is
// "Unrankable Enhanced submission"; captured: "Enhanced capture already has encoded data",
// checkEnhancedHallGhostFor, the recording valid on its board's track (validateEnhancedRecording),
// more room than 65,536 samples, 64 bridge records or 65,536 restart times "Enhanced capture
// exceeds allocation bounds", a bridge record with room for more than 512 values "Enhanced bridge
// exceeds allocation bound"; encoded: "Enhanced reference and data disagree", above 3,019,196
// bytes or room for more than 6,038,392 "Enhanced ghost exceeds allocation bound",
// readEnhancedHallGhost and checkEnhancedHallGhostFor, "Enhanced ghost digest mismatch".
void validateEnhancedSubmission(const EnhancedSubmission& submission,
                                const EnhancedCompatibility& compatibility);

// The charge of a queued submission: the encoded ghost's room + 256 without a recording; with
// one, the encoded ghost's room + 40 x sample room + 96 x bridge-record room + 8 x restart-time
// room + 496 + the value room in bytes of every bridge record in use.
std::uint64_t enhancedSubmissionPendingBytes(const EnhancedSubmission& submission);

// As deriveHallReferences: "Enhanced references must come from a recording" for a reference
// already set; the ghost bytes are writeEnhancedHallGhost's.
EnhancedHallEntry deriveEnhancedReferences(EnhancedHallEntry entry,
                                           const EnhancedHallGhost* recording);

}  // namespace tvn::runtime
