/*
 * Builds Original submissions and applies the shared checks of hall_submission_checks.h to the
 * Original category. A capture keeps its recording as it is; deriveHallReferences later fills in
 * digest and ghost flag from it.
 */
#include "records/hall/hall_submission.h"

#include <stdexcept>

#include "records/hall/hall_categories.h"
#include "records/hall/hall_name.h"
#include "records/hall/hall_submission_checks.h"

namespace tvn::runtime {

using archive_detail::OriginalHallCategory;

HallSubmission hallSubmissionFromCapture(HallEntry fields,
                                         std::shared_ptr<const HallGhost> recording) {
    if (fields.hasGhost) {
        throw std::invalid_argument("Live Hall capture must not supply a digest");
    }
    fields.displayName = normaliseHallName(fields.displayName);
    return HallSubmission{std::move(fields), {}, std::move(recording)};
}

void validateHallSubmission(const HallSubmission& submission,
                            const HallCompatibility& compatibility) {
    archive_detail::validateSubmission<OriginalHallCategory>(submission, compatibility);
}

std::uint64_t hallSubmissionPendingBytes(const HallSubmission& submission) {
    const std::uint64_t encoded = submission.encodedGhost.size();
    if (!submission.recording) {
        return encoded + 128;
    }
    const HallGhost& recording = *submission.recording;
    // Capacity is counted because unused room stays allocated while the recording is held. With no
    // encoded ghost, room for 100 samples and 2 bridge records costs 40 x 107 + 96 x 2 = 4,472
    // bytes, plus the bridge value room.
    return encoded + 40 * (recording.samples.capacity() + 7) +
           96 * recording.bridgeRecords.capacity() +
           archive_detail::bridgeValueRoomBytes(recording.bridgeRecords);
}

HallEntry deriveHallReferences(HallEntry entry, const HallGhost* recording) {
    return archive_detail::deriveReferences<OriginalHallCategory>(std::move(entry), recording);
}

}  // namespace tvn::runtime
