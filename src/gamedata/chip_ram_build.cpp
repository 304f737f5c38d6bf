/*
 * Turns a validated pack into the memory image the game runs on. The payload is copied into a
 * fresh image at its load address, prepareNativeAssets then reworks that image in place, and the
 * new-game state is set last. The preparation steps communicate through the image and the decoded
 * start picture, so their order is part of the result. The caller gets the payload as well,
 * untouched by these changes.
 */
#include "gamedata/chip_ram_build.h"

#include <algorithm>

#include "audio/engine_sample_octaves.h"
#include "common/image_map/input_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "gamedata/adf_geometry.h"
#include "gamedata/asset_pack.h"
#include "gamedata/software_objects.h"
#include "picture/planar_image.h"
#include "session/new_game_state.h"

namespace tvn {

namespace pi = prepared_image_address;

namespace {

void setScreenAndSpritePointers(ChipRamImage& image) {
    // The displayed and object pointers start on the first screen, the hidden and second pointers
    // on the other.
    image.writeLong(pi::kDisplayedScreenPointer, pi::kScreen1);
    image.writeLong(pi::kHiddenScreenPointer, pi::kScreen2);
    image.writeLong(pi::kObjectScreenPointer, pi::kScreen1);
    image.writeLong(pi::kViewOriginPointer, pi::kViewOrigin);
    image.writeLong(pi::kSecondScreenPointer, pi::kScreen2);
    image.writeByte(pi::kSecondScreenMarker, 0x80);
    image.writeWord(pi::kWheelSpriteVerticalBase, pi::kWheelSpriteVerticalBaseValue);
    // Address entries are 8 bytes apart with words at +0 and +4, and colour entries are 4 bytes
    // apart. Sprite 3 thus uses address words at +24 and +28, and its colour goes from word offset
    // +6 to entry offset +12. The bytes between the written words are left alone.
    for (std::uint32_t i = 0; i < pi::kHardwareSprites; ++i) {
        // Every hardware sprite starts out pointing at the empty sprite.
        image.writeWord(pi::kSpriteAddressEntries + 8 * i, 0);
        image.writeWord(pi::kSpriteAddressEntries + 8 * i + 4, pi::kEmptySprite);
        image.writeWord(pi::kSpriteColourEntries + 4 * i,
                        image.readWord(pi::kSpriteColourWords + 2 * i));
    }
}

void makeSamplesSigned(ChipRamImage& image) {
    for (std::uint8_t& byte : image.view(pi::kSampleMemory, pi::kSampleMemoryBytes)) {
        // Flipping the top bit turns unsigned samples into signed ones: 0x80 becomes 0, 0xFF
        // becomes 127 and 0x00 becomes -128. A second pass would undo the first, so the
        // preparation must run just once on a loaded payload.
        byte ^= 0x80;
    }
}

void placeEngineOctaves(ChipRamImage& image) {
    const auto sample = image.view(sound_address::kEngineSample,
                                   static_cast<std::uint32_t>(EngineSampleOctaves::kSampleBytes));
    // The octaves are computed from the image as makeSamplesSigned left it, so this step has to
    // stay behind that one.
    const EngineSampleOctaves octaves = buildEngineSampleOctaves(sample.data(), sample.size());
    image.copyIn(sound_address::kEngineOctaveCopies, octaves.copies);
    // Each table entry takes 8 bytes, the address at +0 and the length in words at +4, so entry 2
    // lies at +16 and +20. The single length written after the loop is in bytes.
    for (std::uint32_t i = 0; i < octaves.entries.size(); ++i) {
        image.writeLong(pi::kEngineOctaveTable + 8 * i, octaves.entries[i].address);
        image.writeLong(pi::kEngineOctaveTable + 8 * i + 4, octaves.entries[i].lengthWords);
    }
    image.writeLong(pi::kEngineSamplePointer, sound_address::kEngineSample);
    image.writeLong(pi::kEngineSampleLength,
                    static_cast<std::uint32_t>(EngineSampleOctaves::kSampleBytes));
}

void clearInputAndWorkAreas(ChipRamImage& image) {
    std::ranges::fill(image.view(input_address::kRawKeyMatrix, input_address::kRawKeyMatrixBytes),
                      0);
    std::ranges::fill(image.view(pi::kClearedWorkArea, pi::kClearedWorkAreaBytes), 0);
}

std::vector<std::uint8_t> decodeScreenPicture(const ChipRamImage& image) {
    const auto stream = image.view(pi::kScreenPicture, pi::kScreenPictureMaxBytes);
    return decodePlanarRle(stream.data(), stream.size(), pi::kPictureWidth, pi::kPictureHeight,
                           pi::kPicturePlanes);
}

// Writes the plane-major picture over the object sheet, cell by cell, so that the objects cut
// afterwards come from the start picture.
void writePictureIntoSheet(ChipRamImage& image, const std::vector<std::uint8_t>& picture) {
    // Eight pixels share a byte in each plane.
    constexpr std::uint32_t kRowBytes = pi::kPictureWidth / 8;
    constexpr std::uint32_t kPlaneBytes = kRowBytes * pi::kPictureHeight;
    for (std::uint32_t r = 0; r < pi::kObjectSheetRows; ++r) {
        for (std::uint32_t c = 0; c < pi::kObjectSheetCells; ++c) {
            const std::uint32_t cell =
                pi::kObjectSheet + pi::kObjectSheetRowBytes * r + pi::kObjectSheetCellBytes * c;
            for (std::uint32_t k = 0; k < pi::kPicturePlanes; ++k) {
                // The picture stores whole planes one after another, while a sheet cell holds two
                // bytes of each plane side by side. For k = 1, r = 2, c = 3 the source is
                // kPlaneBytes + 2 * kRowBytes + 6 and the target is cell + 2. The sheet must not
                // exceed the picture in rows or width, or the index would leave the vector.
                const std::uint32_t source = kPlaneBytes * k + kRowBytes * r + 2 * c;
                image.writeByte(cell + 2 * k, picture[source]);
                image.writeByte(cell + 2 * k + 1, picture[source + 1]);
            }
        }
    }
}

void layOutSoftwareObjects(ChipRamImage& image, const std::vector<std::uint8_t>& picture) {
    // Both loops share this position, and it is not reset between them.
    std::uint32_t position = pi::kObjectData;
    for (int i = 0; i < pi::kSoftwareObjects; ++i) {
        // These objects are cut from the sheet as loaded, so they must be laid out before the
        // picture overwrites it.
        if (i < pi::kFirstPictureObject || i > pi::kLastPictureObject) {
            layOutSoftwareObject(image, i, position);
        }
    }
    writePictureIntoSheet(image, picture);
    for (int i = pi::kFirstPictureObject; i <= pi::kLastPictureObject; ++i) {
        layOutSoftwareObject(image, i, position);
    }
}

void setFontValues(ChipRamImage& image) {
    image.writeWord(pi::kFontSetupWord, 0x0010);
    image.writeByte(pi::kFontSetupByte, 0x7E);
    image.writeLong(pi::kFontSetupLong0, 0);
    image.writeLong(pi::kFontSetupLong1, 0x00007E00);
}

}  // namespace

void prepareNativeAssets(ChipRamImage& image) {
    setScreenAndSpritePointers(image);
    makeSamplesSigned(image);
    placeEngineOctaves(image);
    clearInputAndWorkAreas(image);
    // Decoded once and used twice: as the source of the picture objects and as the content of both
    // screens.
    const std::vector<std::uint8_t> picture = decodeScreenPicture(image);
    layOutSoftwareObjects(image, picture);
    setFontValues(image);
    image.copyIn(pi::kScreen1, picture);
    image.copyIn(pi::kScreen2, picture);
}

std::unique_ptr<ChipRamImage> loadPreparedImage(std::span<const std::uint8_t> payload) {
    auto image = std::make_unique<ChipRamImage>();
    // The payload goes to 59,136 and, at its full 408,540 bytes, ends just before 467,676.
    image->copyIn(prepared_image_address::kPayloadLoadAddress, payload);
    prepareNativeAssets(*image);
    return image;
}

NativeGameData buildChipRamImage(const std::filesystem::path& packPath,
                                 std::span<const DiskVariant> variants) {
    NativeGameData data;
    data.payload = readAssetPack(packPath, variants);
    // The image works on its own copy, so `data.payload` keeps the bytes as they were read. If a
    // later step throws, the unique_ptr releases the image.
    data.image = loadPreparedImage(data.payload);
    initialiseNewGameState(*data.image);
    return data;
}

}  // namespace tvn
