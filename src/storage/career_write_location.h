#pragma once

#include "storage/save_file_services.h"
#include "storage/save_job.h"
#include "storage/saved_game_library.h"

namespace tvn::runtime {

// The writer's checks before a job of kinds 1, 4, 5 and 6 is committed, thrown as
// std::runtime_error (or the folder check's own errors). A job outside the careers folder is
// refused unless it is the last-used career line (kind 6): "Invalid career write location".
// Inside it, the career folder (the first element below the careers folder) must pass the
// library's checkFolder, and neither the target file nor any folder between it and the career
// folder may be a link: "Saved-game file links are not followed". A career record whose file on
// disk reads Valid with another identity: "Career ownership changed; progress remains in
// memory".
void checkSaveJobLocation(const SaveFileServices& services, const SavedGameLibrary& careers,
                          const SaveJob& job);

}  // namespace tvn::runtime
