#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/file_system.h"

namespace tvn::runtime {

// The original save disk: a directory block and 30 slot blocks of 512 bytes.
inline constexpr std::size_t kNativeSaveBlockBytes = 512;
inline constexpr std::uint32_t kNativeSaveSlots = 30;
inline constexpr std::size_t kNativeSaveDiskBytes = kNativeSaveBlockBytes * (1 + kNativeSaveSlots);

// What a transfer answers; the save menu shows the non-zero codes as the original disk errors.
inline constexpr std::uint8_t kNativeSaveDone = 0;
inline constexpr std::uint8_t kNativeSaveWriteRefused = 28;  // access denied or write protected
inline constexpr std::uint8_t kNativeSaveFailed = 128;       // anything else

using NativeSaveBlock = std::span<std::uint8_t, kNativeSaveBlockBytes>;
using ConstNativeSaveBlock = std::span<const std::uint8_t, kNativeSaveBlockBytes>;

// The save disk of the original save menu, kept in memory for the run (empty path) or in a
// ".tvn-save" file. The file form caches nothing: every transfer reads the whole file first, so a
// file that cannot be read (wrong size, unreadable, not a plain file) fails every transfer,
// writes included, and is never overwritten through this object. Writes replace the file
// atomically (a ".tmp" file created exclusively, flushed and moved over the file with
// write-through), so a failed or interrupted write leaves the previous file whole. Disk problems
// are result codes, never exceptions.
class NativeSaveFile {
public:
    // A non-empty path must end in ".tvn-save" (any case; an alternate-stream suffix after the
    // first ":" of the file name is ignored), else std::invalid_argument "Native save files must
    // use the .tvn-save extension". File calls go to the system's file system.
    explicit NativeSaveFile(std::filesystem::path path);
    NativeSaveFile(std::filesystem::path path, platform::FileSystem& fileSystem);

    const std::filesystem::path& path() const { return path_; }

    std::uint8_t readImage(std::span<std::uint8_t, kNativeSaveDiskBytes> image);
    std::uint8_t writeImage(std::span<const std::uint8_t, kNativeSaveDiskBytes> image);

    // Block 0.
    std::uint8_t readHeader(NativeSaveBlock header);
    // A slot above 29 throws std::out_of_range "Native save slot exceeds29" before any transfer.
    std::uint8_t readSlot(std::uint32_t slot, NativeSaveBlock block);
    // Read, change and write back the whole disk; a failed read writes nothing.
    std::uint8_t writeHeader(ConstNativeSaveBlock header);
    std::uint8_t writeHeaderAndSlot(std::uint32_t slot, ConstNativeSaveBlock header,
                                    ConstNativeSaveBlock block);

private:
    std::filesystem::path path_;
    platform::FileSystem& fileSystem_;
    std::vector<std::uint8_t> memory_;  // the disk of the in-memory form
};

// Whether a file name carries the ".tvn-save" extension by the constructor's rule.
bool hasNativeSaveExtension(const std::filesystem::path& path);

}  // namespace tvn::runtime
