#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/png_golden.h"
#include "live/live_session.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"
#include "race/support/scripted_races.h"
#include "race/support/three_lap_drive.h"
#include "records/enhanced/enhanced_clock_drawing.h"

namespace tvn {
namespace {

// The cockpit panel of the newest tick as drawn, with the Enhanced clock of that moment over it,
// in the cockpit's colours: 320 x 32 pixels, screen rows 168..199.
std::vector<std::uint32_t> panelWithClock(const LiveSession& session) {
    PanelRows rows = session.scene()->cockpitPanel.capturePanelRows(1);
    runtime::drawEnhancedClock(rows, session.presentationAssets().cockpitFont,
                               session.enhancedClockAt(1.0, false));
    std::vector<std::uint32_t> pixels;
    pixels.reserve(rows.size());
    for (const std::uint8_t index : rows) {
        pixels.push_back(session.presentationAssets().palette[index & 15u]);
    }
    return pixels;
}

std::string compareWithGolden(const std::string& name, const std::vector<std::uint32_t>& pixels) {
    return fixtures::compareWithPngGolden(std::string(TVN_LIVE_GOLDEN_DIR) + "/" + name + ".png",
                                          pixels, 320, 32);
}

// Each golden was looked at before it was frozen; the closing note of the issue says what each
// shows. The flat track's line lies on a corner, so every lap time there is marked "~".
TEST(EnhancedClockPicture, TheMillisecondClockOverTheCockpitPanel) {
    constexpr std::size_t kMidRace = 440;
    const std::vector<std::uint32_t> controls = test::threeLapDriveControls();
    LiveSession session;
    session.beginLiveScene(test::startedRaceWithCockpit(), test::syntheticGamePayload(), L"");
    runtime::GhostLibrary library;
    ASSERT_TRUE(session.startLapRecording(
        library, {"0123456789abcdef0123456789abcdef", test::kFlatTrack, false, false, 0}));
    runtime::RankedEnhancedTime target;
    target.elapsed = target.total = 65'006'500;
    target.status = 0;
    target.valid = true;
    session.setEnhancedTargets(target, std::nullopt);
    std::size_t t = 0;
    for (; t < controls.size() && !session.isRaceOver(); ++t) {
        ASSERT_TRUE(session.advanceLiveTick(controls[t], 0, kOriginalDrivingControls)) << t;
        if (t == kMidRace) {
            EXPECT_EQ(compareWithGolden("enhanced_clock_mid_race", panelWithClock(session)), "");
        }
    }
    ASSERT_TRUE(session.isRaceOver());
    EXPECT_EQ(compareWithGolden("enhanced_clock_finish", panelWithClock(session)), "");
}

}  // namespace
}  // namespace tvn
