/*
 * Gathers a race picture's 2D material from two sources: the cockpit picture and palette from the
 * game payload, the font and blitter objects from the prepared Chip RAM image.
 * buildPresentationAssets first demands the exact size of both, then decodes the picture, derives
 * the mask and wide frames, and unpacks the objects with readObject. Bad input ends in an
 * exception, so no partly filled assets are returned.
 */
#include "render/presentation/presentation_assets.h"

#include <algorithm>
#include <stdexcept>

#include "common/chip_ram_image.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/font_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/presentation_addresses.h"
#include "picture/planar_rle_picture.h"
#include "render/cockpit/cockpit_exterior.h"
#include "render/layers/checked_bytes.h"

namespace tvn {

namespace {

namespace ca = cockpit_address;
namespace pa = presentation_address;
namespace pi = prepared_image_address;

constexpr const char* kOutsideImage = "Image word outside supplied bytes";
constexpr std::size_t kPayloadBytes = 408'540;  // the game's payload as its disk holds it
constexpr std::uint32_t kPictureWidth = 320;
constexpr std::uint32_t kPictureHeight = 200;
constexpr std::uint32_t kPicturePlanes = 4;
constexpr std::uint32_t kLowestSource = 4096;
constexpr std::uint32_t kMaxWidthWord = 19;
constexpr std::uint32_t kMaxHeightWord = 199;
constexpr std::uint32_t kMaxRows = 200;
constexpr std::uint32_t kWheelObjects = 6;
constexpr std::uint32_t kWordBytes = 10;  // mask and four planes

// The payload is addressed as if loaded at kPayloadLoadAddress; an address below that would wrap,
// as the subtraction is unsigned.
std::uint32_t payloadOffsetOf(std::uint32_t address) {
    return address - pi::kPayloadLoadAddress;
}

SoftwareObject readObject(std::span<const std::uint8_t> image, std::uint32_t k,
                          const std::array<std::uint32_t, kSoftwareObjectCount>& sources) {
    const std::uint32_t header = ca::kObjectHeaders + ca::kObjectHeaderBytes * k;
    const std::uint16_t widthWord = checkedWord(image, header, kOutsideImage);
    const std::uint16_t heightWord = checkedWord(image, header + 2, kOutsideImage);
    // Both words hold the size minus one, so 19 means 20 word columns and 199 means 200 rows.
    if (widthWord > kMaxWidthWord || heightWord > kMaxHeightWord) {
        throw std::invalid_argument("Software object dimensions outside original canvas");
    }
    SoftwareObject object;
    object.width = std::uint32_t{widthWord} + 1;
    const std::uint64_t rowBytes = kWordBytes * object.width;
    // Kept in 64 bits so that adding the extent to a large 32-bit pointer cannot wrap past the
    // range test below.
    const std::uint64_t start = sources[k];
    std::uint64_t end = start + (std::uint64_t{heightWord} + 1) * rowBytes;
    if (k < kWheelObjects) {
        // A wheel's height word follows the suspension; its rows run to the next object's data.
        end = ChipRamImage::kSize;
        // The nearest higher pointer in the whole table ends the data; with no higher one, the end
        // of the image does.
        for (const std::uint32_t source : sources) {
            if (source > start) {
                end = std::min<std::uint64_t>(end, source);
            }
        }
    }
    // The extent must be a positive whole number of rows. A width word of 1 gives 2 columns and 20
    // bytes a row, so 400 bytes pass as 20 rows and 410 are refused. Testing start >= end before
    // the remainder keeps a negative extent from wrapping.
    if (start < kLowestSource || end > ChipRamImage::kSize || start >= end ||
        (end - start) % rowBytes != 0) {
        throw std::invalid_argument("Software object source extent is invalid");
    }
    object.rows = static_cast<std::uint32_t>((end - start) / rowBytes);
    // Only a wheel can fail here, since the height word already limits the other objects to 200
    // rows.
    if (object.rows > kMaxRows) {
        throw std::invalid_argument("Software object has too many rows");
    }
    const std::size_t count = static_cast<std::size_t>((end - start) / 2);
    object.words.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        object.words[i] = checkedWord(image, start + 2 * i, kOutsideImage);
    }
    return object;
}

}  // namespace

const WidescreenFrame* widescreenFrameOfCanvas(const PresentationAssets& assets,
                                               std::size_t canvasPixels) {
    const std::optional<PresentationView> view = wideViewOfCanvas(canvasPixels);
    // The pointer refers into assets and is valid only as long as they are.
    return view ? &assets.wideFrame(*view) : nullptr;
}

PresentationAssets buildPresentationAssets(std::span<const std::uint8_t> payload,
                                           std::span<const std::uint8_t> image) {
    if (image.data() == nullptr || image.size() != ChipRamImage::kSize) {
        throw std::invalid_argument("Expected512KiB initialized Chip RAM image");
    }
    if (payload.data() == nullptr || payload.size() != kPayloadBytes) {
        throw std::invalid_argument("Expected original408540-byte payload");
    }
    PresentationAssets assets;
    const std::uint32_t picture = payloadOffsetOf(pi::kScreenPicture);
    assets.cockpit = decodePlanarRlePicture(
        {payload.subspan(picture), kPictureWidth, kPictureHeight, kPicturePlanes});
    // Needs the decoded cockpit, so the picture must come first.
    assets.exteriorMask = buildCockpitExteriorMask(assets.cockpit);
    buildWidescreenFrames(assets);
    const std::uint32_t palette = payloadOffsetOf(pa::kCockpitPalette);
    for (std::uint32_t i = 0; i < assets.palette.size(); ++i) {
        assets.palette[i] =
            rgbFromOriginalColour(loadBigEndian16(payload.data() + palette + 2 * i));
    }
    // copy_n checks no bounds itself; it relies on the image size tested at the top.
    std::copy_n(image.begin() + font_address::kGlyphs, kCockpitFontBytes,
                assets.cockpitFont.begin());
    // All pointers are read before any object, because a wheel's end depends on the whole table,
    // including the entries skipped below.
    std::array<std::uint32_t, kSoftwareObjectCount> sources{};
    for (std::uint32_t k = 0; k < kSoftwareObjectCount; ++k) {
        sources[k] = checkedLong(image, pi::kObjectPointerTable + 4 * k, kOutsideImage);
    }
    for (std::uint32_t k = 0; k < kSoftwareObjectCount; ++k) {
        if (k < pi::kFirstWheelSprite || k > pi::kLastWheelSprite) {
            assets.objects[k] = readObject(image, k, sources);
        }
    }
    return assets;
}

}  // namespace tvn
