/*
 * Decides which Enhanced personal bests are kept, at most one per key. A candidate has to get
 * through the compatibility, key and time checks before it is compared with the held best, so a
 * throw or a refusal leaves the book as it was. Stored records sit behind shared pointers to
 * const, so a pointer returned by find stays usable after the book replaces or erases that entry.
 */
#include "records/enhanced/enhanced_best.h"

#include <stdexcept>

#include "records/enhanced/invalid_enhanced_record.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

void validateEnhancedBest(const EnhancedBest& best) {
    best.compatibility.validate();
    best.key.validate();
    validateRankedEnhancedTime(best.time);
    // The clock is named twice, by the compatibility and by the time, and both must agree or times
    // of different clocks could be ranked together.
    if (best.compatibility.timingMethod != best.time.clockId) {
        throwInvalidEnhancedRecord();
    }
    if (best.recording) {
        validateEnhancedRecording(*best.recording, best.key.track);
        if (best.recording->time != best.time) {
            throwInvalidEnhancedRecord();
        }
    }
}

EnhancedBestBook::EnhancedBestBook(const EnhancedCompatibility& compatibility)
    : compatibility_(compatibility) {
    compatibility.validate();
}

std::shared_ptr<const EnhancedBest> EnhancedBestBook::find(const PersonalBestKey& key) const {
    const auto held = bests_.find(key);
    return held == bests_.end() ? nullptr : held->second;
}

bool EnhancedBestBook::offer(EnhancedBest candidate) {
    candidate.compatibility.validate();
    candidate.key.validate();
    if (candidate.compatibility != compatibility_) {
        throw UnsupportedEnhancedRecords("Enhanced PB compatibility differs");
    }
    if (!isRankable(candidate.time)) {
        return false;
    }
    validateEnhancedBest(candidate);
    const auto held = bests_.find(candidate.key);
    // Only whole milliseconds rank: 400 microseconds faster within one millisecond is no better.
    if (held != bests_.end() && rankedEnhancedMilliseconds(candidate.time) >=
                                    rankedEnhancedMilliseconds(held->second->time)) {
        return false;
    }
    // Copied before the move below: the right side of the assignment is evaluated first, so
    // indexing with candidate.key would use a moved-from owner string.
    const PersonalBestKey key = candidate.key;
    bests_[key] = std::make_shared<const EnhancedBest>(std::move(candidate));
    return true;
}

void EnhancedBestBook::erase(const PersonalBestKey& key) {
    bests_.erase(key);
}

void EnhancedBestBook::eraseOwner(const std::string& owner) {
    std::erase_if(bests_, [&owner](const auto& entry) { return entry.first.owner == owner; });
}

}  // namespace tvn::runtime
