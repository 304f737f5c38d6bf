/*
 * Turns an Enhanced Hall table into bytes and back. The writer appends its sections straight onto
 * one vector and closes it with the finishing step; the reader passes one cursor through the same
 * sections in the same order, so a change to either function needs its mirror in the other.
 */
#include "records/hall/enhanced_hall_table_file.h"

#include <algorithm>
#include <stdexcept>

#include "records/enhanced/enhanced_record_forms.h"
#include "records/hall/hall_board_forms.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

std::vector<std::uint8_t> writeEnhancedHallTable(const EnhancedHallOfFame& table) {
    std::vector<std::uint8_t> bytes;
    beginEnhancedFile(bytes, kEnhancedHallTableMagic);
    writeEnhancedCompatibility(bytes, table.compatibility());
    appendCheckpointU64(bytes, table.nextInsertionSequence());
    appendHallBoards(bytes, table, writeRankedEnhancedTime);
    // A full table adds 320 lap entries of 120 bytes and 320 race entries of 88 to the 168 bytes
    // of an empty one, which gives exactly the 66,728 allowed here.
    finishEnhancedFile(bytes, kMaxEnhancedHallTableSize);
    return bytes;
}

EnhancedHallOfFame readEnhancedHallTable(std::span<const std::uint8_t> bytes,
                                         const EnhancedCompatibility& expected) {
    CheckpointCursor cursor(bytes);
    checkEnhancedEnvelope(cursor, kEnhancedHallTableMagic, kMaxEnhancedHallTableSize);
    const EnhancedCompatibility compatibility = readEnhancedCompatibility(cursor);
    if (compatibility != expected) {
        throw UnsupportedEnhancedRecords(
            "Enhanced record belongs to different content, rules or timing");
    }
    const std::uint64_t nextInsertionSequence = readCheckpointU64(cursor);
    EnhancedHallBoards boards =
        readHallBoards<EnhancedHallBoards>(cursor, readRankedEnhancedTime, kInvalidEnhancedFormat);
    // Bytes left over after the last board are refused before a table is built.
    expectEnhancedBodyEnd(cursor);
    return EnhancedHallOfFame::fromSnapshot(compatibility, nextInsertionSequence,
                                            std::move(boards));
}

}  // namespace tvn::runtime
