/*
 * Turns the shared Hall of Fame table into bytes and back. The writer puts the magic number,
 * version, rules, content and next insertion sequence first, then each board as a count and its
 * entries, then an FNV-1a checksum of everything before it. The reader takes the fields in the
 * same order, so both sides must change together. It refuses tables of another format or content
 * before it looks at the checksum, and builds the table only once the boards end exactly where the
 * checksum begins.
 */
#include "records/shared_hall_table_file.h"

#include <algorithm>
#include <stdexcept>

#include "common/fnv1a64.h"
#include "records/hall_errors.h"
#include "records/hall_time_word.h"
#include "storage/checkpoint_fields.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kVersion = 1;
// The header is 4 + 4 + 4 + 8 + 8 = 28 bytes and the checksum 8. The board counts are not
// included, so this is only a lower bound, which keeps the subtraction of the checksum's size from
// wrapping.
constexpr std::size_t kMinSize = 36;  // the header and the checksum
constexpr std::uint32_t kMaxNameBytes = 12;

[[noreturn]] void invalidTable() {
    throw std::runtime_error("Invalid shared Hall table");
}

HallEntry readEntry(CheckpointCursor& cursor, std::uint32_t boardIndex) {
    HallEntry entry;
    // The key is not stored: it follows from the board's place in the file, so the order of the
    // board indices is part of the format.
    entry.boardKey = hallBoardKeyFromIndex(boardIndex);
    std::ranges::copy(cursor.take(entry.attemptIdentity.size()), entry.attemptIdentity.begin());
    entry.displayName = readCheckpointText(cursor, kMaxNameBytes);
    const std::optional<HallBcdTime> time = hallTimeFromWord(readCheckpointU32(cursor));
    if (!time) {
        invalidTable();
    }
    entry.time = *time;
    entry.insertionSequence = readCheckpointU64(cursor);
    // The digest is present only after a 1, so a wrong flag would shift every field behind it.
    const std::uint32_t hasGhost = readCheckpointU32(cursor);
    if (hasGhost > 1) {
        invalidTable();
    }
    entry.hasGhost = hasGhost == 1;
    if (entry.hasGhost) {
        std::ranges::copy(cursor.take(entry.ghostDigest.size()), entry.ghostDigest.begin());
    }
    return entry;
}

}  // namespace

std::vector<std::uint8_t> writeSharedHallTable(const HallOfFame& table) {
    std::vector<std::uint8_t> bytes;
    appendCheckpointU32(bytes, kSharedHallTableMagic);
    appendCheckpointU32(bytes, kVersion);
    appendCheckpointU32(bytes, table.compatibility().rulesId);
    appendCheckpointU64(bytes, table.compatibility().contentId);
    appendCheckpointU64(bytes, table.nextInsertionSequence());
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const HallOfFame::Board& board = table.board(hallBoardKeyFromIndex(index));
        appendCheckpointU32(bytes, static_cast<std::uint32_t>(board.size()));
        for (const HallEntry& entry : board) {
            appendCheckpointBytes(bytes, entry.attemptIdentity);
            appendCheckpointText(bytes, entry.displayName);
            appendCheckpointU32(bytes, hallTimeWord(entry.time));
            appendCheckpointU64(bytes, entry.insertionSequence);
            appendCheckpointU32(bytes, entry.hasGhost ? 1 : 0);
            if (entry.hasGhost) {
                appendCheckpointBytes(bytes, entry.ghostDigest);
            }
        }
    }
    // The hash is computed before its own eight bytes are appended, so it covers all but itself,
    // as the reader expects.
    appendCheckpointU64(bytes, fnv1a64(bytes));
    if (bytes.size() > kMaxSharedHallTableSize) {
        invalidTable();
    }
    return bytes;
}

HallOfFame readSharedHallTable(std::span<const std::uint8_t> bytes,
                               const HallCompatibility& expected) {
    if (bytes.size() < kMinSize || bytes.size() > kMaxSharedHallTableSize) {
        invalidTable();
    }
    CheckpointCursor cursor(bytes);
    if (readCheckpointU32(cursor) != kSharedHallTableMagic) {
        invalidTable();
    }
    if (readCheckpointU32(cursor) != kVersion) {
        throw UnsupportedHallTable("Unsupported shared Hall format");
    }
    HallCompatibility compatibility;
    compatibility.rulesId = readCheckpointU32(cursor);
    compatibility.contentId = readCheckpointU64(cursor);
    const std::uint64_t nextInsertionSequence = readCheckpointU64(cursor);
    // This comes before the checksum so that a table of other rules or content is reported as
    // unsupported, not as damaged.
    if (compatibility != expected) {
        throw UnsupportedHallTable("Shared Hall belongs to different track content or rules");
    }
    const std::size_t checksumAt = bytes.size() - 8;
    CheckpointCursor checksum(bytes.subspan(checksumAt));
    if (fnv1a64(bytes.first(checksumAt)) != readCheckpointU64(checksum)) {
        invalidTable();
    }
    HallOfFame::Boards boards;
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const std::uint32_t count = readCheckpointU32(cursor);
        if (count > kMaxHallBoardEntries) {
            invalidTable();
        }
        for (std::uint32_t row = 0; row < count; ++row) {
            boards[index].push_back(readEntry(cursor, index));
        }
    }
    // The cursor spans the checksum too, so counts that are too large can read into it and counts
    // that are too small leave bytes over. Either way the position is wrong here.
    if (cursor.position() != checksumAt) {
        invalidTable();
    }
    return HallOfFame::fromSnapshot(compatibility, nextInsertionSequence, std::move(boards));
}

}  // namespace tvn::runtime
