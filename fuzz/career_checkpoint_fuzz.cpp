// libFuzzer target: the career checkpoint reader over arbitrary bytes against a fixed career
// base image. With the first byte odd the harness starts from a valid checkpoint and applies the
// rest of the input as (position, value) edits counted from either end: a season at its
// finished race with the Enhanced clock and a record notice, a main menu holding that season,
// and two small ones without a finish canvas, whose every field the edits reach quickly (a season
// after its race with record notices, a main menu holding that season). A checkpoint either
// fails with a refusal, which leaves the storage the decode was given holding the base image,
// or reads as a record that writes and reads back to the same record.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "fuzz_edits.h"
#include "game_files/career_checkpoint.h"
#include "native_states.h"
#include "seed_inputs.h"
#include "storage/chip_ram_ranges.h"

using namespace tvn;
using namespace tvn::runtime;

namespace {

using Bytes = std::vector<std::uint8_t>;

const ChipRamImage& base() {
    static const ChipRamImage image = test_states::careerBase();
    return image;
}

Bytes season() {
    NativeCheckpoint finish = test_states::careerAtFinish(base());
    finish.image->writeByte(0x300, 0x12);
    finish.image->writeByte(0x7FFFF, 0x34);
    finish.enhancedFinish =
        EnhancedClockReading{{61'000'000, true, false}, {59'000'000, true, true}};
    finish.recordNotices = EnhancedRecordNotices{EnhancedRecordNotice{"Ann", 59'000}, {}};
    return encodeCareerCheckpoint(base(), finish);
}

Bytes mainMenuWithSeason() {
    NativeCheckpoint career = test_states::careerAtMainMenu(base());
    career.suspendedSeason = season();
    return encodeCareerCheckpoint(base(), career);
}

// A season after its race with the record notices but no finish canvas (phase 12).
Bytes seasonWithNotices() {
    NativeCheckpoint career = test_states::careerAtMainMenu(base());
    career.continuation.phase = 12;
    career.continuation.competition = 1;
    career.image->writeByte(0x300, 0x12);
    career.recordNotices =
        EnhancedRecordNotices{EnhancedRecordNotice{"Ann", 59'000}, EnhancedRecordNotice{"B", 1}};
    return encodeCareerCheckpoint(base(), career);
}

Bytes mainMenuWithSmallSeason() {
    NativeCheckpoint career = test_states::careerAtMainMenu(base());
    career.image->writeByte(0x7FFFF, 0x34);
    career.suspendedSeason = seasonWithNotices();
    return encodeCareerCheckpoint(base(), career);
}

// Every edited start, and the small valid checkpoints as the bytes themselves.
std::vector<fuzzing::Input> seedInputs() {
    std::vector<fuzzing::Input> seeds;
    for (std::uint8_t first = 1; first < 8; first += 2) {
        seeds.push_back(fuzzing::input(first));
    }
    for (const Bytes& valid :
         {encodeCareerCheckpoint(base(), test_states::careerAtMainMenu(base())),
          seasonWithNotices(), mainMenuWithSmallSeason()}) {
        seeds.push_back(fuzzing::input(0, valid));
    }
    return seeds;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Where a written checkpoint's range list starts: after the version, the identity and fifteen
// u32 fields (phase, competition, division, league, seven rows, the loaded track's three and the
// pending finish).
constexpr std::size_t kRangeListOffset = 4 + 8 + 15 * 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked(seedInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Kept from one input to the next, so that a seed is copied into storage already in use.
    static Bytes bytes;
    if ((data[0] & 1) != 0) {
        static const Bytes seeds[4] = {season(), mainMenuWithSeason(), seasonWithNotices(),
                                       mainMenuWithSmallSeason()};
        bytes = seeds[(data[0] >> 1) & 3];
        fuzzing::applyEdgeEdits(bytes, std::span(data + 1, size - 1));
    } else {
        bytes.assign(data + 1, data + size);
    }
    // The two images the decodes lay their runs over, each holding the base image between
    // inputs: a refusal must give its storage back as it was, and after an accepted input the
    // runs it wrote are cleared from both records' images, which then serve the next input.
    static std::unique_ptr<ChipRamImage> storage = std::make_unique<ChipRamImage>(base());
    static std::unique_ptr<ChipRamImage> readBack = std::make_unique<ChipRamImage>(base());
    NativeCheckpoint checkpoint;
    try {
        checkpoint = decodeCareerCheckpoint(base(), bytes, true, storage);
    } catch (const std::runtime_error&) {
        require(*storage == base());  // damage, or UnsupportedNativeCheckpoint
        return 0;
    } catch (const std::invalid_argument&) {
        require(*storage == base());  // a notice name the Hall name rules refuse
        return 0;
    }
    // What was read is a valid career: it is written, and what is written reads back the same.
    const Bytes written = encodeCareerCheckpoint(base(), checkpoint, readBack);
    NativeCheckpoint again = decodeCareerCheckpoint(base(), written, true, readBack);
    require(again == checkpoint);
    CheckpointCursor cursor(written);
    cursor.take(kRangeListOffset);
    const std::span<const std::uint8_t> runs = checkChipRamRanges(cursor);
    clearChipRamRanges(runs, base(), *checkpoint.image);
    clearChipRamRanges(runs, base(), *again.image);
    storage = std::move(checkpoint.image);
    readBack = std::move(again.image);
    return 0;
}
