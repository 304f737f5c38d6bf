#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "records/enhanced_hall_of_fame.h"
#include "records/enhanced_hall_store_config.h"
#include "records/hall_generations.h"

// The Enhanced Hall index: "index.tvn-ehall" in the category folder, magic "EIDX" (u32
// 0x58444945), around the table's "EHAL" form, kept as the index file and its backups ".bak1"
// and ".bak2". The twin of the Original index (hall_index_file.h) in every rule and message; an
// Enhanced table of another version, timing, content or rules makes its generation Unsupported.
namespace tvn::runtime {

constexpr std::uint32_t kEnhancedHallIndexMagic = 0x58444945;  // "EIDX"
constexpr std::uint64_t kMaxEnhancedHallIndexFileSize = 66'756;

using EnhancedHallGenerationRead = BasicHallGenerationRead<EnhancedHallOfFame>;
using EnhancedHallGenerationSet = BasicHallGenerationSet<EnhancedHallOfFame>;

std::filesystem::path enhancedHallIndexPath(const std::filesystem::path& root,
                                            std::uint32_t generationIndex);
std::vector<std::uint8_t> writeEnhancedHallIndex(const EnhancedHallOfFame& table,
                                                 std::uint64_t generation);
void decodeEnhancedHallIndex(EnhancedHallGenerationRead& read,
                             const EnhancedCompatibility& expected);
EnhancedHallGenerationRead readEnhancedHallIndex(platform::FileSystem& fileSystem,
                                                 const EnhancedHallStoreConfig& config,
                                                 std::uint32_t generationIndex);
EnhancedHallGenerationSet readEnhancedHallGenerations(platform::FileSystem& fileSystem,
                                                      const EnhancedHallStoreConfig& config);
void selectEnhancedHallGeneration(const EnhancedHallStoreConfig& config,
                                  EnhancedHallGenerationSet& set);
void writeEnhancedHallBak2(platform::FileSystem& fileSystem, const EnhancedHallGenerationSet& set,
                           const EnhancedHallStoreConfig& config);
std::uint64_t publishNextEnhancedHallGeneration(platform::FileSystem& fileSystem,
                                                const EnhancedHallStoreConfig& config,
                                                const EnhancedHallGenerationSet& set,
                                                const EnhancedHallOfFame& table);

}  // namespace tvn::runtime
