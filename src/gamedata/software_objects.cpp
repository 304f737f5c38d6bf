#include "gamedata/software_objects.h"

#include <stdexcept>

#include "common/image_map/prepared_image_addresses.h"

namespace tvn {

namespace pi = prepared_image_address;

namespace {

void requireAssetAccess(std::uint32_t address, std::uint32_t width) {
    if (!ChipRamImage::contains(address, width)) {
        throw std::invalid_argument("Native asset word outside memory");
    }
}

struct ObjectDescriptor {
    std::uint32_t column = 0;  // left edge in 16-pixel cells
    std::uint32_t row = 0;     // top edge in pixel rows
    std::uint32_t width = 0;   // in cells
    std::uint32_t height = 0;  // in rows
};

ObjectDescriptor readDescriptor(const ChipRamImage& image, std::uint32_t entry) {
    // Only the low bytes of the first two words hold the position; their high bytes are not
    // part of it.
    ObjectDescriptor descriptor;
    descriptor.column = readAssetWord(image, entry) & 0xFF;
    descriptor.row = readAssetWord(image, entry + 2) & 0xFF;
    descriptor.width = std::uint32_t{readAssetWord(image, entry + 4)} + 1;
    descriptor.height = std::uint32_t{readAssetWord(image, entry + 6)} + 1;
    if (descriptor.width > pi::kObjectSheetCells || descriptor.height > pi::kObjectSheetRows ||
        descriptor.column + descriptor.width > pi::kObjectSheetCells ||
        descriptor.row + descriptor.height > pi::kObjectSheetRows) {
        throw std::invalid_argument("Native asset graphic extent outside original image");
    }
    return descriptor;
}

std::uint32_t sheetCellAddress(std::uint32_t column, std::uint32_t row) {
    return pi::kObjectSheet + pi::kObjectSheetRowBytes * row + pi::kObjectSheetCellBytes * column;
}

// A wheel sprite in the hardware sprite layout: position and control words, then per row the
// complemented plane 0 word and the plane 2 word of the object's first cell column, then a
// zero long that ends the sprite's DMA.
void layOutWheelSprite(ChipRamImage& image, std::uint32_t entry, const ObjectDescriptor& object,
                       std::uint32_t& position) {
    const std::uint16_t x = readAssetWord(image, entry + 8);
    const std::uint16_t y = readAssetWord(image, entry + 10);
    const std::uint32_t vStart =
        (std::uint32_t{readAssetWord(image, pi::kWheelSpriteVerticalBase)} + y) & 0xFFFF;
    const std::uint32_t vStop = (vStart + object.height - 1) & 0xFFFF;
    const std::uint32_t h = ((16 * std::uint32_t{x} + 128) & 0xFFFF) / 2;
    const auto positionWord = static_cast<std::uint16_t>(((vStart & 0xFF) << 8) | h);
    const auto controlWord = static_cast<std::uint16_t>(
        ((vStop & 0xFF) << 8) | (((vStart >> 8) & 1) << 2) | (((vStop >> 8) & 1) << 1));
    writeAssetWord(image, position, positionWord);
    writeAssetWord(image, position + 2, controlWord);
    for (std::uint32_t r = 0; r < object.height; ++r) {
        const std::uint32_t cell = sheetCellAddress(object.column, object.row + r);
        const std::uint16_t plane0 = readAssetWord(image, cell);
        const std::uint16_t plane2 = readAssetWord(image, cell + 4);
        writeAssetWord(image, position + 4 + 4 * r, static_cast<std::uint16_t>(~plane0));
        writeAssetWord(image, position + 6 + 4 * r, plane2);
    }
    writeAssetLong(image, position + 4 + 4 * object.height, 0);
    position += 8 + 4 * object.height;
}

// A masked blitter object: per row and cell the mask of colour 1 (the sheet's transparent
// colour: plane 0 set, planes 1 to 3 clear) and the four planes with the mask cleared.
void layOutMaskedObject(ChipRamImage& image, const ObjectDescriptor& object,
                        std::uint32_t& position) {
    for (std::uint32_t r = 0; r < object.height; ++r) {
        for (std::uint32_t c = 0; c < object.width; ++c) {
            const std::uint32_t cell = sheetCellAddress(object.column + c, object.row + r);
            std::uint16_t planes[4];
            for (std::uint32_t k = 0; k < 4; ++k) {
                planes[k] = readAssetWord(image, cell + 2 * k);
            }
            const auto mask =
                static_cast<std::uint16_t>(planes[0] & ~(planes[1] | planes[2] | planes[3]));
            writeAssetWord(image, position, mask);
            for (std::uint32_t k = 0; k < 4; ++k) {
                writeAssetWord(image, position + 2 + 2 * k,
                               static_cast<std::uint16_t>(planes[k] & ~mask));
            }
            position += 10;
        }
    }
}

}  // namespace

std::uint16_t readAssetWord(const ChipRamImage& image, std::uint32_t address) {
    requireAssetAccess(address, 2);
    return image.readWord(address);
}

void writeAssetWord(ChipRamImage& image, std::uint32_t address, std::uint16_t value) {
    requireAssetAccess(address, 2);
    image.writeWord(address, value);
}

void writeAssetLong(ChipRamImage& image, std::uint32_t address, std::uint32_t value) {
    requireAssetAccess(address, 4);
    image.writeLong(address, value);
}

void layOutSoftwareObject(ChipRamImage& image, int index, std::uint32_t& writePosition) {
    if (index < 0 || index >= pi::kSoftwareObjects) {
        throw std::out_of_range("Software object outside the original table");
    }
    const auto objectIndex = static_cast<std::uint32_t>(index);
    const std::uint32_t entry = pi::kObjectDescriptors + pi::kObjectDescriptorBytes * objectIndex;
    const ObjectDescriptor object = readDescriptor(image, entry);
    writeAssetLong(image, pi::kObjectPointerTable + 4 * objectIndex, writePosition);
    const bool wheelSprite = index >= pi::kFirstWheelSprite && index <= pi::kLastWheelSprite;
    image.writeByte(pi::kWheelObjectFlag, wheelSprite ? 0x80 : 0);
    if (wheelSprite) {
        layOutWheelSprite(image, entry, object, writePosition);
    } else {
        layOutMaskedObject(image, object, writePosition);
    }
}

}  // namespace tvn
