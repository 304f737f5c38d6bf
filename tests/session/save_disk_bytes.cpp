/*
 * Copies a save disk's image into a vector and cuts blocks and directory names out of it by
 * offset; neither cut checks its range, so the vector must already hold the block or slot asked
 * for.
 */
#include "session/save_disk_bytes.h"

#include <array>

#include <gtest/gtest.h>

namespace tvn::test {

DiskBytes diskBytes(runtime::NativeSaveFile& disk) {
    std::array<std::uint8_t, runtime::kNativeSaveDiskBytes> bytes{};
    EXPECT_EQ(disk.readImage(bytes), 0);
    return DiskBytes(bytes.begin(), bytes.end());
}

DiskBytes blockOf(const DiskBytes& disk, std::uint32_t block) {
    return DiskBytes(disk.begin() + runtime::kNativeSaveBlockBytes * block,
                     disk.begin() + runtime::kNativeSaveBlockBytes * (block + 1));
}

std::string entryName(const DiskBytes& directory, std::uint32_t slot) {
    return std::string(directory.begin() + 16 * slot, directory.begin() + 16 * slot + 8);
}

}  // namespace tvn::test
