/*
 * Holds the table of supported disks and looks rows up by their whole-disk digest.
 */
#include "gamedata/disk_variant.h"

#include "gamedata/disk_variant_digests.h"

namespace tvn {

std::span<const DiskVariant> builtinDiskVariants() {
    // The table is built on the first call and lives until the program ends, so the returned span
    // stays valid.
    static const DiskVariant kVariants[] = {
        {u"Morvath (MRV)", TVN_MORVATH_DISK_SHA256, TVN_MORVATH_PAYLOAD_SHA256},
        {u"Saltmire", TVN_SALTMIRE_DISK_SHA256, TVN_SALTMIRE_PAYLOAD_SHA256},
    };
    return kVariants;
}

std::optional<DiskVariant> findDiskVariant(std::string_view diskSha256,
                                           std::span<const DiskVariant> variants) {
    for (const DiskVariant& variant : variants) {
        // A build without the digests leaves them empty; such a row must not match anything.
        if (!variant.diskSha256.empty() && variant.diskSha256 == diskSha256) {
            // Returns a copy, so the result does not depend on the lifetime of the caller's table.
            return variant;
        }
    }
    return std::nullopt;
}

std::u16string listSupportedDiskVariants(std::span<const DiskVariant> variants) {
    std::u16string names;
    for (const DiskVariant& variant : variants) {
        // The separator goes before a name, so the list does not end in one.
        if (!names.empty()) {
            names += u", ";
        }
        names += variant.displayName;
    }
    return names;
}

}  // namespace tvn
