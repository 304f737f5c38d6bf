#include "race/opponent/opponent_state.h"

#include "common/image_fields.h"
#include "race/track/track_progress_fields.h"

namespace tvn {

namespace {

using image_fields::Access;
using image_fields::at;
using image_fields::nested;
using O = OpponentState;

constexpr std::array kFields = {
    nested<&O::progress, record_blocks::kTrackProgressState>(),
    at<&O::l625A2>(0x625A2),
    at<&O::b625A6>(0x625A6),
    at<&O::b1BB1D>(0x1BB1D),
    at<&O::b1BB3C>(0x1BB3C),
    at<&O::b1BB44>(0x1BB44),
    at<&O::b1BBB8>(0x1BBB8),
    at<&O::b1BBC7>(0x1BBC7),
    at<&O::b1BBC0>(0x1BBC0),
    at<&O::b1BBC2>(0x1BBC2),
    at<&O::b1BB9D>(0x1BB9D),
    at<&O::b1BBBD>(0x1BBBD),
    at<&O::b1BBBE>(0x1BBBE),
    at<&O::b1BBBF>(0x1BBBF),
    at<&O::b1BB45>(0x1BB45),
    at<&O::b1BB4A>(0x1BB4A),
    at<&O::b1BBED>(0x1BBED, Access::ReadOnly),
    at<&O::w1BB0C>(0x1BB0C),
    at<&O::w1BBEE>(0x1BBEE),
    at<&O::w1BBF0>(0x1BBF0),
    at<&O::w63EDE>(0x63EDE),
    at<&O::w1BD5E>(0x1BD5E),
    at<&O::w1BD6E>(0x1BD6E),
    at<&O::w1BD76>(0x1BD76),
    at<&O::w1BD7E>(0x1BD7E),
    at<&O::w1BD66>(0x1BD66),
    at<&O::w1BD86>(0x1BD86),
    at<&O::w1BF64>(0x1BF64),
    at<&O::w1BD8E>(0x1BD8E),
    at<&O::w1BDAE>(0x1BDAE),
    at<&O::w1BC02>(0x1BC02),
    at<&O::w1BC04>(0x1BC04),
    at<&O::w1BC06>(0x1BC06),
    at<&O::w1BC08>(0x1BC08),
    at<&O::w1BC0A>(0x1BC0A),
    at<&O::w1BC0C>(0x1BC0C),
    at<&O::w1BB12>(0x1BB12),
    at<&O::w1BC24>(0x1BC24),
    at<&O::w1BBF2>(0x1BBF2),
    at<&O::w1BC4C>(0x1BC4C),
    at<&O::w5A54E>(0x5A54E),
    at<&O::w1BB2A>(0x1BB2A),
    at<&O::w1BB2C>(0x1BB2C),
    at<&O::w1BBEC>(0x1BBEC),
    at<&O::l1BB18>(0x1BB18, Access::ReadOnly),
    at<&O::b1BB40>(0x1BB40),
    at<&O::b1BBA6>(0x1BBA6),
    at<&O::b1BB43>(0x1BB43),
    at<&O::b1BBE6>(0x1BBE6),
    at<&O::b1BC41>(0x1BC41),
    at<&O::b1BBBA>(0x1BBBA),
    at<&O::b1BB91>(0x1BB91),
    at<&O::b1BB18>(0x1BB18),
    at<&O::b1BB19>(0x1BB19),
};

}  // namespace

OpponentState readOpponentState(const ChipRamImage& image) {
    return image_fields::readRecord(image, kFields);
}

void writeOpponentState(ChipRamImage& image, const OpponentState& state) {
    image_fields::writeFields<O>(image, kFields, state);
}

}  // namespace tvn
