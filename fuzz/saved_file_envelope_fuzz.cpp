// libFuzzer target: the saved-file classifier as a pure function over a file's bytes. The first
// byte chooses the expected kind and whether the harness repairs the stored length and FNV-1a-64
// (the one of the file's version) first, so that mutations reach the version, kind, generation and
// payload checks behind the checksum. Whatever the bytes, the result must keep the classifier's
// promises.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "common/byte_order.h"
#include "common/fnv1a64.h"
#include "storage/checkpoint_fields.h"
#include "storage/saved_file_envelope.h"

using namespace tvn;
using namespace tvn::runtime;

namespace {

// A small record format in the payload: a u32 tag and a text of at most 64 bytes.
SavedGameFileState readPayload(std::span<const std::uint8_t> payload) {
    CheckpointCursor cursor(payload);
    const std::uint32_t tag = readCheckpointU32(cursor);
    readCheckpointText(cursor, 64);
    expectCheckpointEnd(cursor);
    if (tag == 1) {
        return SavedGameFileState::Unsupported;
    }
    if (tag == 2) {
        throw std::invalid_argument("Invalid record");
    }
    return SavedGameFileState::Valid;
}

std::uint64_t load64(const std::uint8_t* p) {
    return loadLittleEndian32(p) | (std::uint64_t{loadLittleEndian32(p + 4)} << 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint32_t kinds[] = {kCareerFileKind, kGhostFileKind, kEnhancedBestFileKind};
    const std::uint32_t kind = kinds[(data[0] >> 1) % 3];
    std::vector<std::uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) != 0 && file.size() >= kSavedFileHeaderSize) {
        storeLittleEndian32(&file[12], static_cast<std::uint32_t>(file.size() - 32));
        const std::uint64_t hash = loadLittleEndian32(&file[4]) == kPayloadHashedSavedFileVersion
                                       ? fnv1a64(file.data() + 32, file.size() - 32)
                                       : savedFileHash(file);
        storeLittleEndian32(&file[24], static_cast<std::uint32_t>(hash));
        storeLittleEndian32(&file[28], static_cast<std::uint32_t>(hash >> 32));
    }
    SavedPayloadReaders readers;
    readers.set(kCareerFileKind, readPayload)
        .set(kGhostFileKind, readPayload)
        .set(kEnhancedBestFileKind, readPayload);

    const SavedGameRead read = classifySavedFileBytes(file, kind, readers);
    switch (read.state) {
        case SavedGameFileState::Valid: {
            const bool consistent =
                file.size() >= 32 && file[0] == 'T' && file[1] == 'V' && file[2] == 'N' &&
                file[3] == 'C' &&
                ((loadLittleEndian32(&file[4]) == kPayloadHashedSavedFileVersion &&
                  load64(&file[24]) == fnv1a64(file.data() + 32, file.size() - 32)) ||
                 (loadLittleEndian32(&file[4]) == kSavedFileVersion &&
                  load64(&file[24]) == savedFileHash(file))) &&
                loadLittleEndian32(&file[8]) == kind &&
                loadLittleEndian32(&file[12]) == file.size() - 32 &&
                read.generationNumber == load64(&file[16]) &&
                (kind != kEnhancedBestFileKind || read.generationNumber != 0) &&
                read.payload == std::vector<std::uint8_t>(file.begin() + 32, file.end());
            if (!consistent) {
                std::abort();
            }
            break;
        }
        case SavedGameFileState::Damaged:
        case SavedGameFileState::Unsupported:
            if (!read.payload.empty() || read.generationNumber != 0) {
                std::abort();
            }
            break;
        default:
            std::abort();  // a classifier of bytes never says Missing or Recovered
    }
    return 0;
}
