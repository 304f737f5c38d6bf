#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/file_system.h"

// The two file operations every Hall file goes through, run under the category's transaction
// lock. Paths are absolute; the calls take their extended-length forms. A link is never read
// through or written through: where one stands, the step refuses it with its own failure and the
// code platform::linkRefusedError().
namespace tvn::runtime {

// The whole file, or none when it does not exist (nothing at the path, or a folder above it
// missing). A link, or a failing open, is HallIoError "Cannot read shared Hall"; a file above
// `bound` is std::length_error "Shared Hall file exceeds its bound", found from its size before
// anything is read; a failed or short read is HallIoError "Cannot read complete shared Hall".
// Opened sharing reading only, so that no one changes it while it is read.
std::optional<std::vector<std::uint8_t>> readBoundedHallFile(platform::FileSystem& fileSystem,
                                                             const std::filesystem::path& path,
                                                             std::uint64_t bound);

// Writes one Hall file in place so that it holds its old or its new content at every moment: all
// bytes to the path followed by ".tmp" (created anew, one write, flushed), then moved over the
// target with replace and write-through. The folder must already stand. Failures are HallIoError:
// "Cannot create shared Hall temporary" (also for a link at the ".tmp" path), "Cannot flush
// shared Hall temporary" (writing or flushing it), "Cannot publish shared Hall" (the move, or a
// link at the target). The ".tmp" file is left where a step failed: the next publish of the same
// target replaces it, and a collection of leftovers may delete it.
void publishHallFile(platform::FileSystem& fileSystem, const std::filesystem::path& path,
                     std::span<const std::uint8_t> bytes);

}  // namespace tvn::runtime
