/*
 * Starts races on a prepared Chip RAM image and checks what the start refuses, what it writes and
 * in which order it calls its services. The services made by fakeServices record into one
 * StartLog, and the values they plant in the image show which step ran before which. Every test
 * begins with the valid image from startImage, and the cases change a few bytes of it. The last
 * test takes the default services instead and reads the drawn pixels and panel rows back.
 */
#include "session/native_race_start.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/framebuffer_pixels.h"
#include "fixtures/synthetic_cockpit.h"
#include "fixtures/thrown_message.h"
#include "live/live_session.h"
#include "race/support/race_ready_image.h"
#include "render/cockpit/cockpit_panel_image.h"

namespace tvn {
namespace {

using state::replay::ReplayPresentationStage;
using Stages = std::vector<ReplayPresentationStage>;

constexpr std::uint32_t kPanelMark = 0x7F000;  // written only by the fake panel's restore
// Must equal the spawn byte that raceReadyImage leaves at 0x1CA1B; the first test checks this, so
// a changed fixture is named there directly.
constexpr std::uint8_t kSpawn = 17;

// What the fakes saw, in call order.
struct StartLog {
    std::vector<std::string> calls;
    // The count as it stood when the drawing ran: 7 is the value from startImage, 3 the one
    // written by the fake loadLocalDriverHoles, so the number tells which of the two reached the
    // drawing.
    std::uint8_t holesAtDrawing = 0;
    std::uint8_t opponentSegmentAtPanel = 0;
    Stages stages;
    std::vector<std::uint8_t> arctangentByteSeen;  // b 0x1D25C at every stage
};

class FakePanel : public StartCockpitPanel {
public:
    explicit FakePanel(StartLog& log) : log_(log) {}
    void applyReplayStage(ReplayPresentationStage stage, const ChipRamImage& live,
                          const RaceTimingEffects&) override {
        log_.stages.push_back(stage);
        // Read during the call, because the finished image could not show that an earlier stage
        // saw another value.
        log_.arctangentByteSeen.push_back(live.readByte(0x1D25C));
    }
    void restorePanelToImage(ChipRamImage& image) const override {
        log_.calls.push_back("restore");
        // startImage clears this address, so 0x5A in the finished image proves that the restore
        // wrote into the image the caller keeps.
        image.writeByte(kPanelMark, 0x5A);
    }

private:
    StartLog& log_;
};

// The lambdas and the panels they hand out hold the log by reference, so the log must outlive both
// the services and the panels.
NativeRaceStartServices fakeServices(StartLog& log) {
    NativeRaceStartServices services;
    services.loadLocalDriverHoles = [&log](ChipRamImage& image) {
        log.calls.push_back("holes");
        image.writeByte(0x1C9CF, 3);
    };
    services.drawDamageHoles = [&log](ChipRamImage& image) {
        log.calls.push_back("draw");
        log.holesAtDrawing = image.readByte(0x1C9CF);
    };
    services.resetCockpitPanel = [&log](const ChipRamImage& image) {
        log.calls.push_back("panel");
        log.opponentSegmentAtPanel = image.readByte(0x1BB1D);
        return std::make_unique<FakePanel>(log);
    };
    return services;
}

// Track 0 loaded, spawn segment 17, a local single-player race in the Normal league.
ChipRamImage startImage() {
    ChipRamImage image = test::raceReadyImage();
    image.writeByte(0x5EB76, 0);
    image.writeByte(0x1C9CF, 7);
    image.writeByte(0x1CA29, 5);  // the opponent's driver
    image.writeByte(kPanelMark, 0);
    return image;
}

std::string failureOf(ChipRamImage& image, const NativeRaceStartServices& services) {
    // Runs the start once more, on the image as the caller left it. A start that throws nothing
    // gives an empty message, reported as "no failure" so that a failed comparison is readable.
    const std::string message =
        fixtures::thrownMessage<std::exception>([&] { startNativeRace(image, services); });
    return message.empty() ? "no failure" : message;
}

TEST(NativeRaceStart, TheTrackIsLoadedWithItsSpawnSegment) {
    const ChipRamImage image = startImage();
    EXPECT_EQ(image.readByte(0x1CA1A), 20);
    EXPECT_EQ(image.readByte(0x1CA1B), kSpawn);
}

TEST(NativeRaceStart, RefusesWhatIsNotALocalRaceOnALoadedTrackBeforeAnythingChanges) {
    struct Case {
        const char* name;
        std::uint32_t address;
        std::uint8_t value;
        std::uint8_t spawn;
        const char* message;
    };
    // The count itself is already refused as a spawn segment: 5 of 5 fails just as 21 of 20 does,
    // and a zero count fails even with spawn 0. The link mode row keeps kSpawn, so the link byte
    // is its only departure from a valid image.
    const Case cases[] = {
        {"link mode", 0x57C3C, 1, kSpawn, "Native startup requires a local race"},
        {"no segments", 0x1CA1A, 0, 0, "Native startup requires a loaded track and spawn segment"},
        {"spawn at the count", 0x1CA1A, 5, 5,
         "Native startup requires a loaded track and spawn segment"},
        {"spawn past the count", 0x1CA1A, 20, 21,
         "Native startup requires a loaded track and spawn segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLog log;
        ChipRamImage image = startImage();
        image.writeByte(c.address, c.value);
        image.writeByte(0x1CA1B, c.spawn);
        const ChipRamImage before = image;
        EXPECT_THROW(startNativeRace(image, fakeServices(log)), std::invalid_argument);
        EXPECT_EQ(failureOf(image, fakeServices(log)), c.message);
        EXPECT_EQ(image, before);
        EXPECT_TRUE(log.calls.empty());
    }
}

TEST(NativeRaceStart, AMissingServiceIsAProgrammingErrorFoundBeforeAnythingChanges) {
    struct Case {
        const char* name;
        std::uint8_t localDrivers;
        void (*remove)(NativeRaceStartServices&);
        const char* message;
    };
    // The last row sets one local driver, because without one a missing loader is accepted, as the
    // end of this test shows.
    const Case cases[] = {
        {"damage holes", 0, [](NativeRaceStartServices& s) { s.drawDamageHoles = nullptr; },
         "Native startup requires the damage holes drawing"},
        {"cockpit panel", 0, [](NativeRaceStartServices& s) { s.resetCockpitPanel = nullptr; },
         "Native startup requires the cockpit panel"},
        {"local holes", 1, [](NativeRaceStartServices& s) { s.loadLocalDriverHoles = nullptr; },
         "Native startup requires the local driver's holes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLog log;
        NativeRaceStartServices services = fakeServices(log);
        c.remove(services);
        ChipRamImage image = startImage();
        image.writeByte(0x5EB76, c.localDrivers);
        const ChipRamImage before = image;
        // std::invalid_argument derives from std::logic_error and would pass here too; the exact
        // message in the next check is what tells a missing service from a refused image.
        EXPECT_THROW(startNativeRace(image, services), std::logic_error);
        EXPECT_EQ(failureOf(image, services), c.message);
        EXPECT_EQ(image, before);
    }
    // Without local players the local holes are not needed.
    StartLog log;
    NativeRaceStartServices services = fakeServices(log);
    services.loadLocalDriverHoles = nullptr;
    ChipRamImage image = startImage();
    EXPECT_NO_THROW(startNativeRace(image, services));
}

TEST(NativeRaceStart, PlacesBothCarsOnTheSpawnSegmentThroughOneRestart) {
    StartLog log;
    ChipRamImage image = startImage();
    // Non-zero values first, so that the 0 and 0x80 expected below must have been written by the
    // start. If 0x11 were not cleared before bit 7 is set, the result would be 0x91.
    image.writeByte(0x5D724, 0x11);
    image.writeByte(0x57C63, 0x22);
    startNativeRace(image, fakeServices(log));

    // Byte 0x5EB76 is 0 here, so the local loader is not called and the drawing sees the 7 from
    // startImage.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"draw", "panel", "restore"}));
    EXPECT_EQ(log.holesAtDrawing, 7);
    EXPECT_EQ(log.opponentSegmentAtPanel, kSpawn) << "the opponent is placed before the panel";
    // The restart's own stages, each redrawing the panel.
    EXPECT_EQ(log.stages,
              (Stages{ReplayPresentationStage::wheelBounce, ReplayPresentationStage::raceTiming,
                      ReplayPresentationStage::frameBoundary, ReplayPresentationStage::wheelBounce,
                      ReplayPresentationStage::raceTiming, ReplayPresentationStage::bridge,
                      ReplayPresentationStage::frameBoundary}));

    EXPECT_EQ(image.readByte(0x1BB1C), kSpawn) << "the car";
    EXPECT_EQ(image.readByte(0x1BB1D), kSpawn) << "the opponent";
    EXPECT_EQ(image.readByte(0x1BBED), 76);
    EXPECT_EQ(image.readByte(0x57C63), 0);
    EXPECT_EQ(image.readByte(0x5D724), 0x80) << "cleared, then set by the restart";
    EXPECT_EQ(image.readByte(0x616D8), 0) << "the restart leaves no hold";
    EXPECT_EQ(image.readWord(0x69EDE), 0x8020);
    EXPECT_EQ(image.readByte(0x1BBDD), 186) << "the participants were prepared";
    EXPECT_EQ(image.readByte(kPanelMark), 0x5A) << "the panel is restored into the result";
}

TEST(NativeRaceStart, TheLeagueChoosesTheTrackSideColours) {
    struct Case {
        std::uint8_t league;
        std::uint8_t sidewall;
        std::uint8_t road;
    };
    for (const Case& c : {Case{0, 9, 10}, Case{11, 0, 8}}) {
        SCOPED_TRACE("league " + std::to_string(c.league));
        StartLog log;
        // A fresh image for each league, since one already started could hide a missing write
        // behind the colours of the run before.
        ChipRamImage image = startImage();
        image.writeByte(0x1C9D0, c.league);
        startNativeRace(image, fakeServices(log));
        EXPECT_EQ(image.readByte(0x691B3), c.sidewall);
        EXPECT_EQ(image.readByte(0x691B2), c.road);
    }
}

TEST(NativeRaceStart, LocalPlayersBringTheirHolesBeforeTheCellsAreDrawn) {
    StartLog log;
    ChipRamImage image = startImage();
    image.writeByte(0x5EB76, 1);
    startNativeRace(image, fakeServices(log));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"holes", "draw", "panel", "restore"}));
    EXPECT_EQ(log.holesAtDrawing, 3);
}

// Entry 779 starts 1558 bytes, or 0x616, into the table, and 0x1CC46 + 0x616 is 0x1D25C. Words are
// big-endian, so this is the high byte, which the shift by 8 at the end takes out.
TEST(NativeRaceStart, TheByteWrittenInsideTheArctangentTableIsWhatTheRaceReads) {
    // b 0x1D25C lies in the high byte of arctangent entry 779 (table at 0x1CC46); the start
    // writes it as the original does, and the restart and the race read the table with it.
    StartLog log;
    ChipRamImage image = startImage();
    // If the start wrote its value only after the first stage, this 0x33 would appear in the log.
    image.writeByte(0x1D25C, 0x33);
    startNativeRace(image, fakeServices(log));
    // With no stage logged, the loop below would pass without checking anything.
    ASSERT_FALSE(log.arctangentByteSeen.empty());
    for (const std::uint8_t seen : log.arctangentByteSeen) {
        EXPECT_EQ(seen, 9);
    }
    const NativeRaceState race(image);
    EXPECT_EQ(race.trackProgress.arctangent[779] >> 8, 9);
}

TEST(NativeRaceStart, TheStartedImageBeginsARaceThatTicks) {
    StartLog log;
    ChipRamImage image = startImage();
    startNativeRace(image, fakeServices(log));
    LiveSession session;
    session.beginLiveScene(image, test::syntheticGamePayload(), L"");
    for (int t = 0; t < 10; ++t) {
        ASSERT_TRUE(session.advanceLiveTick(1, 0, 0)) << "tick " << t;
    }
    EXPECT_EQ(session.tickCount(), 10u);
}

}  // namespace
}  // namespace tvn

namespace tvn {
namespace {

TEST(NativeRaceStart, TheOriginalServicesDrawTheHolesAndThePanelIntoThePreparedImage) {
    ChipRamImage image = startImage();  // seven holes left
    startNativeRace(image, NativeRaceStartServices{});
    // Both buffers: cell 0 (x 48, a hole left: the fixture's pip of colour 3 at x 51..68) and
    // cell 9 (x 256 from byte 32, used up: colour 2 at x 267..284), rows 2..5.
    const std::uint32_t a = image.readLong(0x6A584);
    for (const std::uint32_t buffer : {a, a + 32000}) {
        // Row 3 lies within the pips' rows 2..5. Of the sampled columns, 60 falls in 51..68, 50 is
        // just left of that pip, and 275 falls in 267..284.
        EXPECT_EQ(fixtures::framebufferPixel(image, buffer, 60, 3), 3);
        EXPECT_EQ(fixtures::framebufferPixel(image, buffer, 50, 3), 9) << "the pip's rim";
        EXPECT_EQ(fixtures::framebufferPixel(image, buffer, 275, 3), 2);
    }
    // The panel as the reset drew it and the restart redrew it: the labels on line 178, both
    // lamps dark, the speed bar emptied from the 127 the participants left.
    const PanelRows rows = CockpitPanelImage(image, false).capturePanelRows(0);
    const auto cell = [&rows](std::uint8_t code, std::uint32_t x) {
        const auto& glyph = fixtures::synthetic::fontGlyph(code);
        for (std::uint32_t i = 0; i < 7; ++i) {
            for (std::uint32_t j = 0; j < 7; ++j) {
                const std::uint8_t expected = ((glyph[i] >> (7 - j)) & 1) != 0 ? 0 : 14;
                if (rows[(10 + i) * 320 + x + j] != expected) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(cell('L', 37));
    EXPECT_TRUE(cell('B', 60));
    EXPECT_EQ(image.readByte(0x1BBDE), 11);
    EXPECT_EQ(image.readByte(0x1BB8C), 11);
    EXPECT_EQ(image.readWord(0x1BC20), 0);
    EXPECT_EQ(image.readWord(0x5982E + 2), 0xFFFF) << "the panel's text colours";
}

}  // namespace
}  // namespace tvn
