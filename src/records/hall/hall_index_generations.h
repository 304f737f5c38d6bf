#pragma once

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/fnv1a64.h"
#include "platform/file_system.h"
#include "platform/path_forms.h"
#include "platform/paths.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_file_io.h"
#include "records/hall/hall_generations.h"
#include "records/hall/hall_index_archive.h"
#include "storage/checkpoint_fields.h"

// The definitions of HallIndexArchive (hall_index_archive.h), included only where a format is
// instantiated.
namespace tvn::runtime {

template <class Format>
std::filesystem::path HallIndexArchive<Format>::path(const std::filesystem::path& root,
                                                     std::uint32_t generationIndex) {
    std::filesystem::path file = platform::childPath(root, Format::kIndexFileName);
    if (generationIndex != 0) {
        file += ".bak" + std::to_string(generationIndex);
    }
    return file;
}

template <class Format>
std::vector<std::uint8_t> HallIndexArchive<Format>::write(const Table& table,
                                                          std::uint64_t generation) {
    const std::vector<std::uint8_t> form = Format::writeTable(table);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(form.size() + kHallIndexOverhead);
    appendCheckpointU32(bytes, Format::kIndexMagic);
    appendCheckpointU32(bytes, kHallIndexVersion);
    appendCheckpointU64(bytes, generation);
    appendCheckpointU32(bytes, static_cast<std::uint32_t>(form.size()));
    appendCheckpointBytes(bytes, form);
    appendCheckpointU64(bytes, fnv1a64(bytes));
    return bytes;
}

template <class Format>
void HallIndexArchive<Format>::decode(Read& read, const Compatibility& expected) {
    CheckpointCursor cursor(read.bytes);
    if (readCheckpointU32(cursor) != Format::kIndexMagic) {
        throw std::runtime_error("Invalid Hall index magic");
    }
    if (readCheckpointU32(cursor) != kHallIndexVersion) {
        // Every version keeps the frame's last eight bytes as the hash of all before them, so a
        // version field that fails that check is damage, not another release's index that would
        // block the category for good.
        const std::span<const std::uint8_t> bytes = read.bytes;
        if (bytes.size() < kHallIndexMinimumFrame) {
            throw std::runtime_error("Truncated checkpoint");
        }
        CheckpointCursor checksum(bytes.last(8));
        if (readCheckpointU64(checksum) != fnv1a64(bytes.first(bytes.size() - 8))) {
            throw std::runtime_error("Hall index checksum mismatch");
        }
        throw typename Format::Unsupported("Unsupported Hall index version");
    }
    read.generation = readCheckpointU64(cursor);
    const std::uint32_t length = readCheckpointU32(cursor);
    if (read.generation == 0 || length > Format::kMaxTableLength) {
        throw std::runtime_error("Invalid Hall index header");
    }
    const std::span<const std::uint8_t> form = cursor.take(length);
    const std::size_t checked = static_cast<std::size_t>(cursor.position());
    if (readCheckpointU64(cursor) != fnv1a64(read.bytes.data(), checked)) {
        throw std::runtime_error("Hall index checksum mismatch");
    }
    expectCheckpointEnd(cursor);
    read.table = std::make_shared<const Table>(Format::readTable(form, expected));
}

template <class Format>
typename HallIndexArchive<Format>::Read HallIndexArchive<Format>::read(
    platform::FileSystem& fileSystem, const Config& config, std::uint32_t generationIndex) {
    Read read;
    read.fileIndex = generationIndex;
    const std::filesystem::path file = path(config.root, generationIndex);
    // A link where a generation should be is never read through, and like a file of another
    // version it blocks every write of the category.
    const platform::FileStatus status = fileSystem.status(platform::toExtendedLengthPath(file));
    if (!status.failed() && status.kind != platform::PathKind::Missing && status.isLink) {
        read.status = SavedGameFileState::Unsupported;
        return read;
    }
    // A folder or a device where a generation belongs holds no index: it is damage, which the
    // next commit moves aside, and not a failure of the whole read.
    if (!status.failed() && status.kind != platform::PathKind::Missing &&
        status.kind != platform::PathKind::File) {
        read.status = SavedGameFileState::Damaged;
        return read;
    }
    try {
        std::optional<std::vector<std::uint8_t>> bytes =
            readBoundedHallFile(fileSystem, file, kMaxFileSize);
        if (!bytes) {
            return read;
        }
        read.bytes = std::move(*bytes);
        decode(read, config.compatibility);
        read.status = SavedGameFileState::Valid;
    } catch (const archive_detail::HallIoError&) {
        throw;  // an I/O failure ends the whole read
    } catch (const typename Format::Unsupported&) {
        read.status = SavedGameFileState::Unsupported;
        read.table.reset();
    } catch (const std::runtime_error&) {
        read.status = SavedGameFileState::Damaged;
        read.table.reset();
    } catch (const std::invalid_argument&) {
        // The table's invariant checks.
        read.status = SavedGameFileState::Damaged;
        read.table.reset();
    } catch (const std::length_error&) {
        // A file above the bound, found before it is read.
        read.status = SavedGameFileState::Damaged;
    }
    return read;
}

template <class Format>
typename HallIndexArchive<Format>::Set HallIndexArchive<Format>::readGenerations(
    platform::FileSystem& fileSystem, const Config& config) {
    Set set;
    bool anyDamaged = false;
    bool anyUnsupported = false;
    for (std::uint32_t index = 0; index < 3; ++index) {
        set.reads[index] = read(fileSystem, config, index);
        anyDamaged = anyDamaged || set.reads[index].status == SavedGameFileState::Damaged;
        anyUnsupported =
            anyUnsupported || set.reads[index].status == SavedGameFileState::Unsupported;
    }
    set.status = anyUnsupported ? SavedGameFileState::Unsupported
                 : anyDamaged   ? SavedGameFileState::Damaged
                                : SavedGameFileState::Missing;
    return set;
}

template <class Format>
void HallIndexArchive<Format>::select(const Config& config, Set& set) {
    set.table.reset();
    set.generation = 0;
    set.validNewestFirst.clear();
    if (set.status == SavedGameFileState::Unsupported) {
        return;
    }
    for (std::uint32_t index = 0; index < 3; ++index) {
        if (set.reads[index].status == SavedGameFileState::Valid) {
            set.validNewestFirst.push_back(index);
        }
    }
    std::ranges::stable_sort(set.validNewestFirst, [&](std::uint32_t a, std::uint32_t b) {
        return set.reads[a].generation > set.reads[b].generation;
    });
    // Two files claiming one generation with different contents: neither can be trusted.
    for (std::size_t i = 1; i < set.validNewestFirst.size(); ++i) {
        const auto& newer = set.reads[set.validNewestFirst[i - 1]];
        const auto& older = set.reads[set.validNewestFirst[i]];
        if (newer.generation == older.generation && newer.bytes != older.bytes) {
            set.status = SavedGameFileState::Damaged;
            set.validNewestFirst.clear();
            return;
        }
    }
    if (set.validNewestFirst.empty()) {
        if (set.status == SavedGameFileState::Missing) {
            set.table = std::make_shared<const Table>(config.compatibility);
        }
        return;
    }
    const auto& chosen = set.newestValid();
    set.table = chosen.table;
    set.generation = chosen.generation;
    set.status = chosen.fileIndex == 0 ? SavedGameFileState::Valid : SavedGameFileState::Recovered;
}

template <class Format>
void HallIndexArchive<Format>::writeBak2(platform::FileSystem& fileSystem, const Set& set,
                                         const Config& config) {
    if (set.validNewestFirst.empty()) {
        return;
    }
    const auto older = std::ranges::find_if(set.validNewestFirst, [&](std::uint32_t index) {
        return set.reads[index].generation < set.generation;
    });
    const std::uint32_t source =
        older != set.validNewestFirst.end() ? *older : set.validNewestFirst.front();
    publishHallFile(fileSystem, path(config.root, 2), set.reads[source].bytes);
}

// Keeps the two older generations as backups and publishes `table` as the next generation in the
// index file, in an order that leaves three complete generations at every moment: ".bak2" before
// ".bak1", except when the newest Valid generation is ".bak2" itself, which is first copied to
// ".bak1". Backups are the files exactly as read. Returns the new generation.
template <class Format>
std::uint64_t HallIndexArchive<Format>::publishNext(platform::FileSystem& fileSystem,
                                                    const Config& config, const Set& set,
                                                    const Table& table) {
    if (set.generation == std::numeric_limits<std::uint64_t>::max()) {
        throw std::overflow_error("Hall generation exhausted");
    }
    const bool newestIsBak2 = !set.validNewestFirst.empty() && set.validNewestFirst.front() == 2;
    if (newestIsBak2) {
        publishHallFile(fileSystem, path(config.root, 1), set.newestValid().bytes);
        writeBak2(fileSystem, set, config);
    } else {
        writeBak2(fileSystem, set, config);
        if (!set.validNewestFirst.empty()) {
            publishHallFile(fileSystem, path(config.root, 1), set.newestValid().bytes);
        }
    }
    const std::uint64_t generation = set.generation + 1;
    publishHallFile(fileSystem, path(config.root, 0), write(table, generation));
    return generation;
}

}  // namespace tvn::runtime
