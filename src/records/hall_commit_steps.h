#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_system.h"
#include "platform/path_forms.h"
#include "platform/paths.h"
#include "platform/system_error_category.h"
#include "records/hall_category_folder.h"
#include "records/hall_errors.h"
#include "records/hall_file_io.h"
#include "records/hall_transaction_lock.h"
#include "storage/saved_game_entry.h"

// The commit transaction of a Hall category and its ghost collection, written once over a
// category (hall_categories.h). On disk the order of effects is fixed: deletions of the first
// collection, new ghost files, ".bak2" and ".bak1", the index, deletions of the second
// collection. So after a crash at any point every generation on disk is whole and refers only to
// ghosts already on disk; nothing is rolled back after a failure, and the next commit of the same
// submissions finds them as duplicates and repairs their ghost files.
namespace tvn::runtime::archive_detail {

template <class Category>
using SubmissionList = std::vector<std::shared_ptr<const typename Category::Submission>>;

inline std::filesystem::path ghostFolderOf(const std::filesystem::path& root) {
    return platform::childPath(root, "ghosts");
}

template <class Category>
bool anyGenerationDamaged(const typename Category::GenerationSet& set) {
    if (set.status == SavedGameFileState::Damaged ||
        set.status == SavedGameFileState::Unsupported) {
        return true;
    }
    for (const auto& read : set.reads) {
        if (read.status == SavedGameFileState::Damaged) {
            return true;
        }
    }
    return false;
}

// Deletes every ghost file (or leftover ghost temporary) that no generation refers to. Runs
// under the category's lock. Nothing is deleted while any generation is unreadable, since it
// might refer to any ghost; files of other names, links and folders are never touched.
template <class Category>
void collectGhosts(platform::FileSystem& fileSystem, const typename Category::Config& config) {
    const typename Category::GenerationSet set = Category::Index::readChosen(fileSystem, config);
    if (anyGenerationDamaged<Category>(set)) {
        return;
    }
    std::set<std::string> referenced;
    for (const auto& read : set.reads) {
        if (!read.table) {
            continue;
        }
        for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
            for (const auto& row : read.table->board(hallBoardKeyFromIndex(board))) {
                if (row.hasGhost) {
                    referenced.insert(Category::ghostFileName(row.attemptIdentity));
                }
            }
        }
    }
    const std::filesystem::path folder = ghostFolderOf(config.root);
    const platform::FolderListing listing =
        fileSystem.listFolder(platform::toExtendedLengthPath(folder));
    if (listing.error != 0) {
        throw std::filesystem::filesystem_error(
            "directory_iterator::directory_iterator", folder,
            std::error_code(static_cast<int>(listing.error), platform::systemErrorCategory()));
    }
    for (const platform::FolderEntry& item : listing.entries) {
        if (item.kind != platform::PathKind::File || item.isLink) {
            continue;
        }
        // A name without a UTF-8 form is not one of ours either: skipped, not a failure that
        // would stop every commit of the category until the file is gone.
        const std::optional<std::string> name = strictUtf8FromPath(item.name);
        if (!name || !Category::isGhostFileName(*name) || referenced.contains(*name)) {
            continue;
        }
        const platform::SystemError error = fileSystem.removeFile(
            platform::toExtendedLengthPath(platform::childPath(folder, item.name)));
        if (error != 0) {
            throwHallIoError("Cannot collect unreferenced Hall ghost", error);
        }
    }
}

// Whether the ghost file at `path` holds the bytes of `digest`. A file above the bound is not
// current and is replaced.
template <class Category>
bool ghostFileIsCurrent(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                        const HallGhostDigest& digest) {
    try {
        const std::optional<std::vector<std::uint8_t>> held =
            readBoundedHallFile(fileSystem, path, Category::kMaxGhostFileSize);
        return held && hallGhostDigest(*held) == digest;
    } catch (const std::length_error&) {
        return false;
    }
}

// Whether `attempt` stands on its board of `table`.
template <class Category>
bool standsOnBoard(const typename Category::Table& table, const typename Category::Entry& entry) {
    for (const auto& row : table.board(entry.boardKey)) {
        if (row.attemptIdentity == entry.attemptIdentity) {
            return true;
        }
    }
    return false;
}

// Inserts a batch of submissions into the category's current table as one transaction and
// returns the index generation in force afterwards.
template <class Category>
std::uint64_t commitSubmissions(platform::FileSystem& fileSystem,
                                const typename Category::Config& config,
                                const SubmissionList<Category>& submissions) {
    using Entry = typename Category::Entry;
    // Everything is checked before the category is touched.
    std::vector<Entry> entries;
    entries.reserve(submissions.size());
    for (const auto& submission : submissions) {
        if (!submission) {
            throw std::invalid_argument("Empty Hall submission");
        }
        Category::validate(*submission, config.compatibility);
        entries.push_back(
            submission->recording
                ? Category::deriveReferences(submission->entry, submission->recording.get())
                : submission->entry);
    }

    ensureHallCategoryFolder(fileSystem, config.root);
    ensureHallCategoryFolder(fileSystem, ghostFolderOf(config.root));
    const HallTransactionLock lock(config.root, kHallLockTimeoutMilliseconds);

    const typename Category::GenerationSet set = Category::Index::readChosen(fileSystem, config);
    if (!set.table) {
        throw std::runtime_error(set.status == SavedGameFileState::Unsupported
                                     ? "Shared Hall uses unsupported content, rules or format"
                                     : "Shared Hall has no readable generation; existing files "
                                       "preserved");
    }
    collectGhosts<Category>(fileSystem, config);

    typename Category::Table table = *set.table;
    // A table read from a backup is written back as the index even when nothing is added.
    bool changed = set.status == SavedGameFileState::Recovered;
    for (const Entry& entry : entries) {
        auto result = table.insert(entry);
        changed = changed || result == decltype(result)::Inserted;
    }

    // Ghosts first, so that no generation ever refers to a ghost not yet on disk. Rows already in
    // the table get their files checked, and repaired, by every commit of the same attempt.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& entry = entries[k];
        if (!entry.hasGhost || !standsOnBoard<Category>(table, entry)) {
            continue;
        }
        const std::filesystem::path path = platform::childPath(
            ghostFolderOf(config.root), Category::ghostFileName(entry.attemptIdentity));
        if (ghostFileIsCurrent<Category>(fileSystem, path, entry.ghostDigest)) {
            continue;
        }
        const auto& submission = *submissions[k];
        publishHallFile(fileSystem, path,
                        submission.recording ? Category::writeGhost(*submission.recording)
                                             : submission.encodedGhost);
    }

    std::uint64_t generation = set.generation;
    if (changed) {
        generation = Category::Index::publishNext(fileSystem, config, set, table);
    }
    collectGhosts<Category>(fileSystem, config);
    return generation;
}

}  // namespace tvn::runtime::archive_detail
