// libFuzzer target: the multiplayer game file reader ("TVMG" around "TVMP") and the checkpoint
// reader over arbitrary bytes against a fixed championship base image. With the first byte odd
// the harness starts from a valid file (a game file, or the checkpoint of a finished race with
// its clock and record notices after its canvas), applies the rest of the input as (position,
// value) edits counted from either end and repairs the envelope hashes. A file either fails with a
// refusal, or reads as a record that writes back to exactly the bytes it was read from.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "fuzz_edits.h"
#include "game_files/multiplayer_checkpoint.h"
#include "game_files/multiplayer_saved_game.h"
#include "native_states.h"
#include "seed_inputs.h"

using namespace tvn;
using namespace tvn::runtime;

namespace {

using Bytes = std::vector<std::uint8_t>;

const ChipRamImage& base() {
    static const ChipRamImage image = test_states::championshipBase(3);
    return image;
}

Bytes finishCheckpoint() {
    NativeMultiplayerCheckpoint state = test_states::championshipAtFinish(base());
    state.image->writeByte(0x200, 0x55);
    state.enhancedFinish = EnhancedClockReading{{75'000'000, true, false}, {0, false, true}};
    state.recordNotices = EnhancedRecordNotices{{}, EnhancedRecordNotice{"DRIVER A", 75'000}};
    return encodeMultiplayerCheckpoint(base(), state);
}

Bytes gameFile() {
    return encodeMultiplayerSavedGame(
        base(),
        MultiplayerSavedGameMetadata{
            "00112233445566778899aabbccddeeff", "Cup", 7, 3,
            encodeMultiplayerCheckpoint(base(), test_states::championshipAtRoundPage(base()))});
}

// Puts the FNV-1a-64 of bytes [20, end) into the envelope header at [12, 20).
void resealEnvelope(Bytes& bytes, std::size_t begin) {
    if (bytes.size() < begin + 20) {
        return;
    }
    std::uint64_t hash = fnv1a64(bytes.data() + begin + 20, bytes.size() - begin - 20);
    for (std::size_t k = 0; k < 8; ++k) {
        bytes[begin + 12 + k] = static_cast<std::uint8_t>(hash >> (8 * k));
    }
}

}  // namespace

// Both edited starts, and the game file and a checkpoint without a finish canvas as the bytes
// themselves.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked([] {
        return std::vector<fuzzing::Input>{
            fuzzing::input(1), fuzzing::input(3), fuzzing::input(0, gameFile()),
            fuzzing::input(2, encodeMultiplayerCheckpoint(
                                  base(), test_states::championshipAtRoundPage(base())))};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool checkpointOnly = (data[0] & 2) != 0;
    Bytes bytes;
    if ((data[0] & 1) != 0) {
        static const Bytes seeds[2] = {gameFile(), finishCheckpoint()};
        bytes = seeds[checkpointOnly ? 1 : 0];
        fuzzing::applyEdgeEdits(bytes, std::span(data + 1, size - 1));
        if (!checkpointOnly && bytes.size() > 100) {
            // The inner checkpoint follows the header, the two texts, the two times and its
            // length, and runs to the end of the file.
            const std::size_t inner = 20 + 4 + 32 + 4 + 3 + 16 + 4;
            resealEnvelope(bytes, inner);
        }
        resealEnvelope(bytes, 0);
    } else {
        bytes.assign(data + 1, data + size);
    }
    try {
        if (checkpointOnly) {
            const NativeMultiplayerCheckpoint state = decodeMultiplayerCheckpoint(base(), bytes);
            if (encodeMultiplayerCheckpoint(base(), state) != bytes) {
                // Runs that are not maximal read fine but are written as maximal ones.
                const NativeMultiplayerCheckpoint again =
                    decodeMultiplayerCheckpoint(base(), encodeMultiplayerCheckpoint(base(), state));
                if (!(*again.image == *state.image) || again.continuation != state.continuation) {
                    std::abort();
                }
            }
        } else {
            const MultiplayerSavedGameMetadata metadata = readMultiplayerSavedGame(base(), bytes);
            if (encodeMultiplayerSavedGame(base(), metadata) != bytes) {
                std::abort();
            }
        }
    } catch (const std::runtime_error&) {
        return 0;  // damage, or UnsupportedNativeMultiplayerCheckpoint
    }
    return 0;
}
