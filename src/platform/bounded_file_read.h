#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/file_io.h"

namespace tvn::platform {

enum class BoundedReadOutcome {
    Read,      // `bytes` holds the whole file
    NotFound,  // the system says the file, or a folder on its path, does not exist
    TooLarge,  // the file holds more than the bound
    Failed,    // any other failure: no access, a sharing conflict, a folder, a read error
};

struct BoundedRead {
    BoundedReadOutcome outcome = BoundedReadOutcome::Read;
    std::vector<std::uint8_t> bytes;
    SystemError error = 0;  // the system error for NotFound and Failed, when there was one
};

// Reads a whole small file in binary mode, shared for reading and writing (not delete) with
// other programs. Only a definite "does not exist" gives NotFound, so a caller can tell a
// missing file from one it merely cannot read.
BoundedRead readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes);

}  // namespace tvn::platform
