#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/native_save_file.h"

// The bytes of a save disk as the save menu's tests read them.
namespace tvn::test {

using DiskBytes = std::vector<std::uint8_t>;

// The whole disk: the directory block, then the 30 slot blocks.
DiskBytes diskBytes(runtime::NativeSaveFile& disk);
// Block 0 is the directory, block s + 1 slot s.
DiskBytes blockOf(const DiskBytes& disk, std::uint32_t block);
// The 8-character name of a slot's directory entry.
std::string entryName(const DiskBytes& directory, std::uint32_t slot);

}  // namespace tvn::test
