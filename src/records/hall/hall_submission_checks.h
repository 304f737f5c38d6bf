#pragma once

#include <stdexcept>

#include "records/ghost/ghost_sample.h"
#include "records/hall/hall_ghost_names.h"
#include "records/hall/hall_name.h"

// The checks and the reference derivation of a Hall submission, written once over a category
// (hall_categories.h). Included by the two submission sources only.
namespace tvn::runtime::archive_detail {

// A captured recording may hold room for no more than the largest lap: what a queued submission
// keeps alive is bounded by these, not only by what is in use.
inline constexpr std::size_t kMaxBridgeValueRoom = 512;

template <class Category>
void validateSubmission(const typename Category::Submission& submission,
                        const typename Category::Compatibility& compatibility) {
    Category::checkEntry(submission.entry, compatibility);
    if (submission.recording) {
        const typename Category::Ghost& recording = *submission.recording;
        if (!submission.encodedGhost.empty() || submission.entry.hasGhost) {
            throw std::invalid_argument(Category::kCaptureHasEncodedData);
        }
        Category::checkGhostFor(recording, submission.entry, compatibility);
        // A recording the commit could not write would fail every later commit of the store.
        Category::validateRecording(recording);
        if (Category::samplesOf(recording).capacity() > kMaxGhostSamples ||
            Category::bridgeRecordsOf(recording).capacity() > kMaxGhostBridgeRecords ||
            Category::exceedsOtherRoom(recording)) {
            throw std::invalid_argument(Category::kCaptureExceedsBounds);
        }
        for (const GhostBridgeRecord& record : Category::bridgeRecordsOf(recording)) {
            if (record.sections.capacity() > kMaxBridgeValueRoom) {
                throw std::invalid_argument(Category::kBridgeExceedsBound);
            }
        }
        return;
    }
    if (submission.entry.hasGhost == submission.encodedGhost.empty()) {
        throw std::invalid_argument(Category::kReferenceDisagrees);
    }
    if (!submission.entry.hasGhost) {
        return;
    }
    if (Category::encodedExceedsBound(submission.encodedGhost)) {
        throw std::invalid_argument(Category::kEncodedExceedsBound);
    }
    Category::checkGhostFor(Category::readGhost(submission.encodedGhost), submission.entry,
                            compatibility);
    if (hallGhostDigest(submission.encodedGhost) != submission.entry.ghostDigest) {
        throw std::invalid_argument(Category::kDigestMismatch);
    }
}

// The value room in bytes of the bridge records in use, as the pending charges count it.
inline std::uint64_t bridgeValueRoomBytes(const std::vector<GhostBridgeRecord>& records) {
    std::uint64_t bytes = 0;
    for (const GhostBridgeRecord& record : records) {
        bytes += (record.sections.capacity() * sizeof(std::uint16_t)) & ~std::uint64_t{1};
    }
    return bytes;
}

template <class Category>
typename Category::Entry deriveReferences(typename Category::Entry entry,
                                          const typename Category::Ghost* recording) {
    if (entry.hasGhost) {
        throw std::invalid_argument(Category::kReferencesFromRecording);
    }
    entry.displayName = normaliseHallName(entry.displayName);
    if (recording != nullptr) {
        // Under the recording's own compatibility: only attempt, board and time must match.
        Category::checkGhostFor(*recording, entry, recording->compatibility);
        entry.ghostDigest = hallGhostDigest(Category::writeGhost(*recording));
        entry.hasGhost = true;
    }
    return entry;
}

}  // namespace tvn::runtime::archive_detail
