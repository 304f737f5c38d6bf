#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/png_golden.h"
#include "live/live_session.h"
#include "live/native_race_state.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"
#include "race/support/scripted_races.h"
#include "race/support/three_lap_drive.h"
#include "render/cockpit/cockpit_layers.h"
#include "render/cockpit/cockpit_picture.h"
#include "render/layers/chain_objects.h"
#include "render/layers/wheel_animation.h"

namespace tvn {
namespace {

// The start chain as the scene's chain hook moves it once per tick: the word taken again after a
// restart, stepped with the race's hold byte.
class ChainFollower {
public:
    explicit ChainFollower(const NativeRaceScene& scene) : word_(scene.chainAnimationWord) {}

    std::vector<ChainObjectEntry> afterTick(const NativeRaceScene& scene,
                                            const SoftwareObjectFrame& objects) {
        if (scene.state.restartCount != restarts_) {
            word_ = readChainAnimationState(scene.state.image);
            restarts_ = scene.state.restartCount;
        }
        return stepChainObjects(scene.state.image.readByte(0x1BBDF), word_, objects);
    }

private:
    std::uint16_t word_;
    std::uint32_t restarts_ = 0;
};

// What the 2D layers of the tick just run show, taken from the scene and its live image: the
// objects and particles as they stand, the chain, the scene's panel with the held lap time, the
// wheel sprites of one field's step from the scene's wheel state, the message.
CockpitLayerFrame cockpitOf(const LiveSession& session, ChainFollower& chain) {
    const NativeRaceScene& scene = *session.scene();
    const ChipRamImage& live = scene.state.image;
    CockpitLayerFrame frame;
    frame.objects = captureSoftwareObjects(live.bytes());
    frame.particles = scene.state.particles;
    frame.particlePhase = scene.state.particlePhase;
    frame.chain = chain.afterTick(scene, frame.objects);
    frame.panelRows = scene.cockpitPanel.capturePanelRows(1);
    frame.wheelPlacements = readWheelSpritePlacements(session.wheelSprites(), live.bytes());
    frame.wheelSlot = scene.wheelAnimation;
    stepWheelAnimation(readWheelStepInput(live), frame.wheelSlot, session.wheelSprites().addresses);
    frame.message = captureMessageOverlay(live);
    return frame;
}

PresentationCanvas drawCockpit(const LiveSession& session, const CockpitLayerFrame& frame) {
    PresentationCanvas canvas;
    drawOriginalBackground(session.presentationAssets(), canvas);
    drawCockpitLayers(session.presentationAssets(), session.wheelSprites(),
                      session.dustAnimationTable(), session.scene()->startImage, frame, canvas,
                      false);
    return canvas;
}

std::string compareWithGolden(const std::string& name, const PresentationCanvas& canvas) {
    return fixtures::compareWithPngGolden(std::string(TVN_LIVE_GOLDEN_DIR) + "/" + name + ".png",
                                          canvas, 320, 200);
}

// Each golden was looked at before it was frozen; the closing note of the issue says what each
// shows. Tick 512 is on the first lap, with dust and sparks thrown up.
TEST(RaceCockpitPicture, TheCockpitOfTickZeroAndOfATickMidRace) {
    constexpr std::size_t kMidRace = 512;
    const std::vector<std::uint32_t> controls = test::threeLapDriveControls();
    LiveSession session;
    session.beginLiveScene(test::startedRaceWithCockpit(), test::syntheticGamePayload(), L"");
    ChainFollower chain(*session.scene());
    for (std::size_t t = 0; t <= kMidRace; ++t) {
        ASSERT_TRUE(session.advanceLiveTick(controls[t], 0, kOriginalDrivingControls)) << t;
        const CockpitLayerFrame frame = cockpitOf(session, chain);
        if (t == 0) {
            EXPECT_EQ(compareWithGolden("cockpit_tick_0", drawCockpit(session, frame)), "");
        }
        if (t == kMidRace) {
            EXPECT_FALSE(frame.particles.empty());
            EXPECT_TRUE(session.scene()->cockpitPanel.holdsLapTime());
            EXPECT_EQ(compareWithGolden("cockpit_mid_race", drawCockpit(session, frame)), "");
        }
    }
}

}  // namespace
}  // namespace tvn
