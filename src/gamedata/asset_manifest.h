#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "gamedata/disk_variant.h"

namespace tvn {

// The manifest beside the pack: the pack's path with ".json" appended.
std::filesystem::path assetManifestPath(const std::filesystem::path& packPath);

// The seven-line manifest text for a pack imported from the file `sourceFileName`.
std::string buildAssetManifestText(std::u16string_view sourceFileName, const DiskVariant& variant,
                                   std::string_view packSha256);

// The source file name recorded in the manifest, or "Verified original disk" whenever it
// cannot be read. Never throws for file or format problems.
std::u16string readAssetManifestFilename(const std::filesystem::path& packPath);

}  // namespace tvn
