#pragma once

#include <map>
#include <memory>
#include <string>

#include "records/enhanced/enhanced_compatibility.h"
#include "records/enhanced/enhanced_recording.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/ghost/personal_best_key.h"

namespace tvn::runtime {

// The Enhanced personal best of one career, track and league. Shared and immutable once the
// book holds it; a better one replaces the book's pointer, not the record.
struct EnhancedBest {
    EnhancedCompatibility compatibility;
    PersonalBestKey key;
    RankedEnhancedTime time;
    std::shared_ptr<const EnhancedRecording> recording;  // may be empty
};

// The compatibility ("Invalid Enhanced record", or UnsupportedEnhancedRecords "Unsupported
// Enhanced timing method"), the key, the time ("Invalid ranked Enhanced time"), the time's clock,
// and a recording on the key's track whose time equals the best's.
void validateEnhancedBest(const EnhancedBest& best);

// The session's current Enhanced personal bests, one per key, all of one compatibility.
class EnhancedBestBook {
public:
    // The compatibility is checked as EnhancedCompatibility::validate does.
    explicit EnhancedBestBook(const EnhancedCompatibility& compatibility);

    const EnhancedCompatibility& compatibility() const { return compatibility_; }

    std::shared_ptr<const EnhancedBest> find(const PersonalBestKey& key) const;

    // Keeps the candidate when its ranked milliseconds are strictly below the held best's (or
    // none is held). A candidate of another compatibility is UnsupportedEnhancedRecords
    // "Enhanced PB compatibility differs", checked before its time; an unrankable time is
    // simply refused (false); a rankable one must pass validateEnhancedBest.
    bool offer(EnhancedBest candidate);

    void erase(const PersonalBestKey& key);
    // Every best whose owner is byte for byte `owner`.
    void eraseOwner(const std::string& owner);

private:
    EnhancedCompatibility compatibility_;
    std::map<PersonalBestKey, std::shared_ptr<const EnhancedBest>> bests_;
};

}  // namespace tvn::runtime
