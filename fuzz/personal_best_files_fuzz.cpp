// libFuzzer target: a personal-best file as the save store reads it, the saved-file envelope of
// kind 4 (a "GHST" ghost) or 5 (an "SEPB" Enhanced best) classified with the records' readers,
// then checked against its career, track and league. With the first byte odd the harness starts
// from a valid payload, applies the rest of the input as (position, value) edits and repairs the
// checksums. Whatever the bytes, nothing throws, and a file that reads Valid for its key is a
// record of that key.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz_edits.h"
#include "game_files/personal_best_files.h"
#include "record_fixtures.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "records/ghost/ghost_lap_file.h"
#include "seed_inputs.h"
#include "storage/saved_file_envelope.h"

using namespace tvn;
using namespace tvn::runtime;

namespace {

using Bytes = std::vector<std::uint8_t>;

PersonalBestKey key() {
    return PersonalBestKey{test_records::kOwner, 3, 0};
}

Bytes bestPayload() {
    EnhancedBest best;
    best.compatibility = test_records::compatibility();
    best.key = key();
    best.time = test_records::rankableTime(61'000'400);
    return writeEnhancedBest(best);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked([] {
        return std::vector<fuzzing::Input>{
            fuzzing::input(1), fuzzing::input(3),
            fuzzing::input(0, writeGhostLap(test_records::ghostLap(3))),
            fuzzing::input(2, bestPayload())};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static SavedPayloadReaders readers = [] {
        SavedPayloadReaders table;
        registerRecordPayloadReaders(table);
        return table;
    }();
    static const Bytes seeds[2] = {writeGhostLap(test_records::ghostLap(3)), bestPayload()};
    const bool enhanced = (data[0] & 2) != 0;
    const std::uint32_t kind = enhanced ? kEnhancedBestFileKind : kGhostFileKind;
    Bytes payload;
    if ((data[0] & 1) != 0) {
        payload = seeds[enhanced ? 1 : 0];
        fuzzing::applyEdits(payload, std::span(data + 1, size - 1));
        if (enhanced) {
            fuzzing::reseal(payload, 0, payload.size());
        }
    } else {
        payload.assign(data + 1, data + size);
    }
    const SavedGameRead read =
        classifySavedFileBytes(buildSavedFileEnvelope(kind, 2, payload), kind, readers);
    if (read.state != SavedGameFileState::Valid) {
        return 0;
    }
    const SavedPayloadValidator validator =
        enhanced ? enhancedBestValidator(key(), test_records::compatibility())
                 : ghostValidator(key(), test_records::kTrackIdentity);
    if (validator(read.payload) != SavedGameFileState::Valid) {
        return 0;
    }
    // A payload valid for the key reads as a record of the key.
    if (enhanced ? readEnhancedBest(read.payload).key != key()
                 : readGhostLap(read.payload).key() != key()) {
        std::abort();
    }
    return 0;
}
