/*
 * Loads the ghost file of one table row and reports the outcome as a status. One template serves
 * both categories, each supplying its file name, size bound, reader and row check. The bytes pass
 * the row's digest before they are decoded, and the decoded ghost must then match the row.
 * Exceptions derived from std::exception that arise along the way become a status.
 */
#include "records/hall/hall_ghost_load.h"

#include <exception>

#include "records/hall/hall_categories.h"
#include "records/hall/hall_category_folder.h"
#include "records/hall/hall_commit_steps.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_file_io.h"
#include "records/hall/hall_transaction_lock.h"

// The ghost loads of a browse, for both categories.
namespace tvn::runtime {

namespace {

using archive_detail::EnhancedHallCategory;
using archive_detail::OriginalHallCategory;

template <class Category>
BasicHallGhostLoad<typename Category::Ghost> loadRowGhost(platform::FileSystem& fileSystem,
                                                          const typename Category::Config& config,
                                                          const typename Category::Entry& row) {
    using Ghost = typename Category::Ghost;
    // Answered before the folder or the lock is touched, so a row without a ghost costs no wait.
    if (!row.hasGhost) {
        return {};
    }
    try {
        ensureHallCategoryFolder(fileSystem, config.root);
        // Held until the try block is left, so decoding and the row check also run under it.
        const HallTransactionLock lock(config.root, kHallLockTimeoutMilliseconds);
        const std::optional<std::vector<std::uint8_t>> bytes =
            readBoundedHallFile(fileSystem,
                                platform::childPath(archive_detail::ghostFolderOf(config.root),
                                                    Category::ghostFileName(row.attemptIdentity)),
                                Category::kMaxGhostFileSize);
        // The row names a ghost but its file is absent: the same NoGhost answer as for a row
        // without one, not Damaged.
        if (!bytes) {
            return {};
        }
        // Other bytes than the row recorded, even if they form a well-built ghost, stop here and
        // never reach the decoder.
        if (hallGhostDigest(*bytes) != row.ghostDigest) {
            return {HallGhostLoadStatus::Damaged, nullptr};
        }
        auto ghost = std::make_shared<const Ghost>(Category::readGhost(*bytes));
        // Reports a mismatch by throwing; the decoded ghost is then released and the handlers
        // below pick the status.
        Category::checkGhostFor(*ghost, row, config.compatibility);
        return {HallGhostLoadStatus::Loaded, std::move(ghost)};
    } catch (const archive_detail::HallIoError&) {
        return {HallGhostLoadStatus::IoFailed, nullptr};
    } catch (const typename Category::UnsupportedGhost&) {
        return {HallGhostLoadStatus::Unsupported, nullptr};
    } catch (const std::exception&) {
        // The general handler must stay last, or it would take the exceptions that have a status
        // of their own. A file above the size bound ends here, as its std::length_error is not a
        // HallIoError.
        return {HallGhostLoadStatus::Damaged, nullptr};
    }
}

}  // namespace

HallGhostLoad HallStoreConfig::loadGhost(platform::FileSystem& fileSystem,
                                         const HallEntry& row) const {
    return loadRowGhost<OriginalHallCategory>(fileSystem, *this, row);
}

EnhancedHallGhostLoad EnhancedHallStoreConfig::loadGhost(platform::FileSystem& fileSystem,
                                                         const EnhancedHallEntry& row) const {
    return loadRowGhost<EnhancedHallCategory>(fileSystem, *this, row);
}

}  // namespace tvn::runtime
