// libFuzzer target: the readers of the Enhanced record files (the "EHAL" table form, the "EIDX"
// index around it, the "SEHG" Hall ghost and the "SEPB" personal best) over arbitrary bytes. The
// first byte picks the reader and whether the harness starts from a valid file of that kind,
// edits it with the rest of the input and repairs its checksums. Whatever the bytes, a reader
// either refuses them with one of its own messages, or reads a record whose written form is
// exactly the bytes it read.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_edits.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/hall/enhanced_hall_ghost_file.h"
#include "records/hall/enhanced_hall_index_file.h"
#include "records/hall/enhanced_hall_table_file.h"
#include "seed_inputs.h"

using namespace tvn;
using namespace tvn::runtime;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The valid files are written with this identity and the table and index readers are handed the
// same one, so an unedited file matches what the reader expects. The ghost and best readers are
// given no identity to compare with.
constexpr EnhancedCompatibility kCompatibility{
    .contentId = 0x1234, .rulesId = 1, .timingMethod = 1};

// One set serves all four readers, so a reader that refuses with another reader's message still
// passes. Texts are compared whole: rewording a message in a reader without changing it here makes
// the harness abort.
const std::set<std::string> kMessages = {
    "Invalid Enhanced record format",
    "Unsupported Enhanced record format",
    "Enhanced record belongs to different content, rules or timing",
    "Unsupported Enhanced timing method",
    "Invalid Enhanced record",
    "Invalid ranked Enhanced time",
    "Truncated checkpoint",
    "Checkpoint text exceeds limit",
    "Invalid Hall board",
    "Invalid Hall board index",
    "Hall name exceeds native driver field",
    "Hall name contains an unsupported character",
    "Empty Hall name"};

// Accepted on top of kMessages, and just for the index reader. "Trailing checkpoint data" is
// listed here alone, so the table, ghost or best reader throwing it counts as a failure.
const std::set<std::string> kIndexMessages = {
    "Invalid Hall index magic", "Unsupported Hall index version", "Invalid Hall index header",
    "Hall index checksum mismatch", "Trailing checkpoint data"};

// Derives the penalty and total from the restart count so that the fields agree: timeOf(120'000,
// 1) has a penalty of 260'000 and a total of 380'000, while with no restarts the total equals the
// elapsed time.
RankedEnhancedTime timeOf(std::int64_t elapsed, std::uint64_t restarts) {
    return {.clockId = 1,
            .elapsed = elapsed,
            .restartPenalty = static_cast<std::int64_t>(restarts) * 260'000,
            .total = elapsed + static_cast<std::int64_t>(restarts) * 260'000,
            .restartCount = restarts,
            .status = 0,
            .valid = true};
}

// A bridge-track lap of 120,000 microseconds with one restart.
EnhancedRecording validRecording() {
    EnhancedRecording recording;
    recording.start = {.frameTime = 1'000'000, .crossingTime = 950'000, .driverSlot = 1};
    recording.end = {
        .frameTime = 1'080'000, .crossingTime = 1'070'000, .restartCount = 1, .driverSlot = 1};
    // The elapsed time is the distance between the two crossings, 1'070'000 - 950'000 = 120'000.
    // Its one restart agrees with end.restartCount and with the single entry in restartTimes, so
    // these change together.
    recording.time = timeOf(120'000, 1);
    GhostBridgeRecord bridge;
    bridge.sections = {0x0033, 1, 2};
    recording.bridgeRecords = {bridge};
    // The samples span the lap from 0 to its elapsed 120'000, and their bridgeRecord of 0 is an
    // index into the one-element bridgeRecords above.
    recording.samples = {
        GhostSample{
            .time = 0, .bridgeRecord = 0, .bridgePhase = 1, .segment = 51, .restarted = true},
        GhostSample{.time = 120'000, .bridgeRecord = 0, .segment = 53}};
    recording.restartTimes = {0};
    return recording;
}

EnhancedHallOfFame validTable() {
    EnhancedHallOfFame table(kCompatibility);
    EnhancedHallEntry lap;
    lap.attemptIdentity.fill(0x11);
    lap.boardKey = {.track = 5, .super = 0, .raceKind = 0};
    lap.displayName = "Ann";
    lap.time = timeOf(65'006'600, 0);
    lap.hasGhost = true;
    lap.ghostDigest.fill(0xAB);
    table.insert(lap);
    // Copying the lap keeps the track and name; the new identity and race kind make it a separate
    // entry on another board. With hasGhost cleared, the table covers entries both with and
    // without a ghost.
    EnhancedHallEntry race = lap;
    race.attemptIdentity.fill(0x22);
    race.boardKey.raceKind = 1;
    race.hasGhost = false;
    race.time = timeOf(190'000'000, 2);
    table.insert(race);
    return table;
}

EnhancedHallGhost validGhost() {
    return {.compatibility = kCompatibility,
            .attemptIdentity = {1, 2, 3},
            .boardKey = {.track = 5, .super = 1, .raceKind = 0},
            .recording = validRecording()};
}

// The time is given twice, here and inside the recording, and both come from timeOf(120'000, 1); a
// change to one needs the same change in validRecording.
EnhancedBest validBest() {
    return {.compatibility = kCompatibility,
            .key = {.owner = "00112233445566778899aabbccddeeff", .track = 5, .league = 1},
            .time = timeOf(120'000, 1),
            .recording = std::make_shared<const EnhancedRecording>(validRecording())};
}

[[noreturn]] void fail() {
    std::abort();
}

// Runs one read and its round-trip check. Returning normally and throwing a listed message both
// pass; an unlisted message or a length_error aborts. Other exception types are not caught, so
// they leave the target and libFuzzer reports a crash.
template <class Read>
void expectOwnRefusal(bool index, Read read) {
    const auto known = [index](const char* message) {
        return kMessages.contains(message) || (index && kIndexMessages.contains(message));
    };
    try {
        read();
    } catch (const std::runtime_error& error) {
        if (!known(error.what())) {
            fail();
        }
    } catch (const std::invalid_argument& error) {
        if (!known(error.what())) {
            fail();
        }
    } catch (const std::length_error&) {
        fail();
    }
}

}  // namespace

// For each reader its valid file, edited and resealed, edited alone, and as the bytes themselves.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked([] {
        // Each number is a first byte: 4 to 7 select readers 0 to 3 on a valid file with the outer
        // checksum repaired, and 12 to 15 add bit 3, which leaves that checksum as the edits made
        // it.
        std::vector<fuzzing::Input> seeds = fuzzing::modeInputs({4, 5, 6, 7, 12, 13, 14, 15});
        fuzzing::appendFileInputs(
            seeds, {writeEnhancedHallTable(validTable()), EnhancedHallIndex::write(validTable(), 3),
                    writeEnhancedHallGhost(validGhost()), writeEnhancedBest(validBest())});
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The low two bits pick the reader and bit 2 the valid file; 13, for example, is the index
    // reader, seeded, with bit 3 set.
    const int reader = data[0] % 4;
    const bool seeded = (data[0] & 4) != 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    Bytes bytes(rest.begin(), rest.end());
    if (seeded) {
        // The order must match the reader numbers in the switch below, since reader is the index.
        // The files are built once, on the first seeded input, and copied for each run so that
        // edits do not carry over.
        static const std::vector<Bytes> valid = {
            writeEnhancedHallTable(validTable()), EnhancedHallIndex::write(validTable(), 3),
            writeEnhancedHallGhost(validGhost()), writeEnhancedBest(validBest())};
        bytes = valid[reader];
        fuzzing::applyEdits(bytes, rest);
        // The table inside the index starts at byte 20 and ends where the index's own 8-byte
        // checksum begins. Its checksum has to be repaired first, because the outer one also
        // covers those bytes.
        if (reader == 1) {
            fuzzing::reseal(bytes, 20, bytes.size() - 8);
        }
        if ((data[0] & 8) == 0) {
            fuzzing::reseal(bytes, 0, bytes.size());
        }
    }

    switch (reader) {
        case 0:
            expectOwnRefusal(false, [&] {
                if (writeEnhancedHallTable(readEnhancedHallTable(bytes, kCompatibility)) != bytes) {
                    fail();
                }
            });
            break;
        case 1: {
            EnhancedHallGenerationRead read;
            read.bytes = bytes;
            expectOwnRefusal(true, [&] {
                EnhancedHallIndex::decode(read, kCompatibility);
                // decode puts its results into read, so returning without a table is a failure
                // too. The rewritten index is compared with the harness's own bytes, not with
                // read.bytes, which decode could change.
                if (!read.table ||
                    EnhancedHallIndex::write(*read.table, read.generation) != bytes) {
                    fail();
                }
            });
            break;
        }
        case 2:
            expectOwnRefusal(false, [&] {
                if (writeEnhancedHallGhost(readEnhancedHallGhost(bytes)) != bytes) {
                    fail();
                }
            });
            break;
        default:
            expectOwnRefusal(false, [&] {
                if (writeEnhancedBest(readEnhancedBest(bytes)) != bytes) {
                    fail();
                }
            });
            break;
    }
    return 0;
}
