#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "storage/saved_game_read.h"

namespace tvn::runtime {

// The outcome of reading one generation of a Hall index (the index file 0, ".bak1" 1 or ".bak2"
// 2). `Table` is the in-memory table the index carries.
template <class Table>
struct BasicHallGenerationRead {
    // Missing (no file), Valid, Damaged or Unsupported; never Recovered.
    SavedGameFileState status = SavedGameFileState::Missing;
    std::vector<std::uint8_t> bytes;     // the whole file as read, also when Damaged
    std::shared_ptr<const Table> table;  // only when Valid
    std::uint64_t generation = 0;        // from the header once its field could be read
    std::uint32_t fileIndex = 0;
};

// The three generations of a category read together, and the one chosen.
template <class Table>
struct BasicHallGenerationSet {
    std::array<BasicHallGenerationRead<Table>, 3> reads;
    // Unsupported when any read is; Damaged when any is and no Valid one can be used; Missing
    // when all three files are absent; Valid when the index file itself was chosen, Recovered
    // when a backup was.
    SavedGameFileState status = SavedGameFileState::Missing;
    std::shared_ptr<const Table> table;  // empty when the category cannot be used
    std::uint64_t generation = 0;        // 0 when no generation was Valid
    // The file indexes of the Valid reads, largest generation first, equal generations in file
    // order (index, ".bak1", ".bak2").
    std::vector<std::uint32_t> validNewestFirst;

    const BasicHallGenerationRead<Table>& newestValid() const {
        return reads[validNewestFirst.front()];
    }
};

}  // namespace tvn::runtime
