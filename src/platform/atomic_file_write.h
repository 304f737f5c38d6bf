#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/file_io.h"
#include "platform/file_system.h"

namespace tvn::platform {

// Which step of an atomic write failed.
enum class AtomicWriteStep {
    None,             // the file now holds exactly the new bytes
    CreateFolder,     // its folder (or one above) could not be created
    CreateTemporary,  // the ".tmp" file could not be created
    Commit,           // writing, flushing or moving the ".tmp" file over the target failed
};

struct AtomicWriteResult {
    AtomicWriteStep failedStep = AtomicWriteStep::None;
    SystemError error = 0;    // the failing call's system error code
    std::string folderError;  // the system's text when the folder could not be created
    // The ".tmp" file was written in full and flushed: a Commit failure was then the move's.
    bool temporaryWritten = false;
    bool succeeded() const { return failedStep == AtomicWriteStep::None; }
};

// How a write differs from the default one.
struct AtomicWriteOptions {
    // Creates the missing folders first. Writers whose folders must already stand (and must not
    // be created through a link planted meanwhile) turn it off; a missing folder then fails the
    // ".tmp" file's creation.
    bool createFolders = true;
    // Leaves a ".tmp" file that could not be written or moved where it is, for the next write
    // of the same file (which replaces it) or a collection of leftovers, instead of deleting it.
    bool keepTemporaryOnFailure = false;
};

// Writes `bytes` to `path` so that the file holds the complete old or the complete new content
// at every moment: creates the missing folders, writes the name followed by ".tmp" in full with
// one write and a flush, and moves it over the target with replace and write-through. The ".tmp"
// file is deleted when the write or the move fails; a stale one is replaced by the next attempt
// (never written through when it is a link). The file calls go through toExtendedLengthPath.
// Never throws for I/O failures.
AtomicWriteResult writeFileAtomically(const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes);

// The same through `fileSystem`: the folders, the ".tmp" file, the move over the
// target and, on failure, the removal of the ".tmp" file are its calls createFolders,
// writeNewFile, moveReplacing and removeFile, in that order. The folder error text is
// systemErrorDescription of the code.
AtomicWriteResult writeFileAtomically(FileSystem& fileSystem, const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes);

// The same with the options given.
AtomicWriteResult writeFileAtomically(FileSystem& fileSystem, const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes,
                                      const AtomicWriteOptions& options);

}  // namespace tvn::platform
