/*
 * Compiles the index archive for the Original format and gives its operations plain function names
 * that forward unchanged. A caller reads the generations, then selects one; the set filled by
 * these two steps is what the backup writer works from.
 */
#include "records/hall/hall_index_file.h"

#include "records/hall/hall_index_generations.h"

namespace tvn::runtime {

// The header declares this instantiation extern, so other files that include it rely on the member
// code generated here. The generations header is included for the member definitions this needs.
template class HallIndexArchive<OriginalHallIndexFormat>;

std::filesystem::path hallIndexPath(const std::filesystem::path& root,
                                    std::uint32_t generationIndex) {
    return OriginalHallIndex::path(root, generationIndex);
}

std::vector<std::uint8_t> writeHallIndex(const HallOfFame& table, std::uint64_t generation) {
    return OriginalHallIndex::write(table, generation);
}

HallGenerationRead readHallIndex(platform::FileSystem& fileSystem, const HallStoreConfig& config,
                                 std::uint32_t generationIndex) {
    return OriginalHallIndex::read(fileSystem, config, generationIndex);
}

HallGenerationSet readHallGenerations(platform::FileSystem& fileSystem,
                                      const HallStoreConfig& config) {
    return OriginalHallIndex::readGenerations(fileSystem, config);
}

// Changes the set in place, so it must come after readHallGenerations has filled it.
void selectHallGeneration(const HallStoreConfig& config, HallGenerationSet& set) {
    OriginalHallIndex::select(config, set);
}

void writeHallBak2(platform::FileSystem& fileSystem, const HallGenerationSet& set,
                   const HallStoreConfig& config) {
    OriginalHallIndex::writeBak2(fileSystem, set, config);
}

}  // namespace tvn::runtime
