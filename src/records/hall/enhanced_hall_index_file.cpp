#include "records/hall/enhanced_hall_index_file.h"

#include "records/hall/hall_index_generations.h"

namespace tvn::runtime {

template class HallIndexArchive<EnhancedHallIndexFormat>;

std::filesystem::path enhancedHallIndexPath(const std::filesystem::path& root,
                                            std::uint32_t generationIndex) {
    return EnhancedHallIndex::path(root, generationIndex);
}

std::vector<std::uint8_t> writeEnhancedHallIndex(const EnhancedHallOfFame& table,
                                                 std::uint64_t generation) {
    return EnhancedHallIndex::write(table, generation);
}

EnhancedHallGenerationRead readEnhancedHallIndex(platform::FileSystem& fileSystem,
                                                 const EnhancedHallStoreConfig& config,
                                                 std::uint32_t generationIndex) {
    return EnhancedHallIndex::read(fileSystem, config, generationIndex);
}

EnhancedHallGenerationSet readEnhancedHallGenerations(platform::FileSystem& fileSystem,
                                                      const EnhancedHallStoreConfig& config) {
    return EnhancedHallIndex::readGenerations(fileSystem, config);
}

void selectEnhancedHallGeneration(const EnhancedHallStoreConfig& config,
                                  EnhancedHallGenerationSet& set) {
    EnhancedHallIndex::select(config, set);
}

void writeEnhancedHallBak2(platform::FileSystem& fileSystem, const EnhancedHallGenerationSet& set,
                           const EnhancedHallStoreConfig& config) {
    EnhancedHallIndex::writeBak2(fileSystem, set, config);
}

}  // namespace tvn::runtime
