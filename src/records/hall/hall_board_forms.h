#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "records/hall/hall_board_key.h"
#include "storage/checkpoint_fields.h"

// The boards of a Hall table as both table files keep them, in board-index order: each a u32
// count (0..20), then its entries best first. An entry: the attempt identity (16 bytes), the name
// as a text (at most 12 bytes), the time in the file's own form, the insertion sequence u64, has
// ghost u32 (0 or 1), and the 32-byte digest only when it has a ghost. The board key is not
// stored: the section that holds an entry gives it. Only the time differs between the timings,
// so each file hands over the writer and reader of its time.
namespace tvn::runtime {

inline constexpr std::uint32_t kMaxHallEntryNameBytes = 12;

template <class Table, class WriteTime>
void appendHallBoards(std::vector<std::uint8_t>& out, const Table& table, WriteTime writeTime) {
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const auto& board = table.board(hallBoardKeyFromIndex(index));
        appendCheckpointU32(out, static_cast<std::uint32_t>(board.size()));
        for (const auto& entry : board) {
            appendCheckpointBytes(out, entry.attemptIdentity);
            appendCheckpointText(out, entry.displayName);
            writeTime(out, entry.time);
            appendCheckpointU64(out, entry.insertionSequence);
            appendCheckpointU32(out, entry.hasGhost ? 1 : 0);
            if (entry.hasGhost) {
                appendCheckpointBytes(out, entry.ghostDigest);
            }
        }
    }
}

// A count above 20 or a has-ghost field above 1 is std::runtime_error `invalidMessage`; the time
// reader refuses a time with its own failure.
template <class Boards, class ReadTime>
Boards readHallBoards(CheckpointCursor& cursor, ReadTime readTime, const char* invalidMessage) {
    Boards boards;
    for (std::uint32_t index = 0; index < kHallBoardCount; ++index) {
        const std::uint32_t count = readCheckpointU32(cursor);
        if (count > kMaxHallBoardEntries) {
            throw std::runtime_error(invalidMessage);
        }
        for (std::uint32_t row = 0; row < count; ++row) {
            auto& entry = boards[index].emplace_back();
            entry.boardKey = hallBoardKeyFromIndex(index);
            std::ranges::copy(cursor.take(entry.attemptIdentity.size()),
                              entry.attemptIdentity.begin());
            entry.displayName = readCheckpointText(cursor, kMaxHallEntryNameBytes);
            entry.time = readTime(cursor);
            entry.insertionSequence = readCheckpointU64(cursor);
            const std::uint32_t hasGhost = readCheckpointU32(cursor);
            if (hasGhost > 1) {
                throw std::runtime_error(invalidMessage);
            }
            entry.hasGhost = hasGhost == 1;
            if (entry.hasGhost) {
                std::ranges::copy(cursor.take(entry.ghostDigest.size()), entry.ghostDigest.begin());
            }
        }
    }
    return boards;
}

}  // namespace tvn::runtime
