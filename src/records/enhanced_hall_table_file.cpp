/*
 * Converts the Enhanced Hall table to and from its binary form. Both directions walk one layout:
 * envelope, compatibility, next insertion sequence, then each board in index order as a count
 * followed by its entries. Nothing in an entry names its fields, so the writing loop and readEntry
 * must change together.
 */
#include "records/enhanced_hall_table_file.h"

#include <algorithm>
#include <stdexcept>

#include "records/enhanced_record_forms.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kMaxNameBytes = 12;

// The board is not stored with the entry: it follows from which board's list is being read.
EnhancedHallEntry readEntry(CheckpointCursor& cursor, std::uint32_t boardIndex) {
    EnhancedHallEntry entry;
    entry.boardKey = hallBoardKeyFromIndex(boardIndex);
    std::ranges::copy(cursor.take(entry.attemptIdentity.size()), entry.attemptIdentity.begin());
    entry.displayName = readCheckpointText(cursor, kMaxNameBytes);
    entry.time = readRankedEnhancedTime(cursor);
    entry.insertionSequence = readCheckpointU64(cursor);
    const std::uint32_t hasGhost = readCheckpointU32(cursor);
    // Other values are refused rather than read as true, so the flag has one form for each
    // meaning. After 0 no digest follows and the next entry starts at once.
    if (hasGhost > 1) {
        throw std::runtime_error(kInvalidEnhancedFormat);
    }
    entry.hasGhost = hasGhost == 1;
    if (entry.hasGhost) {
        std::ranges::copy(cursor.take(entry.ghostDigest.size()), entry.ghostDigest.begin());
    }
    return entry;
}

}  // namespace

std::vector<std::uint8_t> writeEnhancedHallTable(const EnhancedHallOfFame& table) {
    std::vector<std::uint8_t> bytes;
    beginEnhancedFile(bytes, kEnhancedHallTableMagic);
    writeEnhancedCompatibility(bytes, table.compatibility());
    appendCheckpointU64(bytes, table.nextInsertionSequence());
    // An empty board still writes its count of 0, because the reader expects one count for each
    // index.
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const std::vector<EnhancedHallEntry>& board = table.board(hallBoardKeyFromIndex(index));
        appendCheckpointU32(bytes, static_cast<std::uint32_t>(board.size()));
        for (const EnhancedHallEntry& entry : board) {
            appendCheckpointBytes(bytes, entry.attemptIdentity);
            appendCheckpointText(bytes, entry.displayName);
            writeRankedEnhancedTime(bytes, entry.time);
            appendCheckpointU64(bytes, entry.insertionSequence);
            appendCheckpointU32(bytes, entry.hasGhost ? 1 : 0);
            if (entry.hasGhost) {
                appendCheckpointBytes(bytes, entry.ghostDigest);
            }
        }
    }
    finishEnhancedFile(bytes, kMaxEnhancedHallTableSize);
    return bytes;
}

EnhancedHallOfFame readEnhancedHallTable(std::span<const std::uint8_t> bytes,
                                         const EnhancedCompatibility& expected) {
    CheckpointCursor cursor(bytes);
    checkEnhancedEnvelope(cursor, kEnhancedHallTableMagic, kMaxEnhancedHallTableSize);
    const EnhancedCompatibility compatibility = readEnhancedCompatibility(cursor);
    // Tested before the boards are read, so a table for other content is reported as unsupported
    // whatever its entries hold.
    if (compatibility != expected) {
        throw UnsupportedEnhancedRecords(
            "Enhanced record belongs to different content, rules or timing");
    }
    const std::uint64_t nextInsertionSequence = readCheckpointU64(cursor);
    EnhancedHallBoards boards;
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const std::uint32_t count = readCheckpointU32(cursor);
        // Bounds the loop below before it starts, so a damaged count can't make it add billions of
        // rows.
        if (count > kMaxHallBoardEntries) {
            throw std::runtime_error(kInvalidEnhancedFormat);
        }
        for (std::uint32_t row = 0; row < count; ++row) {
            boards[index].push_back(readEntry(cursor, index));
        }
    }
    // Has to come after the last board, when the cursor has passed every field.
    expectEnhancedBodyEnd(cursor);
    return EnhancedHallOfFame::fromSnapshot(compatibility, nextInsertionSequence,
                                            std::move(boards));
}

}  // namespace tvn::runtime
