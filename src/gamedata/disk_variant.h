#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tvn {

// One supported release of the game disk, recognised by the SHA-256 of the whole disk and of
// its payload (64 lowercase hexadecimal digits each).
struct DiskVariant {
    std::u16string displayName;
    std::string diskSha256;
    std::string payloadSha256;
};

// The two supported releases, in search order. Their digests are configure-time settings; a
// row whose digests are empty matches no disk.
std::span<const DiskVariant> builtinDiskVariants();

// The first row whose whole-disk digest equals `diskSha256` exactly.
std::optional<DiskVariant> findDiskVariant(std::string_view diskSha256,
                                           std::span<const DiskVariant> variants);

// The display names in table order, joined by ", ".
std::u16string listSupportedDiskVariants(std::span<const DiskVariant> variants);

}  // namespace tvn
