/*
 * Builds Enhanced Hall submissions from captured laps and derives what a queue or table needs from
 * them: the attempt identity, a plain entry, the memory charge and the ghost references. A
 * captured submission carries a shared recording and no encoded bytes. Checking and reference
 * derivation go through templates instantiated with EnhancedHallCategory, so this code only picks
 * the category.
 */
#include "records/enhanced/enhanced_submission.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "records/hall/hall_categories.h"
#include "records/hall/hall_identity.h"
#include "records/hall/hall_name.h"
#include "records/hall/hall_submission_checks.h"
#include "storage/checkpoint_fields.h"

namespace tvn::runtime {

using archive_detail::EnhancedHallCategory;

AttemptIdentity enhancedAttemptIdentity(const RunIdentity& run, std::uint64_t crossingSequence,
                                        std::uint8_t raceKind, std::uint32_t timingMethod) {
    if (timingMethod == 0) {
        throw std::invalid_argument("Missing Enhanced timing method");
    }
    // This text is hashed, so changing one character of it changes the identity of every Enhanced
    // attempt.
    constexpr std::string_view kDerivation = "TVN Enhanced timing";
    std::vector<std::uint8_t> message;
    appendCheckpointU32(message, static_cast<std::uint32_t>(kDerivation.size()));
    message.insert(message.end(), kDerivation.begin(), kDerivation.end());
    appendCheckpointU32(message, timingMethod);
    message.insert(message.end(), run.begin(), run.end());
    const HallGhostDigest digest = hallGhostDigest(message);
    RunIdentity enhancedRun{};
    std::copy_n(digest.begin(), enhancedRun.size(), enhancedRun.begin());
    return hallAttemptIdentity(enhancedRun, crossingSequence, raceKind);
}

EnhancedSubmission enhancedSubmissionFromCapture(
    EnhancedHallEntry fields, std::shared_ptr<const EnhancedHallGhost> recording) {
    // A capture brings the recording itself, so its entry must not already claim a stored ghost.
    if (fields.hasGhost) {
        throw std::invalid_argument("Enhanced live capture supplied a digest");
    }
    fields.displayName = normaliseHallName(fields.displayName);
    return EnhancedSubmission{std::move(fields), {}, std::move(recording)};
}

EnhancedHallEntry enhancedHallEntryFromSubmission(const EnhancedSubmission& submission) {
    EnhancedHallEntry entry = submission.entry;
    // Any sequence carried in the submission is dropped, so it can't pass for one given by the
    // table.
    entry.insertionSequence = 0;
    return entry;
}

void validateEnhancedSubmission(const EnhancedSubmission& submission,
                                const EnhancedCompatibility& compatibility) {
    archive_detail::validateSubmission<EnhancedHallCategory>(submission, compatibility);
}

// Room is charged rather than size, because reserved memory is held even when unused. With no
// encoded bytes, room for 1,000 samples, 2 bridge records and 3 restart times costs 40,000 + 192 +
// 24 + 496 = 40,712, plus the bridge value room.
std::uint64_t enhancedSubmissionPendingBytes(const EnhancedSubmission& submission) {
    const std::uint64_t encoded = submission.encodedGhost.capacity();
    if (!submission.recording) {
        return encoded + 256;
    }
    const EnhancedRecording& recording = submission.recording->recording;
    return encoded + 40 * recording.samples.capacity() + 96 * recording.bridgeRecords.capacity() +
           8 * recording.restartTimes.capacity() + 496 +
           archive_detail::bridgeValueRoomBytes(recording.bridgeRecords);
}

EnhancedHallEntry deriveEnhancedReferences(EnhancedHallEntry entry,
                                           const EnhancedHallGhost* recording) {
    return archive_detail::deriveReferences<EnhancedHallCategory>(std::move(entry), recording);
}

}  // namespace tvn::runtime
