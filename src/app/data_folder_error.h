#pragma once

#include "platform/file_io.h"

namespace tvn::app {

// The one message of a folder that cannot serve as the player-data folder, whichever step
// found it out (reading the command line, resolving the folder, reserving it).
inline constexpr const char* kDataFolderUnusableMessage =
    "Cannot reserve the game data folder. Choose a writable data folder or move the game to one";

// Throws std::system_error with the system's code and the text kDataFolderUnusableMessage,
// ": " and the system's message for the code. The path is never part of it: the player typed
// it, and a long one would bury the message.
[[noreturn]] void failDataFolder(platform::SystemError error);

}  // namespace tvn::app
