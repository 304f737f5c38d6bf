/*
 * Keeps the ranked boards in memory and guards their order and uniqueness. Entries come in either
 * as a whole snapshot, checked row by row before a table is built from it, or one at a time
 * through insert, which normalises, validates, looks for the same attempt and then passes the
 * entry's board to placeOnHallBoard. Both ways go through validateHallEntry. Order is judged by
 * decoded times, while sameHallEntry compares the times as stored.
 */
#include "records/hall/hall_of_fame.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "records/hall/hall_board_ranking.h"
#include "records/hall/hall_name.h"

namespace tvn::runtime {

namespace {

template <std::size_t N>
bool allZero(const std::array<std::uint8_t, N>& bytes) {
    return std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; });
}

void checkCompatibility(const HallCompatibility& compatibility) {
    if (compatibility.contentId == 0 || compatibility.rulesId == 0) {
        throw std::invalid_argument("Missing Hall compatibility identity");
    }
}

std::uint32_t decodedTime(const HallEntry& entry) {
    return decodeHallBcdTime(entry.time, entry.boardKey.raceKind);
}

bool sameGhostReference(const HallEntry& a, const HallEntry& b) {
    if (a.hasGhost != b.hasGhost) {
        return false;
    }
    // The digest counts only when both entries have a ghost; without one, differing digest bytes
    // do not make two entries different.
    return !a.hasGhost || a.ghostDigest == b.ghostDigest;
}

[[noreturn]] void inconsistent() {
    throw std::invalid_argument("Inconsistent Hall snapshot");
}

}  // namespace

void validateHallEntry(const HallEntry& entry) {
    // Called only for its exception: a bad key has to fail here, before its race kind is used to
    // decode the time.
    hallBoardIndex(entry.boardKey);
    decodedTime(entry);
    if (allZero(entry.attemptIdentity)) {
        throw std::invalid_argument("Empty Hall attempt ID");
    }
    if (normaliseHallName(entry.displayName) != entry.displayName) {
        throw std::invalid_argument("Hall display name is not normalised");
    }
    if (entry.hasGhost && (entry.boardKey.raceKind == 1 || allZero(entry.ghostDigest))) {
        throw std::invalid_argument("Invalid Hall ghost reference");
    }
}

bool sameHallEntry(const HallEntry& held, const HallEntry& candidate) {
    if (held.attemptIdentity != candidate.attemptIdentity) {
        return false;
    }
    return hallBoardIndex(held.boardKey) == hallBoardIndex(candidate.boardKey) &&
           held.displayName == candidate.displayName && held.time == candidate.time &&
           sameGhostReference(held, candidate);
}

HallOfFame::HallOfFame(HallCompatibility compatibility) : compatibility_(compatibility) {
    checkCompatibility(compatibility);
}

HallOfFame HallOfFame::fromSnapshot(HallCompatibility compatibility,
                                    std::uint64_t nextInsertionSequence, Boards boards) {
    checkCompatibility(compatibility);
    if (nextInsertionSequence == 0) {
        throw std::invalid_argument("Invalid Hall insertion sequence");
    }
    std::set<AttemptIdentity> attempts;
    std::set<std::uint64_t> sequences;
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const Board& board = boards[index];
        if (board.size() > kMaxHallBoardEntries) {
            throw std::invalid_argument("Hall table exceeds its entry limit");
        }
        std::uint32_t previousTime = 0;
        std::uint64_t previousSequence = 0;
        for (std::size_t row = 0; row < board.size(); ++row) {
            const HallEntry& entry = board[row];
            validateHallEntry(entry);
            const std::uint32_t time = decodedTime(entry);
            // The key must lead back to the board that holds the row. With a next sequence of 5
            // only 1 to 4 are accepted. Both sets live outside the board loop, so an attempt or
            // sequence repeated on another board is caught too.
            if (hallBoardIndex(entry.boardKey) != index || entry.insertionSequence == 0 ||
                entry.insertionSequence >= nextInsertionSequence ||
                !attempts.insert(entry.attemptIdentity).second ||
                !sequences.insert(entry.insertionSequence).second) {
                inconsistent();
            }
            // Equal times need rising sequences: two rows of equal time with sequences 3 and 7
            // pass, while 7 before 3 is refused. The first row has no predecessor to compare with.
            if (row > 0 && (time < previousTime || (time == previousTime &&
                                                    entry.insertionSequence <= previousSequence))) {
                inconsistent();
            }
            previousTime = time;
            previousSequence = entry.insertionSequence;
        }
    }
    return HallOfFame(compatibility, nextInsertionSequence, std::move(boards));
}

const HallOfFame::Board& HallOfFame::board(HallBoardKey key) const {
    return boards_[hallBoardIndex(key)];
}

HallInsertResult HallOfFame::insert(HallEntry entry) {
    // Normalising has to come first, because validateHallEntry refuses a name that is not already
    // in its stored form.
    entry.displayName = normaliseHallName(entry.displayName);
    validateHallEntry(entry);
    // Every board is searched, not just the entry's own, because an attempt may stand only once in
    // the whole table. The search comes before ranking, so resubmitting a held entry gives
    // AlreadyPresent even when its board is full, and neither the boards nor the sequence counter
    // change.
    for (const Board& board : boards_) {
        for (const HallEntry& held : board) {
            if (held.attemptIdentity == entry.attemptIdentity) {
                if (sameHallEntry(held, entry)) {
                    return HallInsertResult::AlreadyPresent;
                }
                throw std::invalid_argument("Hall attempt ID was reused with different content");
            }
        }
    }
    Board& board = boards_[hallBoardIndex(entry.boardKey)];
    return placeOnHallBoard(board, std::move(entry), nextInsertionSequence_, decodedTime,
                            "Hall insertion sequence exhausted")
               ? HallInsertResult::Inserted
               : HallInsertResult::NotRanked;
}

std::uint32_t HallOfFame::rankOf(HallBoardKey key, std::size_t row) const {
    return hallBoardRank(board(key), row, decodedTime);
}

}  // namespace tvn::runtime
