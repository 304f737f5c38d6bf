#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/path_forms.h"
#include "platform/paths.h"
#include "platform/system_error_category.h"
#include "records/hall/hall_category_folder.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_file_io.h"
#include "records/hall/hall_transaction_lock.h"
#include "storage/generation_upkeep.h"
#include "storage/preserved_generation_name.h"
#include "storage/saved_game_entry.h"

// The commit transaction of a Hall category and its ghost collection, written once over a
// category (hall_categories.h). On disk the order of effects is fixed: entries in the way of the
// generations set aside, deletions of the first collection (none in a recovery), new ghost files
// (each after what stands in its way is set aside), in a recovery the lost rows' ghosts and the
// Damaged generations set aside, ".bak2" and ".bak1", the index, deletions of the second
// collection, stale temporaries of the generations. So after a crash at any point every
// generation on disk is whole and refers only to ghosts already on disk; nothing is rolled back
// after a failure, and the next commit of the same submissions finds them as duplicates and
// repairs their ghost files.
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

// What a generation, a ghost or an entry set aside in a category is renamed with: ".damaged-"
// and the steady clock's nanoseconds.
inline std::string hallAsideSuffix() {
    return ".damaged-" + std::to_string(steadyClockNanoseconds());
}

// The ghost file names the rows of `table` refer to, added to `names`.
template <class Category>
void addReferencedGhosts(const typename Category::Table& table, std::set<std::string>& names) {
    for (std::uint32_t board = 0; board < kHallBoardCount; ++board) {
        for (const auto& row : table.board(hallBoardKeyFromIndex(board))) {
            if (row.hasGhost) {
                names.insert(Category::ghostFileName(row.attemptIdentity));
            }
        }
    }
}

// The files in "ghosts" that carry a ghost file name (or a ghost temporary's) not in
// `referenced`, as narrow name and path. Links, folders and names without a UTF-8 form are not
// the category's and are left out.
template <class Category>
std::vector<std::pair<std::string, std::filesystem::path>> unreferencedGhostFiles(
    platform::FileSystem& fileSystem, const typename Category::Config& config,
    const std::set<std::string>& referenced) {
    const std::filesystem::path folder = ghostFolderOf(config.root);
    const platform::FolderListing listing =
        fileSystem.listFolder(platform::toExtendedLengthPath(folder));
    if (listing.error != 0) {
        throw std::filesystem::filesystem_error(
            "directory_iterator::directory_iterator", folder,
            std::error_code(static_cast<int>(listing.error), platform::systemErrorCategory()));
    }
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (const platform::FolderEntry& item : listing.entries) {
        if (item.kind != platform::PathKind::File || item.isLink) {
            continue;
        }
        // A name without a UTF-8 form is not one of ours either: skipped, not a failure that
        // would stop every commit of the category until the file is gone.
        std::optional<std::string> name = strictUtf8FromPath(item.name);
        if (!name || !Category::isGhostFileName(*name) || referenced.contains(*name)) {
            continue;
        }
        files.emplace_back(std::move(*name),
                           platform::toExtendedLengthPath(platform::childPath(folder, item.name)));
    }
    return files;
}

// Deletes every ghost file (or leftover ghost temporary) that no generation refers to. Runs
// under the category's lock. Nothing is deleted while any generation is unreadable, since it
// might refer to any ghost; files of other names, links and folders are never touched.
template <class Category>
void collectGhosts(platform::FileSystem& fileSystem, const typename Category::Config& config) {
    typename Category::GenerationSet set = Category::readGenerations(fileSystem, config);
    Category::selectGeneration(config, set);
    if (anyGenerationDamaged<Category>(set)) {
        return;
    }
    std::set<std::string> referenced;
    for (const auto& read : set.reads) {
        if (read.table) {
            addReferencedGhosts<Category>(*read.table, referenced);
        }
    }
    for (const auto& [name, path] :
         unreferencedGhostFiles<Category>(fileSystem, config, referenced)) {
        if (const platform::SystemError error = fileSystem.removeFile(path); error != 0) {
            throwHallIoError("Cannot collect unreferenced Hall ghost", error);
        }
    }
}

// Before a commit writes a table read from a backup back as the index: every complete ghost file
// that neither a readable generation nor the new table refers to belonged to a row only a lost
// generation held (the newest, say), and it is all that is left of that record. It is renamed
// with its name followed by `suffix`, which no ghost file name matches, so that no collection
// ever deletes it; this happens before the index is written, so that a crash cannot leave it to
// a collection. Ghost temporaries stay for the collection. A failed rename is HallIoError
// "Cannot preserve unreferenced Hall ghost".
template <class Category>
void setAsideGhostsOfLostRows(platform::FileSystem& fileSystem,
                              const typename Category::Config& config,
                              const typename Category::GenerationSet& set,
                              const typename Category::Table& table, const std::string& suffix) {
    std::set<std::string> referenced;
    addReferencedGhosts<Category>(table, referenced);
    for (const auto& read : set.reads) {
        if (read.table) {
            addReferencedGhosts<Category>(*read.table, referenced);
        }
    }
    for (const auto& [name, path] :
         unreferencedGhostFiles<Category>(fileSystem, config, referenced)) {
        if (name.ends_with(".tmp")) {
            continue;
        }
        std::filesystem::path kept = path;
        kept += suffix;
        if (const platform::SystemError error = fileSystem.moveWithoutReplacing(path, kept);
            error != 0) {
            throwHallIoError("Cannot preserve unreferenced Hall ghost", error);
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

// Keeps every Damaged generation whole under its name followed by `suffix` before a commit that
// restores a backup writes over it: it may hold the newest records, which no one can read now
// but which are never destroyed. A move that fails is HallIoError "Cannot preserve damaged Hall
// index".
template <class Category>
void preserveDamagedGenerations(platform::FileSystem& fileSystem,
                                const typename Category::Config& config,
                                const typename Category::GenerationSet& set,
                                const std::string& suffix) {
    for (std::uint32_t index = 0; index < set.reads.size(); ++index) {
        if (set.reads[index].status != SavedGameFileState::Damaged) {
            continue;
        }
        const std::filesystem::path generation =
            platform::toExtendedLengthPath(Category::indexPath(config.root, index));
        std::filesystem::path aside = generation;
        aside += suffix;
        if (const platform::SystemError error = fileSystem.moveWithoutReplacing(generation, aside);
            error != 0 && !platform::isNotFoundError(error)) {
            throwHallIoError("Cannot preserve damaged Hall index", error);
        }
    }
}

// Inserts a batch of submissions into the category's current table as one transaction and
// returns the index generation in force afterwards. `restored` (when given) tells whether the
// commit wrote a table read from a backup back as the index.
template <class Category>
std::uint64_t commitSubmissions(platform::FileSystem& fileSystem,
                                const typename Category::Config& config,
                                const SubmissionList<Category>& submissions,
                                bool* restored = nullptr) {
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

    // A folder where a generation or its temporary belongs would fail every publish.
    const std::filesystem::path indexFile = Category::indexPath(config.root, 0);
    const std::string aside = hallAsideSuffix();
    moveEntriesInTheWayAside(fileSystem, indexFile, aside);

    typename Category::GenerationSet set = Category::readGenerations(fileSystem, config);
    Category::selectGeneration(config, set);
    if (!set.table) {
        throw std::runtime_error(set.status == SavedGameFileState::Unsupported
                                     ? "Shared Hall uses unsupported content, rules or format"
                                     : "Shared Hall has no readable generation; existing files "
                                       "preserved");
    }
    // A recovery collects nothing before the lost rows' ghosts are set aside (below).
    const bool recovery = set.status == SavedGameFileState::Recovered;
    if (!recovery) {
        collectGhosts<Category>(fileSystem, config);
    }

    typename Category::Table table = *set.table;
    // A table read from a backup is written back as the index even when nothing is added.
    bool changed = recovery;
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
        // A folder at the ghost's name would fail every commit of this row.
        moveFileEntriesInTheWayAside(fileSystem, path, aside);
        if (ghostFileIsCurrent<Category>(fileSystem, path, entry.ghostDigest)) {
            continue;
        }
        const auto& submission = *submissions[k];
        publishHallFile(fileSystem, path,
                        submission.recording ? Category::writeGhost(*submission.recording)
                                             : submission.encodedGhost);
    }

    std::uint64_t generation = set.generation;
    if (recovery) {
        setAsideGhostsOfLostRows<Category>(fileSystem, config, set, table, aside);
        preserveDamagedGenerations<Category>(fileSystem, config, set, aside);
    }
    if (changed) {
        generation = Category::Index::publishNext(fileSystem, config, set, table);
    }
    if (restored != nullptr) {
        *restored = recovery;
    }
    collectGhosts<Category>(fileSystem, config);
    removeStaleTemporaries(fileSystem, indexFile);
    return generation;
}

}  // namespace tvn::runtime::archive_detail
