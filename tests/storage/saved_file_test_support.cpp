#include "saved_file_test_support.h"

#include <stdexcept>

#include "storage/checkpoint_fields.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime::testing_support {

namespace {

SavedGameFileState readTestPayload(std::span<const std::uint8_t> payload) {
    CheckpointCursor cursor(payload);
    const std::string text = readCheckpointText(cursor, 32);
    expectCheckpointEnd(cursor);
    if (text.starts_with("unsupported")) {
        return SavedGameFileState::Unsupported;
    }
    if (text.starts_with("damaged")) {
        return SavedGameFileState::Damaged;
    }
    if (text.starts_with("throws")) {
        throw std::invalid_argument("Invalid test record");
    }
    return SavedGameFileState::Valid;
}

}  // namespace

Bytes testPayload(std::string_view text) {
    Bytes payload;
    appendCheckpointText(payload, text);
    return payload;
}

SavedPayloadReaders testPayloadReaders() {
    SavedPayloadReaders readers;
    readers.set(kCareerFileKind, readTestPayload)
        .set(kGhostFileKind, readTestPayload)
        .set(kEnhancedBestFileKind, readTestPayload);
    return readers;
}

Bytes testSavedFile(std::uint32_t kind, std::uint64_t generationNumber, std::string_view text) {
    return buildSavedFileEnvelope(kind, generationNumber, testPayload(text));
}

}  // namespace tvn::runtime::testing_support
