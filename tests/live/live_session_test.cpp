/*
 * Checks how a LiveSession enters a race, runs it and replaces it. beginLiveScene builds a scene
 * from a machine image and a game payload and stores two start frames; advanceLiveTick then
 * changes the scene's live image, while the start image stays fixed and feeds the sound capture.
 * Two tests call createNativeRaceScene on a session that already has a race, to show that a start
 * which throws leaves the earlier scene in place. A session must have begun a race before it is
 * ticked or asked for its sound.
 */
#include "live/live_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "common/fnv1a64.h"
#include "fixtures/synthetic_payload.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "race/player/control_mask.h"
#include "race/support/race_ready_image.h"
#include "records/ghost/ghost_track_identity.h"

namespace tvn {
namespace {

static_assert(!std::is_copy_constructible_v<LiveSession> &&
                  !std::is_move_constructible_v<LiveSession> &&
                  !std::is_copy_assignable_v<LiveSession> &&
                  !std::is_move_assignable_v<LiveSession>,
              "the scene's callbacks hold references to the session");

// Hands out a const reference to the fixture's payload, so a test that needs a different byte
// copies the vector first and changes the copy.
const std::vector<std::uint8_t>& payload() {
    return test::syntheticGamePayload();
}

TEST(LiveSession, AFreshSessionHasNoRace) {
    LiveSession session;
    EXPECT_EQ(session.scene(), nullptr);
    EXPECT_FALSE(session.isRaceOver());
    EXPECT_EQ(session.tickCount(), 0u);
    EXPECT_TRUE(session.presentationFrames().empty());
    EXPECT_EQ(session.renderCacheIndex(), -1);
    EXPECT_EQ(session.timingCategory(), 0u);
    // Ticking without a scene is a caller's mistake and throws; a false return means a race that
    // has ended.
    EXPECT_EQ(fixtures::thrownMessage<std::logic_error>([&] { session.advanceLiveTick(0, 0, 0); }),
              "Live tick requires a begun race scene")
        << "ticked without a scene";
    EXPECT_THROW(session.audioSampleImage(), std::logic_error);
}

TEST(LiveSession, BeginningARaceStoresTwoStartFramesOneTickBeforeTheFirst) {
    LiveSession session;
    session.beginLiveScene(test::raceReadyImage(), payload(), L"");
    ASSERT_NE(session.scene(), nullptr);
    ASSERT_EQ(session.presentationFrames().size(), 2u);
    for (const PresentationFrame& frame : session.presentationFrames()) {
        EXPECT_EQ(frame.tick, 0u);
        // Tick n is stamped n * 120,000 microseconds, so the first tick has time 0 and the start
        // frames lie one step earlier at -120,000. The tick number is 0 in both, so the time is
        // what tells them apart.
        EXPECT_EQ(frame.timeMicros, -120'000);
        EXPECT_EQ(frame.outerAction, 0u);
        EXPECT_TRUE(frame.audio.writes.empty());
    }
    EXPECT_EQ(session.trackIdentity(), runtime::ghostTrackIdentity(payload()));
    const NativeRaceScene& scene = *session.scene();
    EXPECT_EQ(scene.state.joystickInputWord, 0xFFFF0000u);
    EXPECT_EQ(scene.state.progressValid, 1);
    EXPECT_EQ(session.quarterCosine(), scene.state.playerStepTables.quarterCosine);
    EXPECT_EQ(session.arctangentTable(), scene.state.trackProgress.arctangent);
    EXPECT_EQ(session.hypotenuseTable(), scene.state.trackProgress.hypotenuse);
}

TEST(LiveSession, ARecordingsFolderGetsOneFlushedRowPerTickInBothFiles) {
    const fixtures::TemporaryFolder folder;
    // The test does not create this subfolder, and directory_iterator throws on a missing path, so
    // beginning the race has to create it.
    const std::filesystem::path recordings = folder / "recordings";
    {
        // The inner block destroys the session before the temporary folder, so anything the
        // session holds open there is released first.
        LiveSession session;
        session.beginLiveScene(test::raceReadyImage(), payload(), recordings.wstring());
        EXPECT_EQ(session.recordingsFolder(), recordings.wstring());
        for (int t = 0; t < 3; ++t) {
            session.advanceLiveTick(kControlUp, 0, 0);
        }
        // Flushed every tick: complete while the race still runs.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(recordings)) {
            files.push_back(entry.path());
        }
        ASSERT_EQ(files.size(), 2u);
        for (const std::filesystem::path& file : files) {
            std::ifstream in(file);
            std::string line;
            int lines = 0;
            while (std::getline(in, line)) {
                ++lines;
            }
            EXPECT_EQ(lines, 4) << file << ": the header and three rows";
        }
    }
}

TEST(LiveSession, AFailingNewSceneLeavesThePreviousRaceAndMaterialInPlace) {
    LiveSession session;
    session.beginLiveScene(test::raceReadyImage(), payload(), L"");
    // One tick makes the count 1. A newly built scene would start again at 0, so the count checked
    // after each failure can tell the two apart.
    session.advanceLiveTick(kControlUp, 0, 0);
    const NativeRaceScene* before = session.scene();
    const std::uint64_t identity = session.trackIdentity();

    // Another payload (another identity) with an image that cannot be raced: link mode on,
    // then no track loaded. Both fail after the identity was computed.
    std::vector<std::uint8_t> otherPayload = payload();
    // XOR with 0xFF flips all eight bits, so the byte differs whatever the fixture holds, and the
    // identity is expected to change with it.
    otherPayload[runtime::kGhostTrackDatabaseOffset] ^= 0xFF;
    ChipRamImage linked = test::raceReadyImage();
    linked.writeByte(0x57C3C, 1);
    ChipRamImage noTrack = test::raceReadyImage();
    noTrack.writeByte(0x1CA1A, 0);
    struct Case {
        const ChipRamImage* image;
        const char* message;
    };
    for (const Case& c : {Case{&linked, "Replay requires local single-player mode"},
                          Case{&noTrack, "Replay requires loaded track data"}}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { createNativeRaceScene(session, *c.image, otherPayload); }),
                  c.message)
            << c.message;
        EXPECT_EQ(session.scene(), before);
        EXPECT_EQ(session.tickCount(), 1u);
        EXPECT_EQ(session.trackIdentity(), identity);
        EXPECT_EQ(session.presentationFrames().size(), 2u);
    }
    // A payload too short for the track database fails before anything else.
    const std::vector<std::uint8_t> shortPayload(133'505);
    EXPECT_THROW(createNativeRaceScene(session, test::raceReadyImage(), shortPayload),
                 std::invalid_argument);
    EXPECT_EQ(session.scene(), before);

    // A good one replaces the race and drops its frames.
    createNativeRaceScene(session, test::raceReadyImage(), otherPayload);
    EXPECT_NE(session.trackIdentity(), identity);
    EXPECT_EQ(session.tickCount(), 0u);
    // The start frames come from beginLiveScene. This test calls createNativeRaceScene directly,
    // so the list is empty rather than holding two.
    EXPECT_TRUE(session.presentationFrames().empty());
}

TEST(LiveSession, EveryRaceStartTakesThePicturesMaterialAndAFailureKeepsThePrevious) {
    LiveSession session;
    session.beginLiveScene(test::raceReadyImage(), payload(), L"");
    const ChipRamImage& image = test::raceReadyImage();
    // Pixels lie row after row, 320 to a row: column 5 of row 90 is 90 * 320 + 5 = 28,805. The
    // cockpit comes from the payload, while the wheel sprites and dust table below come from the
    // image.
    EXPECT_EQ(session.presentationAssets().cockpit.pixels[90 * 320 + 5],
              fixtures::synthetic::screenPictureIndex(5, 90));
    EXPECT_EQ(session.presentationAssets().wideFrame(PresentationView::Widescreen).indices.size(),
              432u * 200);
    EXPECT_EQ(session.wheelSprites(), decodeWheelSprites(image.bytes()));
    EXPECT_EQ(session.dustAnimationTable(), readDustAnimationTable(image));
    // The scene's panel starts as the image's, not reset, and its stage callback is set.
    EXPECT_TRUE(session.scene()->cockpitPanel.image() == image);
    EXPECT_TRUE(session.scene()->state.stageCallback);

    // A cockpit picture that cannot be decoded fails the race start before anything changes.
    const NativeRaceScene* before = session.scene();
    // A copy, not a reference: through a reference the session's assets would be compared with
    // themselves.
    const PresentationAssets assets = session.presentationAssets();
    std::vector<std::uint8_t> broken = payload();
    // Subtracting 0xE700 turns a memory address into a payload offset, here 0x11AA4. A plane row
    // is 320 / 8 = 40 bytes, so a run of 41 passes its end by one and the decoder throws.
    broken[0x201A4 - 0xE700] = 0xD8;  // a 41-byte run in a 40-byte plane row
    EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                  [&] { createNativeRaceScene(session, image, broken); }),
              "Planar RLE run crosses row boundary")
        << "the picture was decoded";
    EXPECT_EQ(session.scene(), before);
    EXPECT_EQ(session.presentationAssets().cockpit, assets.cockpit);
    EXPECT_EQ(session.presentationAssets().objects, assets.objects);
}

TEST(LiveSession, TheScenesPanelFollowsTheTicksOnItsOwnImage) {
    LiveSession session;
    session.beginLiveScene(test::raceReadyImage(), payload(), L"");
    for (int t = 0; t < 30; ++t) {
        session.advanceLiveTick(kControlUp, 0, 0);
    }
    const NativeRaceScene& scene = *session.scene();
    const ChipRamImage& live = scene.state.image;
    // The speed bar stage drew the bar of the live speed into the panel's image only.
    const std::uint32_t speed = live.readWord(0x1BD30);
    // Rebuilds the expected bar from the speed. Speeds below 0x1100 or from 0x9100 up give 0. For
    // 0x5100 the product 0x4000 * 0xB700 shifted right by 23 is 91; near the top, 0x90FF gives
    // 182, which the modulo wraps to 54. The largest product stays under 2^31, so 32 bits hold it.
    const std::uint32_t bar =
        speed >= 0x1100 && speed < 0x9100 ? (((speed - 0x1100) * 0xB700u) >> 23) % 128 : 0;
    EXPECT_EQ(scene.cockpitPanel.image().readWord(0x1BC18), bar);
    EXPECT_EQ(scene.cockpitPanel.image().readWord(0x1BC20), bar);
    EXPECT_EQ(live.readWord(0x1BC20), test::raceReadyImage().readWord(0x1BC20))
        << "the live image's panel state is not drawn";
}

TEST(LiveSession, TheStartImageStaysAsTheRaceWasEntered) {
    LiveSession session;
    session.beginLiveScene(test::raceReadyImage(), payload(), L"");
    for (int t = 0; t < 20; ++t) {
        session.advanceLiveTick(kControlUp | kControlFire, 0, 0);
    }
    const NativeRaceScene& scene = *session.scene();
    EXPECT_EQ(fnv1a64(scene.startImage.bytes()), fnv1a64(test::raceReadyImage().bytes()));
    // Backs up the check above: if the ticks had changed nothing, an unchanged start image would
    // prove nothing.
    EXPECT_NE(fnv1a64(scene.state.image.bytes()), fnv1a64(scene.startImage.bytes()));

    // The sound is built from the start image, whatever the ticks did.
    const AudioSampleCapture capture = session.audioSampleImage();
    const ChipRamImage& start = test::raceReadyImage();
    EXPECT_TRUE(std::equal(capture.sampleMemory.begin(), capture.sampleMemory.end(),
                           start.bytes().begin(), start.bytes().end()));
    EXPECT_EQ(capture.soundEffects, readSoundEffectTable(start));
    // Starting a sound effect clears channel 1's counter and the mask word in the live image, so
    // these two could differ if they were read from there.
    EXPECT_EQ(capture.soundWords[1], start.readWord(0xF354));
    EXPECT_EQ(capture.soundWords[4], start.readWord(0xF3EE));
    EXPECT_EQ(capture.accumulatedValue, static_cast<std::int16_t>(start.readWord(0x1BC34)));
    EXPECT_EQ(capture.pendingPeriod, start.readWord(0xF472));
    EXPECT_EQ(capture.engineStep, static_cast<std::int16_t>(start.readWord(0x1BBF4)));
    EXPECT_EQ(capture.initialTickEvent, audioTickEventFrom(start, {}, 0, 0));
    EXPECT_EQ(capture.initialTickEvent.speedWord,
              static_cast<std::int16_t>(start.readWord(0x1BD30)));
    EXPECT_EQ(capture.initialTickEvent.periodBitsByte, start.readByte(0x5B646));
}

}  // namespace
}  // namespace tvn
