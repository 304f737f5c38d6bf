// libFuzzer target: the career checkpoint reader over arbitrary bytes against a fixed career
// base image. With the first byte odd the harness starts from a valid checkpoint (a season at
// its finished race with the Enhanced clock and a record notice, or a main menu holding that
// season) and applies the rest of the input as (position, value) edits. A checkpoint either
// fails with a refusal, or reads as a record that writes and reads back to the same record.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "fuzz_edits.h"
#include "native_states.h"
#include "storage/game_files/career_checkpoint.h"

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

bool same(const NativeCheckpoint& a, const NativeCheckpoint& b) {
    return *a.image == *b.image && a.continuation == b.continuation &&
           a.trackLoaded == b.trackLoaded && a.pendingFinish == b.pendingFinish &&
           a.loadedTrack == b.loadedTrack && a.loadedLeague == b.loadedLeague &&
           a.finishCanvas == b.finishCanvas && a.enhancedFinish == b.enhancedFinish &&
           a.recordNotices == b.recordNotices && a.suspendedSeason == b.suspendedSeason;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Kept from one input to the next, so that a seed is copied into storage already in use.
    static Bytes bytes;
    if ((data[0] & 1) != 0) {
        static const Bytes seeds[2] = {season(), mainMenuWithSeason()};
        bytes = seeds[(data[0] >> 1) & 1];
        fuzzing::applyEdits(bytes, std::span(data + 1, size - 1));
    } else {
        bytes.assign(data + 1, data + size);
    }
    NativeCheckpoint checkpoint;
    try {
        checkpoint = readCareerCheckpoint(base(), bytes);
    } catch (const std::runtime_error&) {
        return 0;  // damage, or UnsupportedNativeCheckpoint
    } catch (const std::invalid_argument&) {
        return 0;  // a notice name the Hall name rules refuse
    }
    // What was read is a valid career: it is written, and what is written reads back the same.
    const Bytes written = encodeCareerCheckpoint(base(), checkpoint);
    if (!same(readCareerCheckpoint(base(), written), checkpoint)) {
        std::abort();
    }
    return 0;
}
