#pragma once

#include <string>

#include "storage/generation_files.h"
#include "storage/save_file_services.h"
#include "storage/save_job.h"

// Turning one queued job into files, on the save writer thread and without the store's lock.
namespace tvn::runtime {

// Kind 6: the payload is one text of at most 1,024 bytes, the career folder name, written to the
// settings file's career line (updateSavedGameSelection under the settings-file mutex); "Cannot
// save last-used career preference" when that fails. A settings file of another program fails
// the first attempt and is set aside by a retry (ForeignSettingsFile::SetAside).
//
// Kinds 1, 4 and 5 (file P, kept as P, P.bak1 and P.bak2): the three generations are read and
// checked (with `careerValidator` for kind 1, the job's own validator otherwise). An Unsupported
// main file fails with "Save belongs to an unsupported version", an Unsupported backup with "A
// recovery copy belongs to an unsupported version": nothing of another version is ever
// overwritten. Kind 1 refuses a new record the career validator does not take as Valid ("Invalid
// career checkpoint") before anything is read. Kind 5 writes the better of the job's record and
// the best stored one (by rounded milliseconds) and ends without writing when the main file holds
// that best already. Damaged generations of kinds 4 and 5 are moved aside under their preserved
// names first ("Cannot preserve unreadable ghost" when a move fails), and so is, for every kind,
// whatever no write could replace (a folder where a generation or its ".tmp" file belongs,
// moveEntriesInTheWayAside). Then the backups are
// rebuilt from what was read (never moved into place) and the main file is written atomically
// with a generation number one above the highest on disk (kind 5 refuses to go past the largest
// u64: "Enhanced PB generation exhausted"). Every file is written with writeSaveFileAtomically,
// whose texts are passed on. A commit that succeeds deletes the ".tmp" files a killed write left.
//
// Returns true when the job's files are in place; false with `failureText` otherwise. Every
// exception from the steps is caught and its message becomes the text. Kind 7 has no commit
// (the store runs its writer): "Invalid save job kind".
bool commitSaveJob(const SaveFileServices& services, const SaveJob& job, std::string& failureText,
                   const SavedPayloadValidator& careerValidator);

}  // namespace tvn::runtime
