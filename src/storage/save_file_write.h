#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/file_system.h"

namespace tvn::runtime {

// Writes the whole file or leaves the old one in place, through `fileSystem` in the steps of
// platform::writeFileAtomically: createFolders for the missing folders, writeNewFile for the
// ".tmp" file flushed to the device, moveReplacing over P with write-through, and removeFile of
// the ".tmp" file when writing or moving failed. Every path handed to those calls, the folder's
// included, is in the extended-length form. Never throws for I/O failures: on failure it returns
// false and sets `failureText` to the text for the player, "Cannot create save folder: " with the
// system's message, or "Cannot write save (Windows error N)" when the ".tmp" file cannot be
// created, or "Cannot commit save (Windows error N)" when writing, flushing or moving it fails.
bool writeSaveFileAtomically(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes, std::string& failureText);

}  // namespace tvn::runtime
