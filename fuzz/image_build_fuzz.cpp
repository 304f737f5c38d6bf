// libFuzzer target: the image build over the synthetic payload changed by edits from the input,
// aimed at the software-object descriptors, the start picture's run-length stream, or spread
// over the whole payload.
// What must hold: the build refuses only with its own messages (an object outside the sheet or
// the image, a broken picture stream); a built image shows the stream's picture on both screens,
// ends with the wheel-sprite flag clear, and when the objects stay below the payload, records
// each one where the one laid out before it ended.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_order.h"
#include "common/chip_ram_image.h"
#include "common/image_map/prepared_image_addresses.h"
#include "fixtures/synthetic_disk.h"
#include "fuzz_edits.h"
#include "gamedata/chip_ram_build.h"
#include "picture/planar_image.h"
#include "seed_inputs.h"

using namespace tvn;

namespace {

namespace pi = prepared_image_address;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isOwnRefusal(std::string_view message) {
    return message == "Native asset word outside memory" ||
           message == "Native asset graphic extent outside original image" ||
           message == "Truncated planar RLE stream" ||
           message == "Planar RLE run crosses row boundary";
}

const std::vector<std::uint8_t>& syntheticPayload() {
    static const std::vector<std::uint8_t> payload = fixtures::buildSyntheticPayload();
    return payload;
}

// The payload bytes from image address `address` on (`length` of them, or to the payload's end).
std::span<std::uint8_t> payloadFrom(std::vector<std::uint8_t>& payload, std::uint32_t address,
                                    std::size_t length) {
    const std::size_t offset = address - pi::kPayloadLoadAddress;
    return std::span(payload).subspan(offset, std::min(length, payload.size() - offset));
}

std::uint16_t payloadWord(const std::vector<std::uint8_t>& payload, std::uint32_t address) {
    return loadBigEndian16(&payload[address - pi::kPayloadLoadAddress]);
}

// The picture the stream in the payload decodes to (the stream may run on past the payload
// into the image's zero bytes).
// The image is kept from one input to the next: a fresh half-megabyte per input is what the
// sanitizers make slow.
std::vector<std::uint8_t> streamPicture(const std::vector<std::uint8_t>& payload) {
    static const ChipRamImage zeroed;
    static ChipRamImage image;
    image = zeroed;
    image.copyIn(pi::kPayloadLoadAddress, payload);
    const auto stream = image.view(pi::kScreenPicture, pi::kScreenPictureMaxBytes);
    return decodePlanarRle(stream.data(), stream.size(), pi::kPictureWidth, pi::kPictureHeight,
                           pi::kPicturePlanes);
}

// The unchanged payload's picture, which edits aimed at the descriptors leave as it is: its
// stream ends before them, as its decode from a view that stops there shows.
const std::vector<std::uint8_t>& unchangedPicture() {
    static const std::vector<std::uint8_t> picture = [] {
        std::vector<std::uint8_t> payload = syntheticPayload();
        std::vector<std::uint8_t> decoded = streamPicture(payload);
        const std::span<const std::uint8_t> beforeDescriptors =
            payloadFrom(payload, pi::kScreenPicture, pi::kObjectDescriptors - pi::kScreenPicture);
        require(decodePlanarRle(beforeDescriptors.data(), beforeDescriptors.size(),
                                pi::kPictureWidth, pi::kPictureHeight,
                                pi::kPicturePlanes) == decoded);
        return decoded;
    }();
    return picture;
}

// Objects 0..9 and 15..51 are laid out from the loaded sheet, 10..14 last from the picture
// written over it; each follows the one before. Checked while the objects' data stays below the
// payload, where it cannot have overwritten a descriptor still to be read.
void checkObjectChain(const ChipRamImage& image, const std::vector<std::uint8_t>& payload) {
    std::vector<int> order;
    for (int i = 0; i < pi::kSoftwareObjects; ++i) {
        if (i < pi::kFirstPictureObject || i > pi::kLastPictureObject) {
            order.push_back(i);
        }
    }
    for (int i = pi::kFirstPictureObject; i <= pi::kLastPictureObject; ++i) {
        order.push_back(i);
    }
    std::uint32_t position = pi::kObjectData;
    std::vector<std::uint32_t> expected(pi::kSoftwareObjects);
    for (const int i : order) {
        const std::uint32_t entry = pi::kObjectDescriptors + pi::kObjectDescriptorBytes * i;
        const std::uint32_t width = payloadWord(payload, entry + 4) + 1u;
        const std::uint32_t height = payloadWord(payload, entry + 6) + 1u;
        expected[i] = position;
        const bool wheel = i >= pi::kFirstWheelSprite && i <= pi::kLastWheelSprite;
        position += wheel ? 8 + 4 * height : 10 * width * height;
    }
    if (position > pi::kPayloadLoadAddress) {
        return;
    }
    for (int i = 0; i < pi::kSoftwareObjects; ++i) {
        require(image.readLong(pi::kObjectPointerTable + 4 * i) == expected[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::writeSeedInputsWhenAsked([] {
        return std::vector<fuzzing::Input>{fuzzing::input(0), fuzzing::input(1), fuzzing::input(2)};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static std::vector<std::uint8_t> payload;
    payload = syntheticPayload();
    const std::span<const std::uint8_t> edits(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            fuzzing::applyEdits(payloadFrom(payload, pi::kObjectDescriptors,
                                            pi::kSoftwareObjects * pi::kObjectDescriptorBytes),
                                edits);
            break;
        case 1:
            fuzzing::applyEdits(payloadFrom(payload, pi::kScreenPicture, 1 << 16), edits);
            break;
        default:
            fuzzing::applySpreadEdits(payload, edits);
            break;
    }

    std::unique_ptr<ChipRamImage> image;
    try {
        image = loadPreparedImage(payload);
    } catch (const std::invalid_argument& error) {
        require(isOwnRefusal(error.what()));
        return 0;
    }
    const std::vector<std::uint8_t> picture =
        data[0] % 3 == 0 ? unchangedPicture() : streamPicture(payload);
    require(std::ranges::equal(image->view(pi::kScreen1, pi::kScreenBytes), picture));
    require(std::ranges::equal(image->view(pi::kScreen2, pi::kScreenBytes), picture));
    require(image->readByte(pi::kWheelObjectFlag) == 0);
    checkObjectChain(*image, payload);
    return 0;
}
