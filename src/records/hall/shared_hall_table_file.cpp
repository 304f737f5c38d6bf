/*
 * Turns a whole Hall table into one checksummed block of bytes and back. The writer lays down the
 * header, has appendHallBoards add the boards with writeTime as its time encoder, and closes with
 * the checksum. The reader follows the same order with one cursor, using readTime as the matching
 * decoder, and builds a table only after header, checksum and boards have passed.
 */
#include "records/hall/shared_hall_table_file.h"

#include <algorithm>
#include <stdexcept>

#include "common/fnv1a64.h"
#include "records/hall/hall_board_forms.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_time_word.h"
#include "storage/checkpoint_fields.h"

namespace tvn::runtime {

namespace {

constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kMinSize = 36;  // the header and the checksum
constexpr const char* kInvalidTable = "Invalid shared Hall table";

[[noreturn]] void invalidTable() {
    throw std::runtime_error(kInvalidTable);
}

// Only the top byte is tested: 0x00012345 gives minutes 0x01, seconds 0x23 and hundredths 0x45,
// while 0x01000000 is refused.
HallBcdTime readTime(CheckpointCursor& cursor) {
    const std::optional<HallBcdTime> time = hallTimeFromWord(readCheckpointU32(cursor));
    if (!time) {
        invalidTable();
    }
    return *time;
}

void writeTime(std::vector<std::uint8_t>& out, const HallBcdTime& time) {
    appendCheckpointU32(out, hallTimeWord(time));
}

}  // namespace

std::vector<std::uint8_t> writeSharedHallTable(const HallOfFame& table) {
    std::vector<std::uint8_t> bytes;
    appendCheckpointU32(bytes, kSharedHallTableMagic);
    appendCheckpointU32(bytes, kVersion);
    appendCheckpointU32(bytes, table.compatibility().rulesId);
    appendCheckpointU64(bytes, table.compatibility().contentId);
    appendCheckpointU64(bytes, table.nextInsertionSequence());
    appendHallBoards(bytes, table, writeTime);
    // The hash is taken before its own eight bytes are appended, so it covers all that precedes it
    // and must stay the last field.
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
    if (compatibility != expected) {
        throw UnsupportedHallTable("Shared Hall belongs to different track content or rules");
    }
    // The minimum size checked above keeps this from wrapping below zero.
    const std::size_t checksumAt = bytes.size() - 8;
    CheckpointCursor checksum(bytes.subspan(checksumAt));
    if (fnv1a64(bytes.first(checksumAt)) != readCheckpointU64(checksum)) {
        invalidTable();
    }
    HallOfFame::Boards boards = readHallBoards<HallOfFame::Boards>(cursor, readTime, kInvalidTable);
    // The cursor spans the checksum too, so boards that run into it or stop short are caught here.
    // An empty table ends at 28 + 32 * 4 = 156, which is 164 - 8.
    if (cursor.position() != checksumAt) {
        invalidTable();
    }
    return HallOfFame::fromSnapshot(compatibility, nextInsertionSequence, std::move(boards));
}

}  // namespace tvn::runtime
