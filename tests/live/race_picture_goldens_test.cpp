#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/fnv1a64.h"
#include "fixtures/png_golden.h"
#include "live/live_session.h"
#include "race/support/race_ready_image.h"
#include "race/support/scripted_races.h"
#include "race/support/three_lap_drive.h"
#include "render/layers/palette_pair.h"

// The finished race picture of the scripted three-lap race, compared with reviewed PNG goldens
// (TVN_UPDATE_GOLDENS=1 rewrites them; look at each before committing it). What each golden
// shows is said where it is compared.
namespace tvn {
namespace {

std::string viewName(PresentationView view) {
    return std::string(presentationViewEntry(view).toolName);
}

std::string compareWithGolden(const std::string& name, const PresentationCanvas& canvas,
                              std::int32_t width) {
    return fixtures::compareWithPngGolden(std::string(TVN_LIVE_GOLDEN_DIR) + "/" + name + ".png",
                                          canvas, static_cast<std::uint32_t>(width), 200);
}

// The scripted drive of the flat track, tick by tick, in one session. With the opponent, the
// opponent is held once it reaches the corner of segment 11, so that its car stands at one known
// place for the pictures.
class ScriptedRace {
public:
    explicit ScriptedRace(bool withOpponent, std::array<std::uint16_t, 2> streamOrigin = {})
        : controls_(test::threeLapDriveControls()), withOpponent_(withOpponent) {
        session.beginLiveScene(test::startedRaceWithCockpit(withOpponent, streamOrigin),
                               test::syntheticGamePayload(), L"");
    }

    // Runs ticks until `ticks` have run; false when the race ended first.
    bool runTo(std::size_t ticks) {
        while (ran_ < ticks) {
            if (ran_ >= controls_.size() || !step()) {
                return false;
            }
        }
        return true;
    }
    // Runs to the end of the race; false when the script ends first.
    bool runToFinish() {
        while (!session.isRaceOver()) {
            if (ran_ >= controls_.size()) {
                return false;
            }
            step();
        }
        return true;
    }

    LiveSession session;

private:
    bool step() {
        const bool ran = session.advanceLiveTick(controls_[ran_++], 0, 0);
        if (withOpponent_) {
            test::keepOpponentHeld(session.scene()->state.image);
        }
        return ran;
    }

    std::vector<std::uint32_t> controls_;
    bool withOpponent_;
    std::size_t ran_ = 0;
};

// The newest frame in every view, as the host asks for it at the end of a tick.
void expectAllViews(LiveSession& session, const std::string& scene) {
    for (const PresentationViewEntry& entry : kPresentationViews) {
        const PresentationView view = entry.view;
        const PresentationCanvas& canvas = session.renderLiveFrame(1.0, true, view);
        EXPECT_EQ(compareWithGolden(scene + "_" + viewName(view), canvas, session.canvasWidth()),
                  "");
    }
}

// start_chain_*: tick 6, the car still on the grid of segment 9: the start chain hangs in two
// strands across the 3D window, the yellow and brown side walls of the corner run off to the
// left, the cockpit shows six damage holes, no lap yet and an empty speed bar.
// straight_*: tick 111, on the straight of segment 10: the dark road narrows to the horizon
// between green edge lines, three mountains stand behind it; the wide views add the road's
// continuation, more mountains and the translucent frame at the sides. Their first far piece
// runs from beyond the corner to a point behind the observer and is drawn up to depth 1 only:
// its grey road low on the left (widescreen and ultrawide) and a strip of its brown wall beside
// the yellow one on the right (ultrawide); the horizon above them is plain ground.
// curve_*: tick 143, turning right through the corner of segment 11: the road edge sweeps
// from low left to the right and the mountains have moved across the sky. The first far piece
// reaches behind the observer again: the ultrawide view shows its road up to depth 1 as a thin
// dark line at the horizon on the far right.
TEST(RacePictureGoldens, AStartChainAStraightAndACurveInTheFourViews) {
    ScriptedRace race(false);
    ASSERT_TRUE(race.runTo(6));
    expectAllViews(race.session, "start_chain");
    ASSERT_TRUE(race.runTo(111));
    expectAllViews(race.session, "straight");
    ASSERT_TRUE(race.runTo(143));
    expectAllViews(race.session, "curve");

    // curve_blend_half: half way between ticks 142 and 143 in the corner: the road and the
    // mountains stand between the two frames' pictures, and the wheel sprites show their middle
    // field, both lit.
    const PresentationCanvas older = race.session.renderStoredFrame(0);
    const PresentationCanvas newer = race.session.renderStoredFrame(1);
    const PresentationCanvas& half =
        race.session.renderLiveFrame(0.5, true, PresentationView::Original);
    EXPECT_NE(half, older);
    EXPECT_NE(half, newer);
    EXPECT_EQ(compareWithGolden("curve_blend_half", half, 320), "");
}

// opponent_ahead_*: tick 127 of the race with the computer opponent, held on the corner of
// segment 11 and being caught up: its car, yellow roof, brown body and black wheels, stands on
// the road ahead in the middle of the picture, whole in every view (see the depth probes below).
TEST(RacePictureGoldens, TheOpponentAheadInTheFourViews) {
    ScriptedRace race(true);
    ASSERT_TRUE(race.runTo(127));
    ASSERT_NE(race.session.presentationFrames().back().drawList.opponentDrawn, 0);
    expectAllViews(race.session, "opponent_ahead");
}

// The ghost `ahead` units straight ahead of the camera on the straight of tick 111 (the car
// heads along -x), standing on the road or sunk `sink` units into it.
runtime::GhostPose ghostAt(const LiveSession& session, double ahead, double sink) {
    const PresentationPose& pose = session.presentationFrames().back().pose;
    const auto unit = [](std::uint32_t word) { return static_cast<std::int32_t>(word) / 65536.0; };
    return runtime::GhostPose{unit(pose.cameraX) - ahead,
                              unit(pose.cameraY) - sink,
                              unit(pose.cameraZ),
                              0,
                              pose.yaw,
                              0,
                              0.0};
}

runtime::GhostPose ghostAhead(const LiveSession& session, double sink) {
    return ghostAt(session, 30.0, sink);
}

const GhostFadeSettings kRaceGhost{0.36, 10.0, 24.0};

// ghost_in_front_of_near_road: the translucent pale blue box with its four dark wheels over the
// road ahead, the road showing through it.
// ghost_behind_near_road: the same ghost sunk into the road: its body shows down to the road
// surface, its wheels and lower body are hidden by the near road in front of them.
TEST(RacePictureGoldens, TheGhostInFrontOfAndBehindNearRoad) {
    ScriptedRace race(false);
    ASSERT_TRUE(race.runTo(111));
    PresentationViewRequest original;
    const PresentationCanvas& front =
        race.session.renderView(1.0, original, ghostAhead(race.session, 0.0), kRaceGhost);
    EXPECT_EQ(compareWithGolden("ghost_in_front_of_near_road", front, 320), "");
    const PresentationCanvas& behind =
        race.session.renderView(1.0, original, ghostAhead(race.session, 2.0), kRaceGhost);
    EXPECT_EQ(compareWithGolden("ghost_behind_near_road", behind, 320), "");
}

// ghost_around_the_camera: the ghost 2 units ahead and turned an eighth of a turn, shown at
// full strength from half a unit on, the camera inside it: only what lies in front of the eye
// plane is drawn, each face cut where it crosses it.
TEST(RacePictureGoldens, TheGhostAroundTheCameraIsCutAtTheEyePlane) {
    ScriptedRace race(false);
    ASSERT_TRUE(race.runTo(111));
    runtime::GhostPose ghost = ghostAt(race.session, 2.0, 0.0);
    ghost.yaw = static_cast<std::uint16_t>(ghost.yaw + 0x2000);
    const PresentationCanvas& around = race.session.renderView(
        1.0, PresentationViewRequest{}, ghost, GhostFadeSettings{0.36, 0.0, 0.5});
    EXPECT_EQ(compareWithGolden("ghost_around_the_camera", around, 320), "");
}

// Pixel probes of the sunk ghost, each well inside or outside the parts the road hides: a ghost
// pixel shows (the picture differs from the one without the ghost) exactly where no near road
// lies in front of it. The cut is the road surface at row 99 of the canvas in both views (the
// ultrawide one is the original shifted right by 272 columns).
TEST(RaceDepthProbes, TheGhostIsHiddenExactlyWhereNearRoadIsInFront) {
    ScriptedRace race(false);
    ASSERT_TRUE(race.runTo(111));
    struct Probe {
        const char* name;
        std::int32_t x;  // in the original view's canvas
        std::int32_t y;
        bool shown;
    };
    const Probe probes[] = {
        {"body above the road", 158, 85, true},
        {"body at the axles, above the road", 158, 93, true},
        {"left wheel above the road", 135, 97, true},
        {"just under the road surface", 158, 101, false},
        {"left wheel under the road", 134, 107, false},
        {"right wheel under the road", 182, 107, false},
        {"between the wheels: no ghost there", 158, 107, false},
        {"beside the ghost", 110, 85, false},
    };
    for (const PresentationView view : {PresentationView::Original, PresentationView::Ultrawide}) {
        PresentationViewRequest request;
        request.view = view;
        const PresentationCanvas plain = race.session.renderView(1.0, request);
        const PresentationCanvas sunk =
            race.session.renderView(1.0, request, ghostAhead(race.session, 2.0), kRaceGhost);
        const std::int32_t width = race.session.canvasWidth();
        const std::int32_t shift = (width - 320) / 2;
        for (const Probe& p : probes) {
            const auto at = static_cast<std::size_t>(p.y * width + p.x + shift);
            EXPECT_EQ(sunk[at] != plain[at], p.shown) << viewName(view) << ": " << p.name;
        }
    }
}

// A far track built from stream origin words of 0x3116 and 0xB2F2 instead of a new game's 0:
// its points lie off the road, so that one of its far pieces reaches behind the observer.
constexpr std::array<std::uint16_t, 2> kOffsetStreamOrigin = {0x3116, 0xB2F2};

// The ghost standing on the road 30 units ahead, near the horizon, in the wide views, over the
// offset far track. The first far piece of their far track joins the near track's last point,
// beyond the corner ahead and to the right, to a point of the next segment far to the left and
// behind the observer. Queued as it stands, it ran as a brown wall band across the whole picture
// at rows 81..83; cut where it meets depth 1, a camera sees of it only its road surface low on
// the left and the strip of its side B wall that runs down from the near point towards the cut
// below the picture: in the ultrawide canvas columns 724..735 at row 100, beside the near track's
// yellow wall. At the band's rows there is ground, and the ghost shows over it as it does over
// the sky above it and the near road below it, and as it does in the original view.
TEST(RaceDepthProbes, AFarPieceReachingBehindTheObserverLeavesTheGhostInSight) {
    ScriptedRace race(false, kOffsetStreamOrigin);
    ASSERT_TRUE(race.runTo(111));
    struct Probe {
        const char* name;
        std::int32_t view;
        std::int32_t x;  // in the view's canvas
        std::int32_t y;
    };
    const Probe ghostProbes[] = {
        {"ultrawide: body over the sky", 3, 430, 72},
        {"ultrawide: body over the ground at the band's rows", 3, 430, 82},
        {"ultrawide: body over the ground at the band's rows, left", 3, 420, 82},
        {"ultrawide: lower body over the near road", 3, 430, 87},
        {"widescreen: body over the ground at the band's rows", 2, 214, 82},
        {"widescreen: body over the ground at the band's rows, left", 2, 204, 82},
        {"original: the same rows of the body", 0, 158, 66 + 16},
        {"original: the same rows of the body, left", 0, 148, 66 + 16},
    };
    const runtime::GhostPose ghost = ghostAhead(race.session, 0.0);
    for (const Probe& p : ghostProbes) {
        PresentationViewRequest request;
        request.view = presentationViewOfNumber(p.view);
        const PresentationCanvas plain = race.session.renderView(1.0, request);
        const PresentationCanvas with = race.session.renderView(1.0, request, ghost, kRaceGhost);
        const auto at = static_cast<std::size_t>(p.y * race.session.canvasWidth() + p.x);
        EXPECT_NE(with[at], plain[at]) << p.name;
    }

    // The 3D picture alone, without the ghost: ground where the band ran, the piece's road and
    // wall where a camera sees them.
    const PaletteColours& palette = race.session.presentationPalette();
    const std::uint32_t ground = palette[13];
    const std::uint32_t road = palette[2];
    const std::uint32_t wall = palette[10];
    struct Colour {
        const char* name;
        std::int32_t view;
        std::int32_t x;
        std::int32_t y;
        std::uint32_t colour;
    };
    const Colour colours[] = {
        {"ultrawide: the band's rows, far left", 3, 100, 81, ground},
        {"ultrawide: the band's rows, left", 3, 250, 82, ground},
        {"ultrawide: the band's rows, under the ghost", 3, 430, 82, ground},
        {"ultrawide: the band's rows, right", 3, 600, 81, ground},
        {"widescreen: the band's rows, far left", 2, 30, 84, ground},
        {"widescreen: the band's rows, left", 2, 150, 83, ground},
        {"ultrawide: the piece's road, low on the left", 3, 100, 96, road},
        {"widescreen: the piece's road, low on the left", 2, 30, 94, road},
        {"ultrawide: the piece's side B wall in sight", 3, 730, 100, wall},
    };
    for (const PresentationView view :
         {PresentationView::Widescreen, PresentationView::Ultrawide}) {
        PresentationViewRequest request;
        request.view = view;
        request.cockpit = 0;
        const PresentationCanvas picture = race.session.renderView(1.0, request);
        for (const Colour& c : colours) {
            if (presentationViewOfNumber(c.view) == view) {
                const auto at = static_cast<std::size_t>(c.y * race.session.canvasWidth() + c.x);
                EXPECT_EQ(picture[at], c.colour) << c.name;
            }
        }
    }
}

// ghost_ahead_widescreen, ghost_ahead_ultrawide: the straight of tick 111 with the ghost on the
// road 30 units ahead: the translucent pale blue box with its four dark wheels in the middle of
// the picture, over the sky, the ground at the horizon and the road, the wide frame translucent
// at the sides and the far piece's road low on the left as in straight_*.
TEST(RacePictureGoldens, TheGhostAheadInTheWideViews) {
    ScriptedRace race(false);
    ASSERT_TRUE(race.runTo(111));
    for (const PresentationView view :
         {PresentationView::Widescreen, PresentationView::Ultrawide}) {
        PresentationViewRequest request;
        request.view = view;
        const PresentationCanvas& canvas =
            race.session.renderView(1.0, request, ghostAhead(race.session, 0.0), kRaceGhost);
        EXPECT_EQ(compareWithGolden(std::string("ghost_ahead_") + viewName(view), canvas,
                                    race.session.canvasWidth()),
                  "");
    }
}

// The opponent of tick 127, held on the corner of segment 11 with the player near the end of
// the straight behind it: its car stands on the road ahead, beyond the nearest road piece, in the
// middle of the 3D window. Down column 180 of the window lie its yellow roof (rows 55 to 61), its
// body (62 to 71), its underside, then the road from row 82; down column 195 a wheel (rows 68 to
// 81). The wider views draw the road's far edges straight where the original bends them;
// none may cut into the car, so that every view shows it as the original does.
TEST(RaceDepthProbes, TheOpponentBeyondTheNearestRoadPieceShowsWholeInEveryView) {
    ScriptedRace race(true);
    ASSERT_TRUE(race.runTo(127));
    const PaletteColours& palette = race.session.presentationPalette();
    struct Probe {
        const char* name;
        std::int32_t x;  // in the original 3D window
        std::int32_t y;
        std::uint32_t colour;
    };
    const Probe probes[] = {
        {"the car's roof", 180, 58, palette[15]},
        {"the car's body", 180, 66, palette[10]},
        {"the car's wheel", 195, 74, palette[0]},
        {"the road below the car", 180, 85, palette[2]},
    };
    for (const PresentationViewEntry& entry : kPresentationViews) {
        const PresentationView view = entry.view;
        const PresentationCanvas& canvas = race.session.renderLiveFrame(1.0, true, view);
        // The 3D window sits at (32, 16) of the original view; the wider views widen it by
        // their padding each side and add 16 rows on top.
        const std::int32_t left =
            view == PresentationView::Original ? 32 : (race.session.canvasWidth() - 256) / 2;
        for (const Probe& p : probes) {
            const auto at =
                static_cast<std::size_t>((p.y + 16) * race.session.canvasWidth() + left + p.x);
            EXPECT_EQ(canvas[at], p.colour) << viewName(view) << ": " << p.name;
        }
    }
}

// The colours of a palette picture through the race's own palette: what the fades start from.
PresentationCanvas resolved(const PaletteCanvas& values, const PaletteColours& palette,
                            std::uint32_t width) {
    PresentationCanvas colours(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        colours[i] = resolvePalettePair(palette, values[i], static_cast<std::uint32_t>(i % width),
                                        static_cast<std::uint32_t>(i / width), width);
    }
    return colours;
}

std::vector<char> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t canvasHash(const PresentationCanvas& canvas) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(canvas.size() * 3);
    for (const std::uint32_t pixel : canvas) {
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
        bytes.push_back(static_cast<std::uint8_t>(pixel));
    }
    return fnv1a64(bytes);
}

// The colours of tick 600's ultrawide picture half way to tick 601, the same in every build.
constexpr std::uint64_t kUltrawideTick600Hash = 0x402C712D80A746A4;

// Two runs of the race draw the same pictures, byte for byte as PNG files, and the picture has
// the frozen hash in every build. finished_race_palette: the widescreen palette picture of
// the finished race through the race's palette: the car at rest on the grass among dust, the
// brown wall with its posts on the right, the panel with its lap read-out and the race's times;
// the frame translucent over the upper rows and opaque below, and no wheel sprites.
TEST(RacePictureGoldens, TheWholeRaceDrawsTheSamePicturesEveryTime) {
    ScriptedRace first(false);
    ScriptedRace second(false);
    ASSERT_TRUE(first.runTo(600));
    ASSERT_TRUE(second.runTo(600));
    const PresentationCanvas a =
        first.session.renderLiveFrame(0.5, true, PresentationView::Ultrawide);
    const PresentationCanvas b =
        second.session.renderLiveFrame(0.5, true, PresentationView::Ultrawide);
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path pngA = folder / "tvn_race_picture_a.png";
    const std::filesystem::path pngB = folder / "tvn_race_picture_b.png";
    ASSERT_EQ(fixtures::writePng(pngA.string(), a, 864, 200), "");
    ASSERT_EQ(fixtures::writePng(pngB.string(), b, 864, 200), "");
    EXPECT_EQ(fileBytes(pngA), fileBytes(pngB));
    std::filesystem::remove(pngA);
    std::filesystem::remove(pngB);
    EXPECT_EQ(canvasHash(a), kUltrawideTick600Hash);

    ASSERT_TRUE(first.runToFinish());
    const PaletteCanvas values =
        first.session.renderPaletteCanvas(false, PresentationView::Widescreen);
    bool pairs = false;
    for (const std::uint16_t v : values) {
        ASSERT_TRUE(v < 16 || (v >= 256 && v < 768)) << v;
        pairs = pairs || v >= 256;
    }
    EXPECT_TRUE(pairs) << "the widescreen frame blends as pairs";
    EXPECT_EQ(compareWithGolden("finished_race_palette",
                                resolved(values, first.session.presentationPalette(), 432), 432),
              "");
}

}  // namespace
}  // namespace tvn
