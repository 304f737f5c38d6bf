#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/file_system.h"

namespace tvn::runtime {

// Writes the whole file or leaves the old one in place (platform::writeFileAtomically: folders,
// the ".tmp" file flushed to the device, the move over P with replace and write-through; a failed
// write removes its ".tmp" file). Never throws for I/O failures: on failure it returns false and
// sets `failureText` to the text for the player, "Cannot create save folder: " with the system's
// message, or "Cannot write save (Windows error N)" when the ".tmp" file cannot be created, or
// "Cannot commit save (Windows error N)" when writing, flushing or moving it fails.
bool writeSaveFileAtomically(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                             std::span<const std::uint8_t> bytes, std::string& failureText);

}  // namespace tvn::runtime
