// libFuzzer target: the load of an original track from the synthetic game data, its track
// database (header pointers, type flags, encoded streams, pieces, shapes, skill tables) or its
// display pairs changed by edits from the input, in either league.
// What must hold: the loader refuses only with its own messages (a bad count, repeat stream or
// trailer, a read outside the database, the image or the point tables); a loaded track has 1..100
// segments, each grid cell holds the last segment starting there (or 255), the segment after the
// start line follows it, and the point stream is whole 14-byte records laid out segment after
// segment, every record naming its own segment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <span>
#include <string_view>

#include "common/chip_ram_image.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/track_addresses.h"
#include "fixtures/synthetic_game_data.h"
#include "fuzz_edits.h"
#include "race/track/original_track_loading.h"

using namespace tvn;

namespace {

namespace ta = track_address;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isOwnRefusal(std::string_view message) {
    for (const std::string_view own : {
             "Encoded track has invalid segment count",
             "Invalid encoded track repeat stream",
             "Encoded track metadata exceeds buffers",
             "Chip RAM access outside image",
             "Track geometry read outside supplied database",
             "Track progress geometry read outside database",
             "Track segment outside loaded track",
             "Track segment count must be in [1,100]",
             "Track polar coordinate outside valid signed magnitude domain",
             "Curved geometry type outside perspective table",
             "Track geometry continuation did not terminate",
         }) {
        if (message == own) {
            return true;
        }
    }
    return false;
}

const ChipRamImage& syntheticImage() {
    static const ChipRamImage image = *fixtures::syntheticGameData().image;
    return image;
}

void checkCellGrid(const ChipRamImage& image, std::uint8_t count) {
    std::uint8_t expected[256];
    std::fill(std::begin(expected), std::end(expected), 255);
    for (std::uint8_t i = 0; i < count; ++i) {
        expected[image.readByte(ta::kSegmentCell + i)] = i;
    }
    for (std::uint32_t c = 0; c < 256; ++c) {
        require(image.readByte(ta::kCellGrid + c) == expected[c]);
    }
}

void checkPointStream(const ChipRamImage& image, std::uint8_t count) {
    const std::uint32_t end = image.readLong(ta::kStreamEndPointer);
    require(end >= ta::kStreamRecords && end <= ChipRamImage::kSize);
    require((end - ta::kStreamRecords) % ta::kStreamRecordBytes == 0);
    require(image.readLong(ta::kStreamSegmentPointers) == ta::kStreamRecords);
    for (std::uint32_t s = 0; s < count; ++s) {
        const std::uint32_t first = image.readLong(ta::kStreamSegmentPointers + 4 * s);
        const std::uint32_t next =
            s + 1 < count ? image.readLong(ta::kStreamSegmentPointers + 4 * (s + 1)) : end;
        require(first <= next && next <= end);
        require((first - ta::kStreamRecords) % ta::kStreamRecordBytes == 0);
        for (std::uint32_t record = first; record < next; record += ta::kStreamRecordBytes) {
            require((image.readWord(record) & 0xFF) == s);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // One working image for every input: assigning reuses its storage, where a fresh
    // half-megabyte per input is what the sanitizers make slow.
    static ChipRamImage image;
    image = syntheticImage();
    const std::uint8_t mode = data[0];
    const std::uint32_t trackId = mode / 5 % 8;
    const std::span<const std::uint8_t> edits(data + 1, size - 1);
    switch (mode % 5) {
        case 0:
        case 1: {
            // The track's own header and encoded stream.
            const std::uint32_t pointer = ta::kTrackHeaderPointers + 2 * trackId;
            const std::uint32_t header =
                ta::kDatabase + ((image.readByte(pointer) | image.readByte(pointer + 1) << 8) +
                                 ta::kDatabasePointerBias) %
                                    65536;
            fuzzing::applyEdits(image.view(header, 256), edits);
            break;
        }
        case 2:
            // Up to the end of the skill tables: everything the synthetic tracks use.
            fuzzing::applyEdits(image.view(ta::kDatabase, ta::kSkillBases2 + 64 - ta::kDatabase),
                                edits);
            break;
        case 3:
            fuzzing::applySpreadEdits(image.view(ta::kDatabase, ta::kDatabaseBytes), edits);
            break;
        default:
            fuzzing::applyEdits(image.view(ta::kDisplayPairs, ta::kDisplayPairTableBytes), edits);
            break;
    }
    if (mode / 40 % 2 != 0) {
        image.writeByte(season_address::kLeague, 11);
    }

    try {
        loadOriginalTrack(image, trackId);
    } catch (const std::exception& error) {
        require(isOwnRefusal(error.what()));
        return 0;
    }
    const std::uint8_t count = image.readByte(ta::kSegmentCount);
    require(count >= 1 && count <= ta::kMaxSegments);
    require(image.readByte(ta::kTrackId) == trackId);
    require(image.readByte(ta::kNextToStartSegment) ==
            (image.readByte(ta::kStartLineSegment) + 1) % count);
    checkCellGrid(image, count);
    checkPointStream(image, count);
    return 0;
}
