#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "records/hall/enhanced_hall_of_fame.h"
#include "records/hall/enhanced_hall_store_config.h"
#include "records/hall/enhanced_hall_table_file.h"
#include "records/hall/hall_index_archive.h"
#include "storage/unsupported_enhanced_records.h"

// The Enhanced Hall index: "index.tvn-ehall" in the category folder, magic "EIDX" (u32
// 0x58444945), around the table's "EHAL" form, kept as the index file and its backups ".bak1"
// and ".bak2": EnhancedHallIndex, the twin of the Original index in every rule and message; an
// Enhanced table of another version, timing, content or rules makes its generation Unsupported.
namespace tvn::runtime {

constexpr std::uint32_t kEnhancedHallIndexMagic = 0x58444945;  // "EIDX"
constexpr std::uint64_t kMaxEnhancedHallIndexFileSize = 66'756;

struct EnhancedHallIndexFormat {
    using Table = EnhancedHallOfFame;
    using Compatibility = EnhancedCompatibility;
    using Config = EnhancedHallStoreConfig;
    using Unsupported = UnsupportedEnhancedRecords;
    static constexpr std::uint32_t kIndexMagic = kEnhancedHallIndexMagic;
    static constexpr const char* kIndexFileName = "index.tvn-ehall";
    static constexpr std::size_t kMaxTableLength = kMaxEnhancedHallTableSize;
    static constexpr auto& writeTable = writeEnhancedHallTable;
    static constexpr auto& readTable = readEnhancedHallTable;
};

extern template class HallIndexArchive<EnhancedHallIndexFormat>;
using EnhancedHallIndex = HallIndexArchive<EnhancedHallIndexFormat>;
static_assert(EnhancedHallIndex::kMaxFileSize == kMaxEnhancedHallIndexFileSize);

using EnhancedHallGenerationRead = EnhancedHallIndex::Read;
using EnhancedHallGenerationSet = EnhancedHallIndex::Set;

// The category's operations on its index generations, with the rules and messages of
// hall_index_archive.h.
std::filesystem::path enhancedHallIndexPath(const std::filesystem::path& root,
                                            std::uint32_t generationIndex);
std::vector<std::uint8_t> writeEnhancedHallIndex(const EnhancedHallOfFame& table,
                                                 std::uint64_t generation);
EnhancedHallGenerationRead readEnhancedHallIndex(platform::FileSystem& fileSystem,
                                                 const EnhancedHallStoreConfig& config,
                                                 std::uint32_t generationIndex);
EnhancedHallGenerationSet readEnhancedHallGenerations(platform::FileSystem& fileSystem,
                                                      const EnhancedHallStoreConfig& config);
void selectEnhancedHallGeneration(const EnhancedHallStoreConfig& config,
                                  EnhancedHallGenerationSet& set);
void writeEnhancedHallBak2(platform::FileSystem& fileSystem, const EnhancedHallGenerationSet& set,
                           const EnhancedHallStoreConfig& config);

}  // namespace tvn::runtime
