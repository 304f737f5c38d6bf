#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "records/hall/hall_board_key.h"

// The order of a Hall board, the same in both timings: its entries best first by a rank key
// (smaller is better; the Original's decoded clock time, the Enhanced's ranked milliseconds), and
// among equal keys the earlier insertion first.
namespace tvn::runtime {

// Places a checked entry on its board and gives it the next insertion sequence: false, and
// nothing changed, when the board is full and the entry does not beat its last; otherwise the
// entry stands behind every equal key and a board above 20 entries drops its last.
// std::overflow_error `exhaustedMessage` before anything changes when the sequence cannot grow.
template <class Entry, class RankKey>
bool placeOnHallBoard(std::vector<Entry>& board, Entry entry, std::uint64_t& nextInsertionSequence,
                      RankKey rankKey, const char* exhaustedMessage) {
    const auto key = rankKey(entry);
    if (board.size() == kMaxHallBoardEntries && key >= rankKey(board.back())) {
        return false;
    }
    if (nextInsertionSequence == std::numeric_limits<std::uint64_t>::max()) {
        throw std::overflow_error(exhaustedMessage);
    }
    const auto position = std::ranges::upper_bound(board, key, {}, rankKey);
    entry.insertionSequence = nextInsertionSequence++;
    board.insert(position, std::move(entry));
    if (board.size() > kMaxHallBoardEntries) {
        board.pop_back();
    }
    return true;
}

// The rank of a board's row: 1 + the number of entries with a smaller key, so that equal keys
// share a rank.
template <class Entry, class RankKey>
std::uint32_t hallBoardRank(const std::vector<Entry>& board, std::size_t row, RankKey rankKey) {
    const auto first = std::ranges::lower_bound(board, rankKey(board.at(row)), {}, rankKey);
    return 1 + static_cast<std::uint32_t>(first - board.begin());
}

}  // namespace tvn::runtime
