#include "records/hall/enhanced_hall_of_fame.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "records/enhanced/invalid_enhanced_record.h"
#include "records/hall/hall_board_ranking.h"
#include "records/hall/hall_name.h"

namespace tvn::runtime {

namespace {

bool isZero(const AttemptIdentity& identity) {
    return std::all_of(identity.begin(), identity.end(), [](std::uint8_t b) { return b == 0; });
}

bool isZero(const HallGhostDigest& digest) {
    return std::all_of(digest.begin(), digest.end(), [](std::uint8_t b) { return b == 0; });
}

bool sameGhostReference(const EnhancedHallEntry& a, const EnhancedHallEntry& b) {
    // A digest beside a clear flag means nothing.
    return a.hasGhost == b.hasGhost && (!a.hasGhost || a.ghostDigest == b.ghostDigest);
}

std::int64_t rankedMilliseconds(const EnhancedHallEntry& entry) {
    return rankedEnhancedMilliseconds(entry.time);
}

}  // namespace

void validateEnhancedHallEntry(const EnhancedHallEntry& entry) {
    (void)hallBoardIndex(entry.boardKey);
    validateRankedEnhancedTime(entry.time);
    if (isZero(entry.attemptIdentity) ||
        normaliseHallName(entry.displayName) != entry.displayName ||
        (entry.hasGhost && (entry.boardKey.raceKind == 1 || isZero(entry.ghostDigest)))) {
        throwInvalidEnhancedRecord();
    }
}

EnhancedHallOfFame::EnhancedHallOfFame(const EnhancedCompatibility& compatibility)
    : compatibility_(compatibility) {
    compatibility.validate();
}

EnhancedHallOfFame EnhancedHallOfFame::fromSnapshot(const EnhancedCompatibility& compatibility,
                                                    std::uint64_t nextInsertionSequence,
                                                    EnhancedHallBoards boards) {
    EnhancedHallOfFame table(compatibility);
    if (nextInsertionSequence == 0) {
        throwInvalidEnhancedRecord();
    }
    std::set<AttemptIdentity> identities;
    std::set<std::uint64_t> sequences;
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const std::vector<EnhancedHallEntry>& board = boards[index];
        if (board.size() > kMaxHallBoardEntries) {
            throwInvalidEnhancedRecord();
        }
        for (std::size_t row = 0; row < board.size(); ++row) {
            const EnhancedHallEntry& entry = board[row];
            validateEnhancedHallEntry(entry);
            if (hallBoardIndex(entry.boardKey) != index ||
                entry.time.clockId != compatibility.timingMethod || entry.insertionSequence == 0 ||
                entry.insertionSequence >= nextInsertionSequence ||
                !identities.insert(entry.attemptIdentity).second ||
                !sequences.insert(entry.insertionSequence).second) {
                throwInvalidEnhancedRecord();
            }
            if (row > 0) {
                const EnhancedHallEntry& previous = board[row - 1];
                const std::int64_t before = rankedMilliseconds(previous);
                const std::int64_t now = rankedMilliseconds(entry);
                if (now < before ||
                    (now == before && entry.insertionSequence <= previous.insertionSequence)) {
                    throwInvalidEnhancedRecord();
                }
            }
        }
    }
    table.nextInsertionSequence_ = nextInsertionSequence;
    table.boards_ = std::move(boards);
    return table;
}

const std::vector<EnhancedHallEntry>& EnhancedHallOfFame::board(HallBoardKey key) const {
    return boards_[hallBoardIndex(key)];
}

EnhancedHallInsert EnhancedHallOfFame::insert(EnhancedHallEntry entry) {
    entry.displayName = normaliseHallName(entry.displayName);
    const std::uint32_t index = hallBoardIndex(entry.boardKey);
    if (isZero(entry.attemptIdentity)) {
        throwInvalidEnhancedRecord();
    }
    if (!isRankable(entry.time)) {
        return EnhancedHallInsert::Unrankable;
    }
    validateEnhancedHallEntry(entry);
    if (entry.time.clockId != compatibility_.timingMethod) {
        throwInvalidEnhancedRecord();
    }
    for (const std::vector<EnhancedHallEntry>& board : boards_) {
        for (const EnhancedHallEntry& held : board) {
            if (held.attemptIdentity != entry.attemptIdentity) {
                continue;
            }
            if (hallBoardIndex(held.boardKey) == index && held.displayName == entry.displayName &&
                held.time == entry.time && sameGhostReference(held, entry)) {
                return EnhancedHallInsert::AlreadyPresent;
            }
            throwInvalidEnhancedRecord();
        }
    }
    return placeOnHallBoard(boards_[index], std::move(entry), nextInsertionSequence_,
                            rankedMilliseconds, "Enhanced Hall insertion sequence exhausted")
               ? EnhancedHallInsert::Inserted
               : EnhancedHallInsert::NotRanked;
}

std::uint32_t EnhancedHallOfFame::rankOf(HallBoardKey key, std::size_t row) const {
    return hallBoardRank(board(key), row, rankedMilliseconds);
}

}  // namespace tvn::runtime
