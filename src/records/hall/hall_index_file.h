#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_index_archive.h"
#include "records/hall/hall_of_fame.h"
#include "records/hall/hall_store_config.h"
#include "records/hall/shared_hall_table_file.h"

// The Original Hall index: "index.tvn-hall" in the category folder, magic "HIDX" (u32
// 0x58444948), around the table's "SHAL" form, kept as the index file and its backups ".bak1"
// and ".bak2": OriginalHallIndex, whose frame, rules and messages are those of
// hall_index_archive.h. Every call runs while the caller holds the category's
// HallTransactionLock.
namespace tvn::runtime {

constexpr std::uint32_t kHallIndexMagic = 0x58444948;  // "HIDX"
constexpr std::uint64_t kMaxHallIndexFileSize = 65'564;

struct OriginalHallIndexFormat {
    using Table = HallOfFame;
    using Compatibility = HallCompatibility;
    using Config = HallStoreConfig;
    using Unsupported = UnsupportedHallTable;
    static constexpr std::uint32_t kIndexMagic = kHallIndexMagic;
    static constexpr const char* kIndexFileName = "index.tvn-hall";
    static constexpr std::size_t kMaxTableLength = kMaxSharedHallTableSize;
    static constexpr auto& writeTable = writeSharedHallTable;
    static constexpr auto& readTable = readSharedHallTable;
};

extern template class HallIndexArchive<OriginalHallIndexFormat>;
using OriginalHallIndex = HallIndexArchive<OriginalHallIndexFormat>;
static_assert(OriginalHallIndex::kMaxFileSize == kMaxHallIndexFileSize);

using HallGenerationRead = OriginalHallIndex::Read;
using HallGenerationSet = OriginalHallIndex::Set;

// The category's operations on its index generations, with the rules and messages of
// hall_index_archive.h.
std::filesystem::path hallIndexPath(const std::filesystem::path& root,
                                    std::uint32_t generationIndex);
std::vector<std::uint8_t> writeHallIndex(const HallOfFame& table, std::uint64_t generation);
HallGenerationRead readHallIndex(platform::FileSystem& fileSystem, const HallStoreConfig& config,
                                 std::uint32_t generationIndex);
HallGenerationSet readHallGenerations(platform::FileSystem& fileSystem,
                                      const HallStoreConfig& config);
void selectHallGeneration(const HallStoreConfig& config, HallGenerationSet& set);
void writeHallBak2(platform::FileSystem& fileSystem, const HallGenerationSet& set,
                   const HallStoreConfig& config);

}  // namespace tvn::runtime
