// libFuzzer target: the personal-best ghost reader over arbitrary payload bytes. With the first
// byte odd the harness starts from a valid two-sample bridge lap and applies the rest of the
// input as byte edits (a 16-bit big-endian position, then the value), so that mutations reach
// every check of the lap, its samples and bridge records included; with bit 1 also set, the two
// bytes after the first give the length the edited lap is cut to.
// A payload either fails with the reader's damage or Unsupported errors, or reads as a lap that
// is written back to exactly the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "records/ghost/ghost_lap_file.h"
#include "seed_inputs.h"

using namespace tvn::runtime;

namespace {

std::vector<std::uint8_t> validBridgeLap() {
    GhostLap lap;
    lap.owner = "00112233445566778899aabbccddeeff";
    lap.track = kGhostBridgeTrack;
    lap.trackIdentity = 0x1234;
    lap.accelerationModes = 3;
    lap.lapTime = {0x00, 0x00, 0x09};
    lap.hundredths = 9;
    lap.elapsed = 90'000;
    lap.start = {1'000'000, 950'000, 0x40, 9, true, false};
    lap.end = {1'050'000, 1'040'000, 0x1F0, 0, true, false};
    GhostBridgeRecord bridge;
    bridge.sections = {0x0033, 1, 2};
    lap.bridgeRecords.push_back(bridge);
    GhostSample sample{-20'000, 1, 2, 3, 4, 5, 6, 7, 0, 2, 51, false};
    lap.samples.push_back(sample);
    sample.time = 100'000;
    sample.restarted = true;
    lap.samples.push_back(sample);
    return writeGhostLap(lap);
}

}  // namespace

// The valid lap edited, cut to 64 bytes, and as the bytes themselves.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tvn::fuzzing::writeSeedInputsWhenAsked([] {
        const std::uint8_t cut[] = {0x00, 0x40};
        return std::vector<tvn::fuzzing::Input>{tvn::fuzzing::input(1), tvn::fuzzing::input(3, cut),
                                                tvn::fuzzing::input(0, validBridgeLap())};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    if ((data[0] & 1) != 0) {
        static const std::vector<std::uint8_t> valid = validBridgeLap();
        bytes = valid;
        const auto wordAt = [data](std::size_t at) {
            return static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
        };
        const bool cut = (data[0] & 2) != 0 && size >= 3;
        std::size_t k = cut ? 3 : 1;
        for (; k + 2 < size; k += 3) {
            bytes[wordAt(k) % bytes.size()] = data[k + 2];
        }
        if (cut) {
            bytes.resize(wordAt(1) % bytes.size());
        }
    } else {
        bytes.assign(data + 1, data + size);
    }
    GhostLap lap;
    try {
        lap = readGhostLap(bytes);
    } catch (const UnsupportedGhostLap&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;  // damage
    } catch (const std::invalid_argument&) {
        return 0;  // a lap time that is not a clock time
    }
    // A lap that was read is valid, and its one written form is the payload it came from.
    if (writeGhostLap(lap) != bytes) {
        std::abort();
    }
    return 0;
}
