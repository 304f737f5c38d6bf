#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "records/hall_generations.h"
#include "records/hall_of_fame.h"
#include "records/hall_store_config.h"

// The Original Hall index: "index.tvn-hall" in the category folder, magic "HIDX" (u32
// 0x58444948), around the table's "SHAL" form, kept as the index file and its backups ".bak1"
// and ".bak2" (the frame is described in hall_index_generations.h). Every call runs while the
// caller holds the category's HallTransactionLock.
namespace tvn::runtime {

constexpr std::uint32_t kHallIndexMagic = 0x58444948;  // "HIDX"
constexpr std::uint64_t kMaxHallIndexFileSize = 65'564;

using HallGenerationRead = BasicHallGenerationRead<HallOfFame>;
using HallGenerationSet = BasicHallGenerationSet<HallOfFame>;

// The category's index file for generation index 0, else the same followed by ".bak1" or ".bak2".
std::filesystem::path hallIndexPath(const std::filesystem::path& root,
                                    std::uint32_t generationIndex);

// The index file bytes of a table at a generation.
std::vector<std::uint8_t> writeHallIndex(const HallOfFame& table, std::uint64_t generation);

// Checks the index file held in `read.bytes` and decodes its table into `read.table`, storing
// the generation in `read.generation` as soon as it is read. Throws the first failing check:
// "Truncated checkpoint", "Invalid Hall index magic", UnsupportedHallTable "Unsupported Hall
// index version", "Invalid Hall index header", "Hall index checksum mismatch", "Trailing
// checkpoint data", then the table reader's own failures. The status is not touched.
void decodeHallIndex(HallGenerationRead& read, const HallCompatibility& expected);

// Reads and classifies one generation: Missing when absent; Damaged for a file above 65,564
// bytes (not read), a truncated one ("Truncated checkpoint"), "Invalid Hall index magic",
// "Invalid Hall index header" (generation 0 or a table above 65,536 bytes), "Hall index checksum
// mismatch", "Trailing checkpoint data" or a table the table reader refuses; Unsupported for
// another index version, a table of another version, content or rules, and a link at the path;
// Valid with the table otherwise. Only HallIoError escapes.
HallGenerationRead readHallIndex(platform::FileSystem& fileSystem, const HallStoreConfig& config,
                                 std::uint32_t generationIndex);

// The three generations in file order with their summed-up status (Unsupported before Damaged
// before Missing); nothing chosen yet. Readers always follow it with selectHallGeneration.
HallGenerationSet readHallGenerations(platform::FileSystem& fileSystem,
                                      const HallStoreConfig& config);

// Chooses the generation to use: none when any generation is Unsupported, when two Valid ones
// claim the same generation with different bytes (then Damaged), or when none is Valid and one
// is Damaged; a new empty table (status Missing, generation 0) when all three are absent;
// otherwise the newest Valid one, Valid when it is the index file and Recovered when a backup.
void selectHallGeneration(const HallStoreConfig& config, HallGenerationSet& set);

// Publishes ".bak2" from the set's Valid reads: the newest older than the chosen generation,
// else the newest; nothing when none is Valid.
void writeHallBak2(platform::FileSystem& fileSystem, const HallGenerationSet& set,
                   const HallStoreConfig& config);

// After a change of the chosen table: keeps the older generations as ".bak1" and ".bak2" and
// publishes `table` as the chosen generation + 1 in the index file, in an order that leaves
// complete generations at every moment. std::overflow_error "Hall generation exhausted" before
// anything is written when the generation cannot grow. Returns the new generation.
std::uint64_t publishNextHallGeneration(platform::FileSystem& fileSystem,
                                        const HallStoreConfig& config, const HallGenerationSet& set,
                                        const HallOfFame& table);

}  // namespace tvn::runtime
