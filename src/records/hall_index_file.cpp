#include "records/hall_index_file.h"

#include "records/hall_index_generations.h"
#include "records/shared_hall_table_file.h"

namespace tvn::runtime {

namespace {

struct OriginalIndexFormat {
    using Table = HallOfFame;
    using Compatibility = HallCompatibility;
    using Unsupported = UnsupportedHallTable;
    static constexpr std::uint32_t kIndexMagic = kHallIndexMagic;
    static constexpr const char* kIndexFileName = "index.tvn-hall";
    static constexpr std::size_t kMaxTableLength = kMaxSharedHallTableSize;

    static std::vector<std::uint8_t> writeTable(const HallOfFame& table) {
        return writeSharedHallTable(table);
    }
    static HallOfFame readTable(std::span<const std::uint8_t> form,
                                const HallCompatibility& expected) {
        return readSharedHallTable(form, expected);
    }
};

static_assert(kMaxHallIndexFileSize ==
              OriginalIndexFormat::kMaxTableLength + archive_detail::kHallIndexOverhead);

}  // namespace

std::filesystem::path hallIndexPath(const std::filesystem::path& root,
                                    std::uint32_t generationIndex) {
    return archive_detail::indexPath<OriginalIndexFormat>(root, generationIndex);
}

std::vector<std::uint8_t> writeHallIndex(const HallOfFame& table, std::uint64_t generation) {
    return archive_detail::writeIndex<OriginalIndexFormat>(table, generation);
}

void decodeHallIndex(HallGenerationRead& read, const HallCompatibility& expected) {
    archive_detail::decodeIndex<OriginalIndexFormat>(read, expected);
}

HallGenerationRead readHallIndex(platform::FileSystem& fileSystem, const HallStoreConfig& config,
                                 std::uint32_t generationIndex) {
    return archive_detail::readIndex<OriginalIndexFormat>(fileSystem, config.root,
                                                          config.compatibility, generationIndex);
}

HallGenerationSet readHallGenerations(platform::FileSystem& fileSystem,
                                      const HallStoreConfig& config) {
    return archive_detail::readGenerations<OriginalIndexFormat>(fileSystem, config.root,
                                                                config.compatibility);
}

void selectHallGeneration(const HallStoreConfig& config, HallGenerationSet& set) {
    archive_detail::selectGeneration<OriginalIndexFormat>(set, config.compatibility);
}

void writeHallBak2(platform::FileSystem& fileSystem, const HallGenerationSet& set,
                   const HallStoreConfig& config) {
    archive_detail::writeBak2<OriginalIndexFormat>(fileSystem, config.root, set);
}

std::uint64_t publishNextHallGeneration(platform::FileSystem& fileSystem,
                                        const HallStoreConfig& config, const HallGenerationSet& set,
                                        const HallOfFame& table) {
    return archive_detail::publishNextGeneration<OriginalIndexFormat>(fileSystem, config.root, set,
                                                                      table);
}

}  // namespace tvn::runtime
