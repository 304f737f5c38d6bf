#include "race/player/player_car_state.h"

#include "common/image_fields.h"
#include "race/track/shared_record_blocks.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using image_fields::Field;
using image_fields::nested;
using image_fields::splitLong;

using G = PlayerCarGeometryBlock;
constexpr std::array kGeometryBlock = {
    nested<&G::geometry, record_blocks::kGeometryCopy>(),
    at<&G::b1BB85>(0x1BB85),
    at<&G::b1BBF9>(0x1BBF9),
    at<&G::b1BBA3>(0x1BBA3),
    at<&G::b1BC4D>(0x1BC4D),
    at<&G::b1BBA1>(0x1BBA1),
    at<&G::w1BC40>(0x1BC40),
    at<&G::w1BC22>(0x1BC22),
    at<&G::w1BC02>(0x1BC02),
    at<&G::w1BC04>(0x1BC04),
    at<&G::w1BC06>(0x1BC06),
    at<&G::w1BC08>(0x1BC08),
    at<&G::l1BCA4>(0x1BCA4),
    at<&G::l1BCA8>(0x1BCA8),
    at<&G::l1BCAC>(0x1BCAC),
    at<&G::l1BB18>(0x1BB18),
    at<&G::b1BB65>(0x1BB65),
    at<&G::b1BB9A>(0x1BB9A),
    at<&G::b1BBDA>(0x1BBDA),
};

using W = PlayerWheelBlock;
constexpr std::array kWheelBlock = {
    at<&W::compression>(0x1BCB0), at<&W::load>(0x1BD14),   at<&W::previousLoad>(0x1BD1A),
    at<&W::spring>(0x1BD20),      at<&W::damage>(0x1BB4F), at<&W::w1BC3A>(0x1BC3A),
    at<&W::b1BB7D>(0x1BB7D),      at<&W::b1BB56>(0x1BB56), at<&W::b1BB54>(0x1BB54),
    at<&W::w1BBF6>(0x1BBF6),      at<&W::w1BD38>(0x1BD38), at<&W::w1BD28>(0x1BD28),
    at<&W::w1BD26>(0x1BD26),      at<&W::b1BB7E>(0x1BB7E), at<&W::w1BD40>(0x1BD40),
    at<&W::b1BD4E>(0x1BD4E),      at<&W::b1BB1A>(0x1BB1A), at<&W::b1BB1B>(0x1BB1B),
    at<&W::b1BB2B>(0x1BB2B),      at<&W::b1BB2C>(0x1BB2C), at<&W::b1BB2D>(0x1BB2D),
    at<&W::b1BBBB>(0x1BBBB),
};

using T = PlayerTwelveWords;
constexpr std::array kTwelveWords = {
    at<&T::w1BD2C>(0x1BD2C), at<&T::w1BD2E>(0x1BD2E), at<&T::w1BD30>(0x1BD30),
    at<&T::w1BCF6>(0x1BCF6), at<&T::w1BCF8>(0x1BCF8), at<&T::w1BCFA>(0x1BCFA),
    at<&T::w1BD3A>(0x1BD3A), at<&T::w1BD3C>(0x1BD3C), at<&T::w1BD3E>(0x1BD3E),
    at<&T::w1BD0E>(0x1BD0E), at<&T::w1BD10>(0x1BD10), at<&T::w1BD12>(0x1BD12),
};

using I = PlayerInputBlock;
constexpr std::array kInputBlock = {
    at<&I::b1BBDF>(0x1BBDF), at<&I::b1BBC4>(0x1BBC4), at<&I::b1BBE1>(0x1BBE1),
    at<&I::w1BC00>(0x1BC00), at<&I::w1BCE8>(0x1BCE8), at<&I::w1BD26>(0x1BD26),
    at<&I::b1BB74>(0x1BB74), at<&I::b1BB9C>(0x1BB9C), at<&I::b1BB8E>(0x1BB8E),
    at<&I::b5E65B>(0x5E65B), at<&I::b5E65A>(0x5E65A), at<&I::l625A2>(0x625A2),
    at<&I::b625A6>(0x625A6), at<&I::b1BB46>(0x1BB46), at<&I::b63EE0>(0x63EE0),
    at<&I::w1BBEE>(0x1BBEE), at<&I::w1BD76>(0x1BD76), at<&I::w1BD78>(0x1BD78),
    at<&I::w1BD7A>(0x1BD7A), at<&I::w1BD54>(0x1BD54), at<&I::w1BD56>(0x1BD56),
    at<&I::w1BD58>(0x1BD58), at<&I::w1BD40>(0x1BD40), at<&I::b620B6>(0x620B6),
    at<&I::b1B705>(0x1B705),
};

using C = PlayerControlWords;
constexpr std::array kControlWords = {
    at<&C::w1BD2A>(0x1BD2A), at<&C::w1BD34>(0x1BD34), at<&C::w1BD36>(0x1BD36),
    at<&C::w1BD32>(0x1BD32), at<&C::b1BBC1>(0x1BBC1),
};

using S = PlayerSegmentBlock;
constexpr std::array kSegmentBlock = {
    nested<&S::geometry, record_blocks::kGeometryCopy>(),
    at<&S::b1BB85>(0x1BB85),
    at<&S::b1BBC6>(0x1BBC6),
    at<&S::b1BB5D>(0x1BB5D),
    at<&S::b1BB1A>(0x1BB1A),
    at<&S::b1BB1B>(0x1BB1B),
    at<&S::w1BCE6>(0x1BCE6),
    at<&S::w1BC2A>(0x1BC2A),
    at<&S::w1BC3C>(0x1BC3C),
    at<&S::w1BBF6>(0x1BBF6),
    at<&S::w1BCFE>(0x1BCFE),
};

using P = PlayerPoseBlock;
constexpr std::array kPoseBlock = {
    at<&P::l1BCD8>(0x1BCD8), at<&P::l1BCDC>(0x1BCDC), at<&P::l1BCE0>(0x1BCE0),
    at<&P::w1BCE4>(0x1BCE4), at<&P::w1BCE6>(0x1BCE6), at<&P::w1BCE8>(0x1BCE8),
    at<&P::w1BCEA>(0x1BCEA), at<&P::w1BCEC>(0x1BCEC), at<&P::w1BCEE>(0x1BCEE),
    at<&P::w1BCF0>(0x1BCF0), at<&P::w1BCF2>(0x1BCF2), at<&P::w1BCF4>(0x1BCF4),
    at<&P::b1BBAB>(0x1BBAB), at<&P::w1BC42>(0x1BC42),
};

using D = PlayerSoundDriverWords;
constexpr std::array kSoundDriverWords = {
    at<&D::wF350>(0xF350), at<&D::wF354>(0xF354), at<&D::wF358>(0xF358),
    at<&D::wF35C>(0xF35C), at<&D::wF3EE>(0xF3EE),
};

using R = PlayerCarState;

// Blocks 2, 9 and 14 are split longs; block 4 has no image address.
constexpr auto kBlock1 = at<&R::motionCoefficients>(race_address::kMotionCoefficients);
constexpr auto kBlock3 = nested<&R::carGeometry, kGeometryBlock>();
constexpr auto kBlock5 = at<&R::contactLongs>(0x1BC94, Access::WriteOnly);
constexpr auto kBlock6 = at<&R::workWord>(0x1BBF6, Access::WriteOnly);
constexpr auto kBlock7 = nested<&R::wheels, kWheelBlock>();
constexpr auto kBlock8 = nested<&R::twelveWords, kTwelveWords>();
constexpr auto kBlock9 = splitLong<&R::driveLong>(0x1BC62, 0x1BD5C);
constexpr auto kBlock10 = nested<&R::input, kInputBlock>();
constexpr auto kBlock11 = nested<&R::controls, kControlWords>();
constexpr auto kBlock12 = nested<&R::segment, kSegmentBlock>();
constexpr auto kBlock13 = nested<&R::pose, kPoseBlock>();
constexpr auto kBlock14 = splitLong<&R::torqueLong>(0x1BD00, 0x1BCFC);
constexpr auto kBlock15 = nested<&R::soundDriver, kSoundDriverWords>();

// The three split longs of block 2: (high, low) word addresses.
constexpr std::uint32_t kWheelOffsetWords[3][2] = {
    {0x1BD08, 0x1BD02}, {0x1BD0A, 0x1BD04}, {0x1BD0C, 0x1BD06}};

void readWheelOffsets(const ChipRamImage& image, const Field<R>&, R& state) {
    for (int i = 0; i < 3; ++i) {
        state.wheelOffsets[i] = (std::uint32_t{image.readWord(kWheelOffsetWords[i][0])} << 16) |
                                image.readWord(kWheelOffsetWords[i][1]);
    }
}

void writeWheelOffsets(ChipRamImage& image, const Field<R>&, const R& state) {
    for (int i = 0; i < 3; ++i) {
        image.writeWord(kWheelOffsetWords[i][0],
                        static_cast<std::uint16_t>(state.wheelOffsets[i] >> 16));
        image.writeWord(kWheelOffsetWords[i][1], static_cast<std::uint16_t>(state.wheelOffsets[i]));
    }
}

constexpr Field<R> kBlock2 = {0x1BD08, 0x1BD02, Access::ReadWrite, &readWheelOffsets,
                              &writeWheelOffsets};

constexpr std::array kReadOrder = {
    kBlock1, kBlock2,  kBlock3,  kBlock5,  kBlock6,  kBlock7,  kBlock8,
    kBlock9, kBlock10, kBlock11, kBlock12, kBlock13, kBlock14, kBlock15,
};

constexpr std::array kWriteOrder = {
    kBlock1, kBlock2,  kBlock3,  kBlock5,  kBlock6,  kBlock7,  kBlock8,
    kBlock9, kBlock10, kBlock11, kBlock12, kBlock14, kBlock13, kBlock15,
};

using N = PlayerStepInput;
constexpr std::array kStepInput = {
    at<&N::w1BD5A>(0x1BD5A), at<&N::w1BC5E>(0x1BC5E), at<&N::w1BB10>(0x1BB10),
    at<&N::w1BCD0>(0x1BCD0), at<&N::w1BC60>(0x1BC60), at<&N::w1BC5C>(0x1BC5C),
    at<&N::l1BCA0>(0x1BCA0), at<&N::b1BB1C>(0x1BB1C), at<&N::b1BB1D>(0x1BB1D),
    at<&N::b00FF>(0x00FF),   at<&N::b1BB0A>(0x1BB0A), at<&N::b1BC33>(0x1BC33),
    at<&N::b1BB01>(0x1BB01), at<&N::b63CE2>(0x63CE2), at<&N::b1CA33>(0x1CA33),
    at<&N::b1BB72>(0x1BB72), at<&N::b1BBCD>(0x1BBCD), at<&N::b57C3C>(0x57C3C),
    at<&N::b1BBE0>(0x1BBE0), at<&N::b1CA22>(0x1CA22), at<&N::b1BB70>(0x1BB70),
    at<&N::b1BB75>(0x1BB75), at<&N::b1BBC7>(0x1BBC7), at<&N::b1BBB8>(0x1BBB8),
};

}  // namespace

PlayerCarState readPlayerCarState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kReadOrder);
}

void writePlayerCarState(ChipRamImage& image, const PlayerCarState& state) {
    image_fields::writeFields<R>(image, kWriteOrder, state);
}

PlayerStepInput readPlayerStepInput(const ChipRamImage& image) {
    return image_fields::readRecord(image, kStepInput);
}

}  // namespace tvn
