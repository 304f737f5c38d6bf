#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "records/hall/hall_store_config.h"
#include "records/hall/hall_submission.h"

// The commit transaction of the Original Hall category ("original" in "hall-of-fame"), run by
// its store's worker on copies of the store's config and queue.
namespace tvn::runtime {

// Writes a batch into the category as one transaction: every submission is checked (an empty
// pointer is std::invalid_argument "Empty Hall submission", then validateHallSubmission) and its
// entry derived; the category folder and its "ghosts" folder are made; under "hall.lock" (5,000
// ms) the generations are read and one chosen (none: std::runtime_error "Shared Hall uses
// unsupported content, rules or format" when one is Unsupported, else "Shared Hall has no
// readable generation; existing files preserved", and nothing is written); unreferenced ghosts
// are collected; the entries are inserted in order; the ghost file of every entry that ended up
// on its board is written unless it already holds the entry's digest; when the table changed (or
// was read from a backup) the older generations go to ".bak2"/".bak1" and the next generation to
// the index; unreferenced ghosts are collected again and the ".tmp" files a killed publish of the
// generations left are deleted. A commit that restores a backup (the chosen generation is not the
// index) collects nothing first, and before the backups are written it renames every complete
// ghost file that neither a readable generation nor the new table refers to, and every Damaged
// generation, with its name followed by ".damaged-" and the steady clock's nanoseconds: the rows
// of a lost newer generation cannot be read back, but what is left of them is never deleted.
// Before anything is read, a folder (or anything that is not a file or a link) where a generation
// or its ".tmp" file belongs is set aside the same way, and so is one where a ghost the commit
// writes or its ".tmp" file belongs. Returns the generation in force afterwards; `restored`
// (when given) is set to whether the commit restored a backup.
// Any failure ends the commit where it stands (the lock is released): the files written stay,
// each whole.
std::uint64_t commitHallSubmissions(
    platform::FileSystem& fileSystem, const HallStoreConfig& config,
    const std::vector<std::shared_ptr<const HallSubmission>>& submissions,
    bool* restored = nullptr);

// Deletes, under the category's lock, every file in "ghosts" that carries a ghost file name (or
// a ghost temporary's) and that no readable generation refers to; nothing while any generation
// is Damaged or Unsupported. Other files, links and folders are never touched. A failed delete is
// HallIoError "Cannot collect unreferenced Hall ghost"; a folder that cannot be listed is
// std::filesystem::filesystem_error for "directory_iterator::directory_iterator".
void collectHallGhosts(platform::FileSystem& fileSystem, const HallStoreConfig& config);

}  // namespace tvn::runtime
