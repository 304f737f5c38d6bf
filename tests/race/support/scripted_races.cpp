/*
 * Turns a race-ready image into a race under way: the opponent's bytes are set, the session's race
 * start runs on the image, and then the opponent, if asked for, is set driving. One path swaps the
 * drawing services for empty ones; the other keeps the defaults, so the cockpit is drawn. While
 * ticking the race, a test can call the hold helper after every tick to pin the opponent.
 */
#include "race/support/scripted_races.h"

#include <memory>

#include "common/image_map/opponent_addresses.h"
#include "race/support/race_ready_image.h"
#include "race/support/three_lap_drive.h"
#include "session/native_race_start.h"

namespace tvn::test {

namespace {

using state::replay::ReplayPresentationStage;

// The cockpit is not looked at here: the start draws nothing.
class BlankPanel : public StartCockpitPanel {
public:
    void applyReplayStage(ReplayPresentationStage, const ChipRamImage&,
                          const RaceTimingEffects&) override {}
    void restorePanelToImage(ChipRamImage&) const override {}
};

}  // namespace

ChipRamImage startedRace(bool withOpponent, ChipRamImage image) {
    image.writeByte(0x1CA29, 5);  // the opponent's driver and skill
    if (withOpponent) {
        image.writeByte(0x1CA22, static_cast<std::uint8_t>(image.readByte(0x1CA22) | 0x80));
        // The hold has to start at zero, because keepOpponentHeld takes a nonzero one as armed and
        // keeps renewing it.
        image.writeByte(0x1BB74, 0);
    }
    NativeRaceStartServices services;
    services.drawDamageHoles = [](ChipRamImage&) {};
    services.resetCockpitPanel = [](const ChipRamImage&) { return std::make_unique<BlankPanel>(); };
    startNativeRace(image, services);
    if (withOpponent) {
        image.writeByte(0x1BBC4, 0x80);  // the opponent drives
    }
    return image;
}

ChipRamImage startedRace(bool withOpponent) {
    // The parameter is taken by value, so the race starts on a copy and the shared image stays as
    // built.
    return startedRace(withOpponent, raceReadyImage());
}

ChipRamImage startedRaceWithCockpit(bool withOpponent, std::array<std::uint16_t, 2> streamOrigin) {
    ChipRamImage image = raceReadyImageOnTrack(kFlatTrack, streamOrigin);
    image.writeByte(0x1CA29, 5);  // the opponent's driver
    image.writeByte(0x1C9CF, 6);  // six holes left
    if (withOpponent) {
        image.writeByte(0x1CA22, static_cast<std::uint8_t>(image.readByte(0x1CA22) | 0x80));
        image.writeByte(0x1BB74, 0);
    }
    startNativeRace(image, NativeRaceStartServices{});
    if (withOpponent) {
        image.writeByte(0x1BBC4, 0x80);  // the opponent drives
    }
    return image;
}

void keepOpponentHeld(ChipRamImage& liveImage) {
    namespace oa = opponent_address;
    const bool reached = liveImage.readByte(oa::kOpponentSegment) == kHeldOpponentSegment &&
                         liveImage.readWord(oa::kOpponentProgress) >= kHeldOpponentProgress;
    // A nonzero hold is renewed wherever the opponent stands. With the hold at 0, progress 0x27F
    // on segment 11 changes nothing and 0x280 arms it.
    if (reached || liveImage.readByte(oa::kOpponentHold) != 0) {
        liveImage.writeByte(oa::kOpponentHold, 50);
    }
}

}  // namespace tvn::test
