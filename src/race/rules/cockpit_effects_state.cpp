#include "race/rules/cockpit_effects_state.h"

#include <stdexcept>

#include "common/image_fields.h"

namespace tvn {

namespace {

using image_fields::at;
using E = CockpitEffectsState;

constexpr std::uint32_t kParticleRows = 0x1C380;
constexpr std::uint32_t kParticleRowBytes = 64;
constexpr std::uint32_t kDisplayPairPointer = 0x6A584;
constexpr std::uint32_t kLowestPair = 4'096;
constexpr std::uint32_t kHighestPair = 0x70600;
constexpr std::uint32_t kStripOffset = 4;  // column 32
constexpr std::uint32_t kRowBytes = 40;
constexpr std::uint32_t kPlaneBytes = 8'000;
constexpr std::uint32_t kSecondBuffer = 32'000;
constexpr std::uint32_t kWheelWordE = 0x6A1A6;
constexpr std::uint32_t kWheelWordH = 0x6A176;
constexpr std::uint32_t kWheelTravelWords = 0x6A3C6;  // three words 16 bytes apart, + offset
constexpr std::uint32_t kObjectStride = 16;
constexpr std::uint16_t kMirrorSum = 158;
constexpr std::uint16_t kHalfTravel = 126;

constexpr std::array kPart1 = {
    at<&E::l625A2>(0x625A2), at<&E::b625A6>(0x625A6), at<&E::b5B646>(0x5B646),
    at<&E::w1BBF4>(0x1BBF4), at<&E::w1B6E2>(0x1B6E2), at<&E::w1B732>(0x1B732),
    at<&E::bF360>(0xF360),   at<&E::b1BBD7>(0x1BBD7), at<&E::b1BBA7>(0x1BBA7),
    at<&E::b1BBE4>(0x1BBE4),
};

constexpr std::array kPart3 = {
    at<&E::b1BBDA>(0x1BBDA),
    at<&E::b1BBDD>(0x1BBDD),
    at<&E::b69F41>(0x69F41),
};

constexpr std::array kPart5 = {
    at<&E::b1BB4F>(0x1BB4F), at<&E::b1BB50>(0x1BB50), at<&E::b1BB51>(0x1BB51),
    at<&E::b1BB54>(0x1BB54), at<&E::b1BBB6>(0x1BBB6), at<&E::b1BB55>(0x1BB55),
    at<&E::b662AA>(0x662AA), at<&E::b662AB>(0x662AB), at<&E::b1BB73>(0x1BB73),
    at<&E::b1C9CF>(0x1C9CF), at<&E::b1B715>(0x1B715), at<&E::b1BB6C>(0x1BB6C),
    at<&E::b1BBE2>(0x1BBE2), at<&E::b1BCA2>(0x1BCA2), at<&E::b1BC56>(0x1BC56),
    at<&E::b5E65B>(0x5E65B), at<&E::b5E65A>(0x5E65A), at<&E::b1BB8E>(0x1BB8E),
};

std::uint32_t displayPairBase(const ChipRamImage& image) {
    const std::uint32_t base = image.readLong(kDisplayPairPointer);
    if ((base & 1) != 0 || base < kLowestPair || base > kHighestPair) {
        throw std::invalid_argument("Damage framebuffer pair is outside Chip RAM");
    }
    return base;
}

// The byte of pixel i in plane 0 of a buffer starting at `buffer`, and the pixel's bit in it.
std::uint32_t pixelByte(std::uint32_t buffer, std::uint32_t i) {
    return buffer + kStripOffset + kRowBytes * (i >> 8) + ((i & 0xFF) >> 3);
}

std::uint8_t pixelBit(std::uint32_t i) {
    return static_cast<std::uint8_t>(0x80 >> (i & 7));
}

// All 2,048 colours of a buffer, each plane byte read once for its eight pixels (the adapter
// runs several times per tick).
void readColours(const ChipRamImage& image, std::uint32_t buffer,
                 std::array<std::uint8_t, 2048>& colours) {
    std::uint8_t* colour = colours.data();
    for (std::uint32_t first = 0; first < 2048; first += 8) {
        const std::uint32_t byte = pixelByte(buffer, first);
        const unsigned p0 = image.readByte(byte);
        const unsigned p1 = image.readByte(byte + kPlaneBytes);
        const unsigned p2 = image.readByte(byte + 2 * kPlaneBytes);
        const unsigned p3 = image.readByte(byte + 3 * kPlaneBytes);
        for (int bit = 7; bit >= 0; --bit) {
            *colour++ =
                static_cast<std::uint8_t>(((p0 >> bit) & 1) | (((p1 >> bit) & 1) << 1) |
                                          (((p2 >> bit) & 1) << 2) | (((p3 >> bit) & 1) << 3));
        }
    }
}

void writeColour(ChipRamImage& image, std::uint32_t buffer, std::uint32_t i, std::uint8_t colour) {
    for (std::uint32_t p = 0; p < 4; ++p) {
        const std::uint32_t address = pixelByte(buffer, i) + kPlaneBytes * p;
        const std::uint8_t byte = image.readByte(address);
        const bool set = ((colour >> p) & 1) != 0;
        image.writeByte(address,
                        static_cast<std::uint8_t>(set ? byte | pixelBit(i) : byte & ~pixelBit(i)));
    }
}

// A wheel word goes to three object words, 158 minus it to three more, and itself to three
// words further on whose offset depends on which half of the wheel's travel it lies in.
void spreadWheelWord(ChipRamImage& image, std::uint16_t word, std::uint32_t first,
                     std::uint32_t lowOffset, std::uint32_t highOffset) {
    const auto mirrored = static_cast<std::uint16_t>(kMirrorSum - word);
    const std::uint32_t k = word < kHalfTravel ? lowOffset : highOffset;
    for (std::uint32_t n = 0; n < 3; ++n) {
        image.writeWord(first + kObjectStride * n, word);
        image.writeWord(first - 4 + kObjectStride * n, mirrored);
        image.writeWord(kWheelTravelWords + kObjectStride * n + k, word);
    }
}

}  // namespace

CockpitEffectsState readCockpitEffectsState(const ChipRamImage& image) {
    const std::uint32_t base = displayPairBase(image);
    CockpitEffectsState state{};
    image_fields::readFields<E>(image, kPart1, state);
    for (std::uint32_t n = 0; n < 32; ++n) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            state.particles[n][j] = image.readWord(kParticleRows + kParticleRowBytes * j + 2 * n);
        }
    }
    image_fields::readFields<E>(image, kPart3, state);
    state.wheelWordE = image.readWord(kWheelWordE);
    state.wheelWordH = image.readWord(kWheelWordH);
    image_fields::readFields<E>(image, kPart5, state);
    readColours(image, base, state.buffer1Colours);
    readColours(image, base + kSecondBuffer, state.buffer2Colours);
    for (std::uint32_t i = 0; i < 2048; ++i) {
        state.pixelMask[i] = state.buffer1Colours[i] != 0 ? 1 : 0;
    }
    return state;
}

void writeCockpitEffectsState(ChipRamImage& image, const CockpitEffectsState& state) {
    const std::uint32_t base = displayPairBase(image);
    image_fields::writeFields<E>(image, kPart1, state);
    for (std::uint32_t n = 0; n < 32; ++n) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            image.writeWord(kParticleRows + kParticleRowBytes * j + 2 * n, state.particles[n][j]);
        }
    }
    image_fields::writeFields<E>(image, kPart3, state);
    image_fields::writeFields<E>(image, kPart5, state);
    spreadWheelWord(image, state.wheelWordE, kWheelWordE, 144, 48);
    spreadWheelWord(image, state.wheelWordH, kWheelWordH, 96, 0);
    for (std::uint32_t i = 0; i < 2048; ++i) {
        if (state.drawMask[i] != 0) {
            writeColour(image, base, i, state.buffer1Colours[i]);
            writeColour(image, base + kSecondBuffer, i, state.buffer2Colours[i]);
        }
    }
}

}  // namespace tvn
