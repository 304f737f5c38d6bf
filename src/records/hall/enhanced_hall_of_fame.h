#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/enhanced/enhanced_compatibility.h"
#include "records/enhanced/ranked_enhanced_time.h"
#include "records/hall/attempt_identity.h"
#include "records/hall/hall_board_key.h"

namespace tvn::runtime {

// One ranked Enhanced attempt.
struct EnhancedHallEntry {
    AttemptIdentity attemptIdentity{};  // never all zero
    HallBoardKey boardKey;
    std::string displayName;  // normalised, 1..12 characters
    RankedEnhancedTime time;
    HallGhostDigest ghostDigest{};  // SHA-256 of the entry's ghost file
    bool hasGhost = false;
    std::uint64_t insertionSequence = 0;  // given by the table, never 0
};

using EnhancedHallBoards = std::array<std::vector<EnhancedHallEntry>, kHallBoardCount>;

// The board, then the time ("Invalid Hall board", "Invalid ranked Enhanced time"), then
// std::invalid_argument "Invalid Enhanced record" for an all-zero identity, a name that is not
// normalised (or the name's own failure when it cannot be) and a ghost on a race board or
// without a digest.
void validateEnhancedHallEntry(const EnhancedHallEntry& entry);

// Results of EnhancedHallOfFame::insert.
enum class EnhancedHallInsert : std::uint32_t {
    Inserted = 0,
    AlreadyPresent = 1,  // the same attempt with the same contents; nothing changes
    NotRanked = 2,       // the board is full and the time is not better than its 20th
    Unrankable = 3,      // the time is not rankable; nothing changes
};

// The Enhanced Hall of Fame: 32 boards of at most 20 entries, ranked by ranked milliseconds and,
// within one millisecond, by insertion order. Published as a shared const table.
class EnhancedHallOfFame {
public:
    // An empty table; the compatibility is checked as EnhancedCompatibility::validate does.
    explicit EnhancedHallOfFame(const EnhancedCompatibility& compatibility);

    // A table from decoded contents, every invariant checked: std::invalid_argument "Invalid
    // Enhanced record" for any broken one (the entries' own checks keep their messages),
    // UnsupportedEnhancedRecords "Unsupported Enhanced timing method" for a method other than 1.
    static EnhancedHallOfFame fromSnapshot(const EnhancedCompatibility& compatibility,
                                           std::uint64_t nextInsertionSequence,
                                           EnhancedHallBoards boards);

    const EnhancedCompatibility& compatibility() const { return compatibility_; }
    std::uint64_t nextInsertionSequence() const { return nextInsertionSequence_; }

    // The board's entries, best first; a bad key fails with "Invalid Hall board".
    const std::vector<EnhancedHallEntry>& board(HallBoardKey key) const;

    // Inserts behind every entry of the same or a better ranked millisecond; a 21st entry drops
    // off. The same identity with other contents is "Invalid Enhanced record"; an exhausted
    // sequence std::overflow_error "Enhanced Hall insertion sequence exhausted". Nothing changes
    // on a failure.
    EnhancedHallInsert insert(EnhancedHallEntry entry);

    // 1 + the number of entries of a strictly better ranked millisecond; a row past the board's
    // end is std::out_of_range.
    std::uint32_t rankOf(HallBoardKey key, std::size_t row) const;

private:
    EnhancedCompatibility compatibility_;
    std::uint64_t nextInsertionSequence_ = 1;
    EnhancedHallBoards boards_;
};

}  // namespace tvn::runtime
