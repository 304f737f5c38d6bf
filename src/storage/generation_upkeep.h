#pragma once

#include <filesystem>
#include <string_view>

#include "platform/file_system.h"

// Keeping the files of a saved file P writable across faults: a commit writes P, P + ".bak1" and
// P + ".bak2", each through its own ".tmp" file, and what a killed write or another program left
// at one of those paths must not fail every later commit. Run on the thread that commits P.
namespace tvn::runtime {

// Moves aside whatever stands at one of the paths a commit of P writes (the three generation
// files and their ".tmp" files) and is neither a file nor a link, such as a folder: no write could
// replace it, so every commit of P would fail until the player removed it by hand. Each entry
// goes to its own path followed by `suffix`, never over an existing entry; a move that fails is
// std::runtime_error "Cannot move aside what stands in place of a saved file" (the moves done
// stay done). A link is left where it is: it reads as Unsupported and is never written through.
void moveEntriesInTheWayAside(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                              std::string_view suffix);

// After a successful commit of P: deletes the ".tmp" files of P, ".bak1" and ".bak2" that a
// killed write left behind. None of them is in use then, since the commit's own were moved into
// place; only plain files are deleted, and a delete that fails is no failure of the commit.
void removeStaleTemporaries(platform::FileSystem& fileSystem, const std::filesystem::path& path);

}  // namespace tvn::runtime
