// libFuzzer target: the readers of the Original Hall files (the "SHAL" table form, the "HIDX"
// index around it and the "HHST" ghost file) over arbitrary bytes. The first byte picks the
// reader and whether the harness starts from a valid file of that kind, edits it with the rest
// of the input and repairs its checksums. Whatever the bytes, a reader either refuses them with
// one of its own messages, or reads a record whose written form is exactly the bytes it read.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_edits.h"
#include "records/hall/hall_errors.h"
#include "records/hall/hall_ghost_file.h"
#include "records/hall/hall_index_file.h"
#include "records/hall/shared_hall_table_file.h"
#include "seed_inputs.h"

using namespace tvn;
using namespace tvn::runtime;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Used both to write the valid files and as the identity the table and index readers check
// against, so the two sides cannot drift apart.
constexpr HallCompatibility kCompatibility{.contentId = 0x1234, .rulesId = 1};

// The messages of the table's own checks, shared by the table and the index.
const std::set<std::string> kTableMessages = {
    "Invalid shared Hall table",
    "Unsupported shared Hall format",
    "Shared Hall belongs to different track content or rules",
    "Truncated checkpoint",
    "Checkpoint text exceeds limit",
    "Missing Hall compatibility identity",
    "Invalid Hall insertion sequence",
    "Hall table exceeds its entry limit",
    "Inconsistent Hall snapshot",
    "Invalid Hall board",
    "Invalid Hall board index",
    "Invalid Hall record kind",
    "Invalid Hall BCD time",
    "Hall time outside native clock bounds",
    "Empty Hall attempt ID",
    "Hall display name is not normalised",
    "Hall name exceeds native driver field",
    "Hall name contains an unsupported character",
    "Empty Hall name",
    "Invalid Hall ghost reference"};

// Passed as the second set for the index reader, which may refuse either in its own header and
// checksum or in the table it wraps.
const std::set<std::string> kIndexMessages = {
    "Invalid Hall index magic", "Unsupported Hall index version", "Invalid Hall index header",
    "Hall index checksum mismatch", "Trailing checkpoint data"};

// Kept apart from the table's set, so a table message such as "Empty Hall name" coming from the
// ghost reader aborts. "Trailing checkpoint data" is allowed here but not for the plain table
// reader.
const std::set<std::string> kGhostMessages = {"Invalid Hall ghost",
                                              "Unsupported Hall ghost format",
                                              "Truncated checkpoint",
                                              "Trailing checkpoint data",
                                              "Invalid Hall board",
                                              "Invalid Hall board index",
                                              "Invalid Hall record kind",
                                              "Invalid Hall BCD time",
                                              "Hall time outside native clock bounds"};

HallOfFame validTable() {
    HallOfFame table(kCompatibility);
    HallEntry lap;
    lap.attemptIdentity.fill(0x11);
    lap.boardKey = {.track = 3, .super = 1, .raceKind = 0};
    lap.displayName = "Ann Lee";
    lap.time = {0x01, 0x02, 0x34};
    lap.hasGhost = true;
    lap.ghostDigest.fill(0xAB);
    table.insert(lap);
    // A copy, so the changes to race leave lap as it was for the third insert below.
    HallEntry race = lap;
    race.attemptIdentity.fill(0x22);
    race.boardKey.raceKind = 1;
    race.hasGhost = false;
    race.time = {0x03, 0x10, 0x00};
    table.insert(race);
    // Offers a second attempt on the first lap's board with the same time, differing just in
    // identity and name, so that the table is given a tie.
    lap.attemptIdentity.fill(0x33);
    lap.displayName = "Bo";
    table.insert(lap);
    return table;
}

HallGhost validGhost() {
    HallGhost ghost;
    ghost.compatibility = kCompatibility;
    ghost.attemptIdentity.fill(0x44);
    ghost.boardKey = {.track = 5, .super = 0, .raceKind = 0};
    // The three forms of the lap time agree: the BCD digits 0x12 read as 12,
    // end.hundredthsEstimate is 12, and lapTime is the difference of the crossings, 1'070'000 -
    // 950'000 = 120'000.
    ghost.time = {0x00, 0x00, 0x12};
    ghost.lapTime = 120'000;
    ghost.start = {.frameTime = 1'000'000,
                   .crossingTime = 950'000,
                   .subTickProgress = 100,
                   .hundredthsEstimate = 7,
                   .interpolated = true};
    ghost.end = {.frameTime = 1'120'000, .crossingTime = 1'070'000, .hundredthsEstimate = 12};
    GhostBridgeRecord bridge;
    bridge.sections = {0x0033, 1, 2, 0x0137, 3, 4};
    ghost.bridgeRecords = {bridge};
    // The sample times reach past both ends of the lap, from -1 before its start to 130'000 after
    // its end at 120'000. Each bridgeRecord is 0, the index of the only bridge record.
    ghost.samples = {GhostSample{.time = -1, .bridgeRecord = 0, .bridgePhase = 2, .segment = 51},
                     GhostSample{.time = 100'000, .bridgeRecord = 0, .segment = 52},
                     GhostSample{.time = 130'000, .bridgeRecord = 0, .bridgePhase = 3}};
    return ghost;
}

// Aborts instead of throwing, so that a failed check inside the read callback cannot be caught by
// expectOwnRefusal and taken for a refusal.
[[noreturn]] void fail() {
    std::abort();
}

// A message passes if either set holds it; readers with a single set pass an empty second one.
// Exceptions of types not caught here, such as std::bad_alloc, escape to libFuzzer and end the run
// as a crash.
template <class Read>
void expectOwnRefusal(const std::set<std::string>& messages, const std::set<std::string>& more,
                      Read read) {
    try {
        read();
    } catch (const std::runtime_error& error) {
        if (!messages.contains(error.what()) && !more.contains(error.what())) {
            fail();
        }
    } catch (const std::invalid_argument& error) {
        if (!messages.contains(error.what()) && !more.contains(error.what())) {
            fail();
        }
    } catch (const std::length_error&) {
        fail();  // no reader of bytes has a size bound of this kind
    }
}

}  // namespace

// For each reader its valid file, edited and resealed, edited alone, and as the bytes themselves.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked([] {
        // The reader is the byte modulo 3, so these do not run in reader order: 4, 5 and 6 give
        // the index, the ghost and the table, and 12, 13 and 14 give the table, the index and the
        // ghost. The second three also have bit 3 set, which skips the outer checksum repair.
        std::vector<fuzzing::Input> seeds = fuzzing::modeInputs({4, 5, 6, 12, 13, 14});
        fuzzing::appendFileInputs(
            seeds, {writeSharedHallTable(validTable()), OriginalHallIndex::write(validTable(), 7),
                    writeHallGhost(validGhost())});
        return seeds;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The modulo depends on the whole byte, unlike the flag bits, so a change to a flag also
    // changes the reader: 4 is the seeded index, while 12 is the seeded table.
    const int reader = data[0] % 3;
    const bool seeded = (data[0] & 4) != 0;
    // Views the input itself, not bytes, so it still holds the edits after bytes is replaced by a
    // valid file. With a one-byte input it is empty: an unseeded reader then gets an empty file, a
    // seeded one an unedited file.
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    Bytes bytes(rest.begin(), rest.end());
    if (seeded) {
        static const Bytes table = writeSharedHallTable(validTable());
        static const Bytes index = OriginalHallIndex::write(validTable(), 7);
        static const Bytes ghost = writeHallGhost(validGhost());
        bytes = reader == 0 ? table : reader == 1 ? index : ghost;
        // Edits overwrite bytes in place and never change the length, so lengths other than the
        // valid file's come from unseeded inputs.
        fuzzing::applyEdits(bytes, rest);
        if (reader == 1) {
            // Repairs the checksum of the table held between the 20 bytes before it and the
            // index's final 8 bytes. This happens even with bit 3 set, and must come before the
            // outer repair, which sums over the bytes changed here.
            fuzzing::reseal(bytes, 20, bytes.size() - 8);
        }
        // With bit 3 set the last 8 bytes stay as the edits left them, which lets the reader's
        // checksum refusal be reached from an otherwise valid file.
        if ((data[0] & 8) == 0) {
            fuzzing::reseal(bytes, 0, bytes.size());
        }
    }

    if (reader == 0) {
        expectOwnRefusal(kTableMessages, {}, [&] {
            const HallOfFame table = readSharedHallTable(bytes, kCompatibility);
            if (writeSharedHallTable(table) != bytes) {
                fail();
            }
        });
    } else if (reader == 1) {
        HallGenerationRead read;
        read.bytes = bytes;
        expectOwnRefusal(kTableMessages, kIndexMessages, [&] {
            OriginalHallIndex::decode(read, kCompatibility);
            // Accepting the bytes means having filled in both a table and a nonzero generation.
            // The table is tested first because it is dereferenced for the rewrite, and the
            // generation is written back because it is part of the file's bytes.
            if (!read.table || read.generation == 0 ||
                OriginalHallIndex::write(*read.table, read.generation) != bytes) {
                fail();
            }
        });
    } else {
        expectOwnRefusal(kGhostMessages, {}, [&] {
            const HallGhost ghost = readHallGhost(bytes);
            if (writeHallGhost(ghost) != bytes) {
                fail();
            }
        });
    }
    return 0;
}
