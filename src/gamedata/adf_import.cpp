/*
 * Turns a disk image file into an asset pack with a manifest beside it. The source is read whole,
 * recognised by size and digests, and both outputs are built in memory before the destination is
 * touched. Each output then goes to a temporary file, the written pack is read back through the
 * pack reader, and only then are the two moved over their targets, manifest first. The writes and
 * moves go through ImportFileOperations, while folder creation and the clean-up after a failure
 * call the platform directly.
 */
#include "gamedata/adf_import.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/adf_geometry.h"
#include "gamedata/asset_manifest.h"
#include "gamedata/asset_pack.h"
#include "platform/file_io.h"
#include "platform/folder_creation.h"
#include "platform/paths.h"
#include "platform/sha256.h"

namespace tvn {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kPackExtension[] = u".tvn-assets";
constexpr const char* kWrongSizeMessage =
    "This ADF is not yet supported. Choose a verified Torvane disk.";
constexpr const char* kCannotWriteMessage =
    "Cannot write imported game data. Check that the data folder is writable, then retry.";

fs::path withSuffix(const fs::path& path, const char* suffix) {
    fs::path suffixed = path;
    suffixed += suffix;
    return suffixed;
}

// The extension of the file name, without an alternate-stream suffix ("name:stream").
bool hasPackExtension(const fs::path& destination) {
    // The stream suffix has to go before the extension is taken: "game.tvn-assets:x" becomes
    // "game.tvn-assets" and passes. The comparison is case-sensitive, and a file named just
    // ".tvn-assets" is refused, because a lone leading dot starts a name and not an extension.
    fs::path::string_type name = destination.filename().native();
    const auto colon = name.find(static_cast<fs::path::value_type>(':'));
    if (colon != fs::path::string_type::npos) {
        name.erase(colon);
    }
    return fs::path(name).extension().u16string() == kPackExtension;
}

// True when `source` and `target` are one file: the same path, or two names of one existing
// file (another letter case, a link).
bool namesSameFile(const fs::path& source, const std::optional<platform::FileIdentity>& sourceId,
                   const fs::path& target) {
    if (source == target) {
        return true;
    }
    // Without an identity for the source only the path comparison above can decide.
    if (!sourceId) {
        return false;
    }
    const auto targetId = platform::fileIdentity(target);
    // A target without an identity counts as a different file.
    return targetId && *targetId == *sourceId;
}

std::vector<std::uint8_t> readAdf(const fs::path& source) {
    auto file = platform::InputFile::open(source);
    if (!file) {
        throw std::runtime_error(
            "Cannot read this ADF. Check the file is available, then choose it again.");
    }
    const auto size = file->size();
    // An unknown size is refused like a wrong one, and this happens before the buffer is allocated
    // or a byte is read.
    if (!size || *size != kAdfBytes) {
        throw std::runtime_error(kWrongSizeMessage);
    }
    std::vector<std::uint8_t> adf(kAdfBytes);
    if (!file->readExact(adf)) {
        throw std::runtime_error("The ADF could not be read completely. Choose it again.");
    }
    return adf;
}

}  // namespace

DiskVariant recogniseAdf(std::span<const std::uint8_t> adf, std::span<const DiskVariant> variants) {
    // The size check also keeps the payload range below inside the disk: 56,320 + 408,540 =
    // 464,860, which is less than 901,120.
    if (adf.size() != kAdfBytes) {
        throw std::runtime_error(kWrongSizeMessage);
    }
    const auto variant = findDiskVariant(platform::sha256Hex(adf), variants);
    // The whole-disk digest picks the row, and the payload digest then confirms that the range
    // copied into the pack is the one this row describes. The payload is hashed only when a row
    // was found.
    if (!variant || platform::sha256Hex(adf.subspan(kPayloadDiskOffset, kPayloadBytes)) !=
                        variant->payloadSha256) {
        throw std::runtime_error(
            "This ADF is not yet supported. Choose a verified Morvath (MRV) or Saltmire disk.");
    }
    return *variant;
}

void ImportFileOperations::writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    writeImportFile(path, bytes);
}

void ImportFileOperations::replaceFile(const fs::path& from, const fs::path& to) {
    if (platform::replaceFileWriteThrough(from, to) != 0) {
        throw std::runtime_error(
            "Cannot replace imported game data. Close other copies of the game and retry.");
    }
}

void writeImportFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // Written is the one outcome that returns; an incomplete write leaves the switch and reaches
    // the throw below it.
    switch (platform::writeNewFileFlushed(path, bytes).outcome) {
        case platform::WriteOutcome::Written:
            return;
        case platform::WriteOutcome::CannotCreate:
            throw std::runtime_error(kCannotWriteMessage);
        case platform::WriteOutcome::Incomplete:
            break;
    }
    throw std::runtime_error(
        "Imported game data could not be written completely. Retry the import.");
}

void importAdfToAssetPack(const fs::path& source, const fs::path& destination,
                          std::span<const DiskVariant> variants) {
    ImportFileOperations files;
    importAdfToAssetPack(source, destination, variants, files);
}

void importAdfToAssetPack(const fs::path& source, const fs::path& destination,
                          std::span<const DiskVariant> variants, ImportFileOperations& files) {
    // Wrong arguments are reported as std::invalid_argument, which a handler for
    // std::runtime_error does not catch; failures of the disk or the file system use
    // std::runtime_error.
    if (!hasPackExtension(destination)) {
        throw std::invalid_argument("Imported game data requires a .tvn-assets destination.");
    }
    // The platform's absolute form: the standard library's mishandles Windows shares.
    const fs::path sourcePath = platform::absolutePath(source);
    // Both paths are made absolute so that a relative and a full spelling of one file compare
    // equal in the check below.
    const fs::path packPath = platform::absolutePath(destination);
    const fs::path manifestPath = assetManifestPath(packPath);
    // For "torvane.tvn-assets" the four names are that, "torvane.tvn-assets.json", and each of
    // these with ".tmp" added. The temporaries therefore sit in the same folder as the files they
    // replace.
    const fs::path packTemporary = withSuffix(packPath, ".tmp");
    const fs::path manifestTemporary = withSuffix(manifestPath, ".tmp");

    // The import deletes and replaces these four files; none of them may be the disk itself.
    const auto sourceId = platform::fileIdentity(sourcePath);
    for (const fs::path* target : {&packPath, &manifestPath, &packTemporary, &manifestTemporary}) {
        if (namesSameFile(sourcePath, sourceId, *target)) {
            throw std::invalid_argument("Import must preserve the original source disk.");
        }
    }

    // Reading, recognising and building all come before the first change on disk, so a refused
    // disk leaves no folder or temporary file behind.
    const std::vector<std::uint8_t> adf = readAdf(sourcePath);
    const DiskVariant variant = recogniseAdf(adf, variants);

    // The pack header takes its digests from the variant row; recogniseAdf has just shown that
    // they match these bytes.
    const std::vector<std::uint8_t> pack =
        buildAssetPack(variant, std::span(adf).subspan(kPayloadDiskOffset, kPayloadBytes));
    // Only the file name is recorded, not the folder the disk was chosen from.
    const std::string manifest = buildAssetManifestText(sourcePath.filename().u16string(), variant,
                                                        platform::sha256Hex(pack));
    // This is a view into `manifest`, which must stay alive and unchanged until the write below is
    // done.
    const std::span manifestBytes(reinterpret_cast<const std::uint8_t*>(manifest.data()),
                                  manifest.size());

    // A folder that cannot be made is a pack that cannot be written: the same fixed message,
    // never the system's text with the whole path in it.
    if (packPath.has_parent_path() &&
        platform::createFolderAndParents(packPath.parent_path()) != 0) {
        throw std::runtime_error(kCannotWriteMessage);
    }

    try {
        files.writeFile(packTemporary, pack);
        // What reached the device must pass every check of the reader before it replaces
        // anything.
        readAssetPack(packTemporary, variants);
        files.writeFile(manifestTemporary, manifestBytes);
        // If this move fails, neither earlier file has been replaced. If the pack move after it
        // fails, the earlier pack stays in place beside the new manifest, and recordedFilename
        // ignores that manifest when its text lacks the disk digest held in the pack.
        files.replaceFile(manifestTemporary, manifestPath);
        files.replaceFile(packTemporary, packPath);
    } catch (...) {
        // Both names are cleaned up whichever step failed, and the bare rethrow keeps the type and
        // message of the original exception.
        platform::removeFileQuietly(packTemporary);
        platform::removeFileQuietly(manifestTemporary);
        throw;
    }
}

}  // namespace tvn
