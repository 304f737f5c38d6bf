/*
 * Binds the shared Hall index templates to the Enhanced table. EnhancedIndexFormat supplies the
 * types, magic, file name, size limit and table conversion, and each public function forwards to
 * the template of the matching operation. Reading, selecting and publishing rules therefore sit in
 * the templates, and a change there reaches every category instantiated from them.
 */
#include "records/enhanced_hall_index_file.h"

#include "records/enhanced_hall_table_file.h"
#include "records/hall_index_generations.h"
#include "storage/unsupported_enhanced_records.h"

namespace tvn::runtime {

namespace {

// A compile-time description passed as a template argument; its members are all types or static,
// so no object of it is needed.
struct EnhancedIndexFormat {
    using Table = EnhancedHallOfFame;
    using Compatibility = EnhancedCompatibility;
    using Unsupported = UnsupportedEnhancedRecords;
    static constexpr std::uint32_t kIndexMagic = kEnhancedHallIndexMagic;
    static constexpr const char* kIndexFileName = "index.tvn-ehall";
    // The same limit the table writer and reader apply, so the index and the table agree on how
    // long a table may be.
    static constexpr std::size_t kMaxTableLength = kMaxEnhancedHallTableSize;

    static std::vector<std::uint8_t> writeTable(const EnhancedHallOfFame& table) {
        return writeEnhancedHallTable(table);
    }
    // The expected compatibility is handed on because the table reader compares it and throws
    // UnsupportedEnhancedRecords on a mismatch, the type named above as Unsupported.
    static EnhancedHallOfFame readTable(std::span<const std::uint8_t> form,
                                        const EnhancedCompatibility& expected) {
        return readEnhancedHallTable(form, expected);
    }
};

// The header spells the file limit out as a number, so the build stops if the table limit or the
// index overhead changes without it.
static_assert(kMaxEnhancedHallIndexFileSize ==
              EnhancedIndexFormat::kMaxTableLength + archive_detail::kHallIndexOverhead);

}  // namespace

std::filesystem::path enhancedHallIndexPath(const std::filesystem::path& root,
                                            std::uint32_t generationIndex) {
    return archive_detail::indexPath<EnhancedIndexFormat>(root, generationIndex);
}

std::vector<std::uint8_t> writeEnhancedHallIndex(const EnhancedHallOfFame& table,
                                                 std::uint64_t generation) {
    return archive_detail::writeIndex<EnhancedIndexFormat>(table, generation);
}

// The outcome goes into the read passed in, not into a return value.
void decodeEnhancedHallIndex(EnhancedHallGenerationRead& read,
                             const EnhancedCompatibility& expected) {
    archive_detail::decodeIndex<EnhancedIndexFormat>(read, expected);
}

EnhancedHallGenerationRead readEnhancedHallIndex(platform::FileSystem& fileSystem,
                                                 const EnhancedHallStoreConfig& config,
                                                 std::uint32_t generationIndex) {
    return archive_detail::readIndex<EnhancedIndexFormat>(fileSystem, config.root,
                                                          config.compatibility, generationIndex);
}

EnhancedHallGenerationSet readEnhancedHallGenerations(platform::FileSystem& fileSystem,
                                                      const EnhancedHallStoreConfig& config) {
    return archive_detail::readGenerations<EnhancedIndexFormat>(fileSystem, config.root,
                                                                config.compatibility);
}

// Changes the set in place, whereas the two writing functions below take it as const. The template
// wants the set before the compatibility, the reverse of the order here.
void selectEnhancedHallGeneration(const EnhancedHallStoreConfig& config,
                                  EnhancedHallGenerationSet& set) {
    archive_detail::selectGeneration<EnhancedIndexFormat>(set, config.compatibility);
}

// Only the root is taken from the configuration; no compatibility is passed for this write.
void writeEnhancedHallBak2(platform::FileSystem& fileSystem, const EnhancedHallGenerationSet& set,
                           const EnhancedHallStoreConfig& config) {
    archive_detail::writeBak2<EnhancedIndexFormat>(fileSystem, config.root, set);
}

std::uint64_t publishNextEnhancedHallGeneration(platform::FileSystem& fileSystem,
                                                const EnhancedHallStoreConfig& config,
                                                const EnhancedHallGenerationSet& set,
                                                const EnhancedHallOfFame& table) {
    return archive_detail::publishNextGeneration<EnhancedIndexFormat>(fileSystem, config.root, set,
                                                                      table);
}

}  // namespace tvn::runtime
