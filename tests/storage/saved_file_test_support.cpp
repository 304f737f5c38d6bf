#include "saved_file_test_support.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "common/byte_order.h"
#include "common/fnv1a64.h"
#include "storage/checkpoint_fields.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime::testing_support {

namespace {

// The length limit and the end check come before the words are looked at, so a payload with bytes
// after its text fails there even when the text starts with "damaged".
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

Bytes withEnvelopeVersion(Bytes file, std::uint32_t version) {
    // The version is stored before the hash is taken, because the whole-file hash covers it. The
    // hash then fills bytes 24 to 31, low half first, so the file must already hold a complete
    // header.
    storeLittleEndian32(&file[4], version);
    const std::uint64_t hash = version == kPayloadHashedSavedFileVersion
                                   ? fnv1a64(std::span(file).subspan(kSavedFileHeaderSize))
                                   : savedFileHash(file);
    storeLittleEndian32(&file[24], static_cast<std::uint32_t>(hash));
    storeLittleEndian32(&file[28], static_cast<std::uint32_t>(hash >> 32));
    return file;
}

Bytes testEnhancedBest(std::int64_t totalMicroseconds, std::uint32_t rulesId) {
    // A call with 61000000 and 2 gives "best 61000000 rules 2". The fixed words take 12 of the 32
    // bytes the ranker reads, which leaves 20 for the two numbers.
    std::string text = "best " + std::to_string(totalMicroseconds);
    if (rulesId != 1) {
        text += " rules " + std::to_string(rulesId);
    }
    return testPayload(text);
}

EnhancedBestRanker testEnhancedBestRanker() {
    return [](std::span<const std::uint8_t> payload) {
        CheckpointCursor cursor(payload);
        const std::string text = readCheckpointText(cursor, 32);
        expectCheckpointEnd(cursor);
        EnhancedBestRanking ranking;
        ranking.contentId = 0x1234;
        ranking.rulesId = 1;
        ranking.timingMethod = 1;
        const std::string_view prefix = "best ";
        const char* end = text.data() + text.size();
        // Capping the skip at the text's length keeps the start inside the text: for "abc" it
        // skips 3 rather than 5, and the empty range that is left gives a parse error.
        const auto total = std::from_chars(text.data() + std::min(prefix.size(), text.size()), end,
                                           ranking.totalMicroseconds);
        if (!text.starts_with(prefix) || total.ec != std::errc()) {
            throw std::runtime_error("Not a test Enhanced best");
        }
        const std::string_view rest(total.ptr, end);
        const std::string_view rules = " rules ";
        // With nothing after the time, rulesId keeps the 1 set above.
        if (!rest.empty() &&
            (!rest.starts_with(rules) ||
             std::from_chars(rest.data() + rules.size(), end, ranking.rulesId).ec != std::errc())) {
            throw std::runtime_error("Not a test Enhanced best");
        }
        return ranking;
    };
}

SaveFileServices testServices(platform::FileSystem& fileSystem) {
    return SaveFileServices{fileSystem, testPayloadReaders(), testEnhancedBestRanker()};
}

}  // namespace tvn::runtime::testing_support
