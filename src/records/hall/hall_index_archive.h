#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "records/hall/hall_generations.h"

// The index files that carry a Hall table, stated once for both timings. Little-endian, in the
// checkpoint field encoding:
//
//   0  magic u32 ("HIDX" Original, "EIDX" Enhanced)   4  version u32, 1
//   8  generation u64, at least 1 (larger is newer)    16 table length L u32
//   20 the table's own file form (L bytes)             20 + L  FNV-1a-64 of bytes 0 .. 19 + L
//
// A category keeps three generations: the index file (generation index 0), ".bak1" (1) and
// ".bak2" (2). The checksum closes the file in every version: an index whose version is not 1 is
// another release's only when its last eight bytes hash all before them, and damaged otherwise, so
// that a flipped bit in the version field cannot block the category as Unsupported. A `Format`
// names the magic (kIndexMagic), the index file name (kIndexFileName), the
// largest table form (kMaxTableLength), the table type (Table) with its compatibility identity
// (Compatibility), its category's configuration (Config: `root` and `compatibility`) and its
// Unsupported exception (Unsupported), and the table form's writer and reader (writeTable,
// readTable). hall_index_file.h and enhanced_hall_index_file.h name the two formats.
//
// Nothing here is thread-safe by itself: every call runs while its caller holds the category's
// HallTransactionLock.
namespace tvn::runtime {

inline constexpr std::uint32_t kHallIndexVersion = 1;
inline constexpr std::size_t kHallIndexOverhead = 28;  // header and checksum around the table
// The magic, the version and the closing checksum: what an index of any version holds at least.
inline constexpr std::size_t kHallIndexMinimumFrame = 16;

template <class Format>
class HallIndexArchive {
public:
    using Table = typename Format::Table;
    using Compatibility = typename Format::Compatibility;
    using Config = typename Format::Config;
    using Read = BasicHallGenerationRead<Table>;
    using Set = BasicHallGenerationSet<Table>;

    // The largest index file a reader takes.
    static constexpr std::uint64_t kMaxFileSize = Format::kMaxTableLength + kHallIndexOverhead;

    // The category's index file for generation index 0, else the same followed by ".bak1" or
    // ".bak2".
    static std::filesystem::path path(const std::filesystem::path& root,
                                      std::uint32_t generationIndex);

    // The index file bytes of a table at a generation.
    static std::vector<std::uint8_t> write(const Table& table, std::uint64_t generation);

    // Checks the index file held in `read.bytes` and decodes its table into `read.table`, storing
    // the generation in `read.generation` as soon as it is read. Throws the first failing check:
    // "Truncated checkpoint", "Invalid Hall index magic", "Hall index checksum mismatch" (another
    // version without the closing checksum), Unsupported "Unsupported Hall index version",
    // "Invalid Hall index header", "Hall index checksum mismatch", "Trailing
    // checkpoint data", then the table reader's own failures. The status is not touched.
    static void decode(Read& read, const Compatibility& expected);

    // Reads and classifies one generation: Missing when absent; Damaged for a file above
    // kMaxFileSize (not read), a truncated one ("Truncated checkpoint"), "Invalid Hall index
    // magic", "Invalid Hall index header" (generation 0 or a table above kMaxTableLength),
    // "Hall index checksum mismatch", "Trailing checkpoint data" or a table the table reader
    // refuses, and for a folder or anything else that is not a file at the path (not read);
    // Unsupported for another index version, a table the reader calls Unsupported
    // (another version, content, rules or timing), and a link at the path; Valid with the table
    // otherwise. Only HallIoError escapes.
    static Read read(platform::FileSystem& fileSystem, const Config& config,
                     std::uint32_t generationIndex);

    // The three generations in file order with their summed-up status (Unsupported before
    // Damaged before Missing); nothing chosen yet. Readers always follow it with select.
    static Set readGenerations(platform::FileSystem& fileSystem, const Config& config);

    // Chooses the generation to use: none when any generation is Unsupported, when two Valid ones
    // claim the same generation with different bytes (then Damaged), or when none is Valid and one
    // is Damaged; a new empty table (status Missing, generation 0) when all three are absent;
    // otherwise the newest Valid one, Valid when it is the index file and Recovered when a backup.
    static void select(const Config& config, Set& set);

    // Publishes ".bak2" from the set's Valid reads: the newest older than the chosen generation,
    // else the newest; nothing when none is Valid.
    static void writeBak2(platform::FileSystem& fileSystem, const Set& set, const Config& config);

    // After a change of the chosen table: keeps the older generations as ".bak1" and ".bak2" and
    // publishes `table` as the chosen generation + 1 in the index file, in an order that leaves
    // complete generations at every moment. std::overflow_error "Hall generation exhausted"
    // before anything is written when the generation cannot grow. Returns the new generation.
    static std::uint64_t publishNext(platform::FileSystem& fileSystem, const Config& config,
                                     const Set& set, const Table& table);
};

}  // namespace tvn::runtime
