/*
 * Moves the cockpit effects record between a Chip RAM image and CockpitEffectsState. Plain fields
 * go through three address tables, particles are stored as columns of words, and a strip of pixels
 * in two screen buffers is converted between four bitplanes and one colour byte per pixel. The two
 * directions differ: reading derives pixelMask from the colours, while writing puts back only the
 * pixels marked in drawMask and spreads each wheel word over several places. Both check the screen
 * address before touching the rest of the record.
 */
#include "race/rules/cockpit_effects_state.h"

#include <stdexcept>

#include "common/image_fields.h"
#include "common/image_map/cockpit_addresses.h"
#include "common/image_map/prepared_image_addresses.h"
#include "common/image_map/race_addresses.h"
#include "common/image_map/race_startup_addresses.h"
#include "common/image_map/random_addresses.h"
#include "common/image_map/season_addresses.h"
#include "common/image_map/sound_addresses.h"

namespace tvn {

namespace {

using image_fields::at;
using E = CockpitEffectsState;

// One column of 32 words, one word per particle.
constexpr std::uint32_t kParticleRowBytes = 64;
constexpr std::uint32_t kLowestPair = 4'096;
constexpr std::uint32_t kStripOffset = 4;  // column 32
constexpr std::uint32_t kRowBytes = 40;
// 200 rows of 40 bytes.
constexpr std::uint32_t kPlaneBytes = 8'000;
// Four planes of 8,000 bytes, so the second buffer starts right where the first ends.
constexpr std::uint32_t kSecondBuffer = 32'000;
constexpr std::uint32_t kObjectStride = 16;
constexpr std::uint16_t kMirrorSum = 158;
constexpr std::uint16_t kHalfTravel = 126;

// The tables serve both directions, so an address changed here changes for reading and writing
// alike.
constexpr std::array kPart1 = {
    at<&E::randomState>(random_address::kState),
    at<&E::randomOutput>(random_address::kOutput),
    at<&E::periodBits>(sound_address::kPeriodBits),
    at<&E::engineStep>(sound_address::kEngineStep),
    at<&E::sparkSoundPeriod>(sound_address::kSparkSoundPeriod),
    at<&E::dustSoundPeriod>(sound_address::kDustSoundPeriod),
    at<&E::sparkSoundFlag>(sound_address::kSparkSoundFlag),
    at<&E::sparkStrength>(cockpit_address::kSparkStrength),
    at<&E::particleCount>(cockpit_address::kParticleCount),
    at<&E::particleSlot>(cockpit_address::kParticleSlot),
};

constexpr std::array kPart3 = {
    at<&E::wheelBounceBits>(cockpit_address::kWheelBounceBits),
    at<&E::wheelBase>(cockpit_address::kWheelBase),
    at<&E::wheelSpriteFlag>(cockpit_address::kWheelSpriteFlag),
};

constexpr std::array kPart5 = {
    at<&E::wheelDamage0>(cockpit_address::kWheelDamage0),
    at<&E::wheelDamage1>(cockpit_address::kWheelDamage1),
    at<&E::wheelDamage2>(cockpit_address::kWheelDamage2),
    at<&E::impactFlag>(cockpit_address::kImpactFlag),
    at<&E::damageTarget>(cockpit_address::kDamageTarget),
    at<&E::damageDrawn>(cockpit_address::kDamageDrawn),
    at<&E::crackRow>(cockpit_address::kCrackRow),
    at<&E::crackColour>(cockpit_address::kCrackColour),
    at<&E::holeCountdown>(cockpit_address::kHoleCountdown),
    at<&E::holesLeft>(season_address::kHolesLeft),
    at<&E::impactVolume>(sound_address::kImpactVolume),
    at<&E::finishCountdown>(race_address::kFinishCountdown),
    at<&E::wreckByte>(cockpit_address::kWreckByte),
    at<&E::thrustBlock>(cockpit_address::kThrustBlock),
    at<&E::b1BC56>(cockpit_address::kByte1BC56),
    at<&E::messageFirstEntry>(race_address::kMessageFirstEntry),
    at<&E::messageEntries>(race_address::kMessageEntries),
    at<&E::messageShown>(race_address::kMessageShown),
};

std::uint32_t displayPairBase(const ChipRamImage& image) {
    const std::uint32_t base = image.readLong(prepared_image_address::kDisplayedScreenPointer);
    // The pointer comes from the image itself, so an odd or out-of-range value is refused before
    // pixel addresses are built from it.
    if ((base & 1) != 0 || base < kLowestPair || base > cockpit_address::kHighestFramebufferPair) {
        throw std::invalid_argument("Damage framebuffer pair is outside Chip RAM");
    }
    return base;
}

// The byte of pixel i in plane 0 of a buffer starting at `buffer`, and the pixel's bit in it.
std::uint32_t pixelByte(std::uint32_t buffer, std::uint32_t i) {
    // The strip is 8 rows of 256 pixels. Pixel 300 is row 1, column 44, so its byte lies 4 + 40 +
    // 5 = 49 past the buffer start.
    return buffer + kStripOffset + kRowBytes * (i >> 8) + ((i & 0xFF) >> 3);
}

std::uint8_t pixelBit(std::uint32_t i) {
    // The leftmost pixel is the highest bit; pixel 300 has bit 0x08.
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
        // Runs from bit 7 down so that colours come out left to right. Plane 0 supplies the lowest
        // colour bit: plane bits 1, 0, 1, 0 give colour 5.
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
        // Each plane byte holds eight pixels, so it is read and merged to keep the other seven.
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
    // The limit itself belongs to the upper half: 125 takes lowOffset, 126 takes highOffset. A
    // word of 100 is mirrored to 58.
    const std::uint32_t k = word < kHalfTravel ? lowOffset : highOffset;
    for (std::uint32_t n = 0; n < 3; ++n) {
        image.writeWord(first + kObjectStride * n, word);
        // The mirrored word sits four bytes before the plain one in each object, so first must
        // leave room for it.
        image.writeWord(first - 4 + kObjectStride * n, mirrored);
        image.writeWord(cockpit_address::kWheelTravelWords + kObjectStride * n + k, word);
    }
}

}  // namespace

CockpitEffectsState readCockpitEffectsState(const ChipRamImage& image) {
    const std::uint32_t base = displayPairBase(image);
    CockpitEffectsState state{};
    image_fields::readFields<E>(image, kPart1, state);
    for (std::uint32_t n = 0; n < 32; ++n) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            // Component j selects the column and n the word in it: component 2 of particle 3 lies
            // 128 + 6 = 134 bytes in.
            state.particles[n][j] =
                image.readWord(cockpit_address::kParticleX + kParticleRowBytes * j + 2 * n);
        }
    }
    image_fields::readFields<E>(image, kPart3, state);
    // One word is enough here, since spreadWheelWord derives its other copies from it.
    state.wheelWordE = image.readWord(cockpit_address::kWheelWordE);
    state.wheelWordH = image.readWord(cockpit_address::kWheelWordH);
    image_fields::readFields<E>(image, kPart5, state);
    readColours(image, base, state.buffer1Colours);
    readColours(image, base + kSecondBuffer, state.buffer2Colours);
    for (std::uint32_t i = 0; i < 2048; ++i) {
        // Set from buffer 1 alone, as it stands at the time of reading; buffer 2 has no say.
        state.pixelMask[i] = state.buffer1Colours[i] != 0 ? 1 : 0;
    }
    return state;
}

void writeCockpitEffectsState(ChipRamImage& image, const CockpitEffectsState& state) {
    // Fetched before the first write, so a refused address leaves the image unchanged.
    const std::uint32_t base = displayPairBase(image);
    image_fields::writeFields<E>(image, kPart1, state);
    for (std::uint32_t n = 0; n < 32; ++n) {
        for (std::uint32_t j = 0; j < 4; ++j) {
            image.writeWord(cockpit_address::kParticleX + kParticleRowBytes * j + 2 * n,
                            state.particles[n][j]);
        }
    }
    image_fields::writeFields<E>(image, kPart3, state);
    image_fields::writeFields<E>(image, kPart5, state);
    // The offsets 0, 48, 96 and 144 are three strides of 16 apart, so the two wheels and their two
    // halves use separate groups. A wheelWordE of 100 goes to offsets 144, 160 and 176.
    spreadWheelWord(image, state.wheelWordE, cockpit_address::kWheelWordE, 144, 48);
    spreadWheelWord(image, state.wheelWordH, cockpit_address::kWheelWordH, 96, 0);
    for (std::uint32_t i = 0; i < 2048; ++i) {
        // Unmarked pixels are skipped, so whatever the image holds there stays. Marked ones go to
        // both buffers, each with its own colour.
        if (state.drawMask[i] != 0) {
            writeColour(image, base, i, state.buffer1Colours[i]);
            writeColour(image, base + kSecondBuffer, i, state.buffer2Colours[i]);
        }
    }
}

}  // namespace tvn
