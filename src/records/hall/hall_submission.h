#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records/hall/hall_ghost.h"
#include "records/hall/hall_of_fame.h"

namespace tvn::runtime {

// One candidate Original Hall entry with its ghost, as the stores queue and commit it. It comes
// in one of two forms:
// - captured (what a live race makes): `recording` set, `encodedGhost` empty, entry.hasGhost
//   false; the commit derives the ghost file and its digest from the recording;
// - encoded: no recording, and either the ghost file's bytes in `encodedGhost` with
//   entry.hasGhost set and their SHA-256 in entry.ghostDigest, or no ghost at all.
// Queued submissions are shared const records.
struct HallSubmission {
    HallEntry entry;  // all but the insertion sequence, which the table gives
    std::vector<std::uint8_t> encodedGhost;
    std::shared_ptr<const HallGhost> recording;
};

// The largest pending byte limit an Original store takes; the careers mode uses it.
constexpr std::uint64_t kMaxHallPendingBytes = 861'928'960;

// The captured form of a live lap or race: `fields` with a ghost reference is
// std::invalid_argument "Live Hall capture must not supply a digest"; the name is normalised
// (normaliseHallName's refusals).
HallSubmission hallSubmissionFromCapture(HallEntry fields,
                                         std::shared_ptr<const HallGhost> recording);

// Everything a commit relies on, checked before a submission is queued or committed. First the
// entry's own checks (those of HallOfFame::insert). Then, captured: "Captured Hall recording
// already has encoded data"; checkHallGhostFor against `compatibility`; the ghost must be one a
// ghost file can hold (validateHallGhost); more room than 65,536 samples or 64 bridge records is
// "Captured Hall recording exceeds allocation bound", a bridge record with room for more than 512
// values "Captured Hall bridge exceeds allocation bound". Encoded: "Hall ghost reference and
// payload disagree"; above 2,494,844 bytes "Hall ghost exceeds its bound"; readHallGhost and
// checkHallGhostFor; "Hall ghost digest mismatch". The own failures are std::invalid_argument.
void validateHallSubmission(const HallSubmission& submission,
                            const HallCompatibility& compatibility);

// The memory a queued submission is charged against the pending byte limit, from the room its
// vectors hold (their capacity): the encoded ghost's size + 128 without a recording; with one,
// the encoded ghost's size + 40 x (sample room + 7) + 96 x bridge-record room + the value room in
// bytes of every bridge record in use.
std::uint64_t hallSubmissionPendingBytes(const HallSubmission& submission);

// The entry with digest and ghost flag filled from the recording (encoded by writeHallGhost);
// without a recording the entry as it is, its name normalised. A reference already set is
// std::invalid_argument "Hall submission references must be derived from their recording"; the
// recording must belong to the entry (checkHallGhostFor under its own compatibility).
HallEntry deriveHallReferences(HallEntry entry, const HallGhost* recording);

}  // namespace tvn::runtime
