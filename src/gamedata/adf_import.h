#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "gamedata/disk_variant.h"

namespace tvn {

// The file writes of an import. The default performs them on the file system; tests put a
// failure into any one step.
class ImportFileOperations {
public:
    virtual ~ImportFileOperations() = default;
    // Creates or truncates `path` with `bytes`, flushed (see writeImportFile).
    virtual void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    // Moves `from` over `to` with replace and write-through.
    virtual void replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
};

// Writes a new file flushed to the device. An existing entry at `path` (a link included) is
// deleted first and the file is created exclusively, so a link is never written through.
// Throws "Cannot write imported game data. ..." or "Imported game data could not be written
// completely. ..." (std::runtime_error).
void writeImportFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The release whose disk `adf` is: its size, then its whole-disk digest and its payload's, as
// the import checks them. Throws the import's two refusals of a disk it does not recognise
// (std::runtime_error).
DiskVariant recogniseAdf(std::span<const std::uint8_t> adf,
                         std::span<const DiskVariant> variants = builtinDiskVariants());

// Recognises the ADF at `source`, builds its asset pack and manifest and moves both into place
// at `destination` and beside it, creating the destination's missing folders (a folder that
// cannot be created is "Cannot write imported game data. ..."). The source is only read. A
// failure leaves an earlier pack and manifest as they were and deletes the temporary files.
void importAdfToAssetPack(const std::filesystem::path& source,
                          const std::filesystem::path& destination,
                          std::span<const DiskVariant> variants = builtinDiskVariants());
void importAdfToAssetPack(const std::filesystem::path& source,
                          const std::filesystem::path& destination,
                          std::span<const DiskVariant> variants, ImportFileOperations& files);

}  // namespace tvn
