#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/hall/attempt_identity.h"
#include "records/hall/hall_bcd_time.h"
#include "records/hall/hall_board_key.h"

namespace tvn::runtime {

// What every Original record carries: the track identity of the game's track database and the
// rules identity. Tables, entries and ghosts belong together only when both are equal; neither
// may be 0.
struct HallCompatibility {
    std::uint64_t contentId = 0;
    std::uint32_t rulesId = 0;
    friend bool operator==(const HallCompatibility&, const HallCompatibility&) = default;
};

// One ranked Original attempt.
struct HallEntry {
    AttemptIdentity attemptIdentity{};  // never all zero
    HallBoardKey boardKey;
    std::string displayName;  // normalised, 1..12 characters
    HallBcdTime time;
    HallGhostDigest ghostDigest{};        // looked at only when hasGhost is set
    bool hasGhost = false;                // only lap boards carry ghosts
    std::uint64_t insertionSequence = 0;  // given by the table, never 0
};

// What an insert did; the values are part of the stores' contract.
enum class HallInsertResult : std::uint8_t {
    Inserted = 0,
    AlreadyPresent = 1,  // the same attempt with the same contents; nothing changed
    NotRanked = 2,       // the board is full and the time is not better than its 20th
};

// Checks in this order (std::invalid_argument): the board key ("Invalid Hall board"), the time
// against the board's race kind (decodeHallBcdTime's messages), "Empty Hall attempt ID", "Hall
// display name is not normalised" (or normaliseHallName's own messages), and "Invalid Hall ghost
// reference" for a ghost on a race board or with an all-zero digest.
void validateHallEntry(const HallEntry& entry);

// Whether two entries stand for the same attempt with identical contents: the same attempt,
// board, name bytes and time bytes, and both with the same digest or both without a ghost. The
// insertion sequence is not compared. A bad board key in either is "Invalid Hall board".
bool sameHallEntry(const HallEntry& held, const HallEntry& candidate);

// The Original Hall of Fame: 32 boards (track x league x race kind) of at most 20 entries each,
// best first. Within a board entries stand in ascending decoded time and equal times in
// ascending insertion sequence, so the earlier insertion ranks first. Every insertion sequence
// lies below the next one, and sequences and attempt identities are unique in the table. Every
// operation keeps these invariants; a failing one throws before anything changes.
class HallOfFame {
public:
    using Board = std::vector<HallEntry>;
    using Boards = std::array<Board, kHallBoardCount>;

    // An empty table; a zero content or rules identity is std::invalid_argument "Missing Hall
    // compatibility identity".
    explicit HallOfFame(HallCompatibility compatibility);

    // The table of decoded file contents, after every invariant is checked (std::invalid_argument):
    // "Missing Hall compatibility identity", "Invalid Hall insertion sequence" (0), "Hall table
    // exceeds its entry limit", validateHallEntry's messages, and "Inconsistent Hall snapshot" for
    // an entry on the wrong board, a sequence outside 1 .. next - 1, a repeated attempt or
    // sequence, or an entry out of order.
    static HallOfFame fromSnapshot(HallCompatibility compatibility,
                                   std::uint64_t nextInsertionSequence, Boards boards);

    // The board's entries, best first; a bad key is std::invalid_argument "Invalid Hall board".
    const Board& board(HallBoardKey key) const;

    // Normalises the name, checks the entry, then: the same attempt already in the table gives
    // AlreadyPresent when sameHallEntry, else std::invalid_argument "Hall attempt ID was reused
    // with different content"; a full board whose 20th time is not slower gives NotRanked;
    // otherwise the entry takes the next insertion sequence, goes behind every equal time and a
    // 21st entry drops off. An exhausted sequence is std::overflow_error "Hall insertion sequence
    // exhausted".
    HallInsertResult insert(HallEntry entry);

    // 1 + the number of strictly better times on the board, so equal times share a rank
    // (1, 2, 2, 4). A row past the board's end is std::out_of_range.
    std::uint32_t rankOf(HallBoardKey key, std::size_t row) const;

    const HallCompatibility& compatibility() const { return compatibility_; }
    std::uint64_t nextInsertionSequence() const { return nextInsertionSequence_; }

private:
    HallOfFame(HallCompatibility compatibility, std::uint64_t nextInsertionSequence, Boards boards)
        : compatibility_(compatibility),
          nextInsertionSequence_(nextInsertionSequence),
          boards_(std::move(boards)) {}

    HallCompatibility compatibility_;
    std::uint64_t nextInsertionSequence_ = 1;
    Boards boards_;
};

}  // namespace tvn::runtime
