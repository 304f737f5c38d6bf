/*
 * Checks the table of presentation views, the camera displacement applied to a captured pose, and
 * the blending of two opponent records. The view tests go from number, width, canvas size or tool
 * name to a view and on to its layout, and expect unknown values to be refused or to find nothing.
 * The displacement tests start from capturedPose, whose observer differs on purpose from a freshly
 * built one, so that a kept observer can be told from a rebuilt one. The blend tests build records
 * with opponentIn and compare words halfway between them.
 */
#include "render/presentation/presentation_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/synthetic_trig_tables.h"
#include "fixtures/thrown_message.h"
#include "race/track/observer_transform_builder.h"
#include "render/cars/opponent_view_blend.h"

namespace tvn {
namespace {

using fixtures::invalidArgumentOf;

// The numbers are the ones the settings file stores and the session keeps.
TEST(PresentationViewLayout, EachViewsNumberCanvasAndNearTrackReach) {
    struct Case {
        PresentationView view;
        std::int32_t number, width, padding, top, bottom;
        bool fullWidth, wide;
    };
    // In the full-width rows the width is 256 plus twice the padding, for example 256 + 2 * 88 =
    // 432. A change to one of these numbers needs the other changed with it, or the rowWidth check
    // below fails.
    const Case cases[] = {{PresentationView::Original, 0, 320, 0, 0, 0, false, false},
                          {PresentationView::Extended, 1, 320, 32, 16, 0, true, false},
                          {PresentationView::Widescreen, 2, 432, 88, 16, 56, true, true},
                          {PresentationView::Ultrawide, 3, 864, 304, 16, 56, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(presentationViewNumber(c.view), std::uint32_t(c.number));
        EXPECT_EQ(presentationViewOfNumber(c.number), c.view) << c.number;
        const PresentationViewLayout layout = presentationViewLayout(c.view);
        EXPECT_EQ(layout.canvasWidth, c.width) << c.number;
        EXPECT_EQ(layout.viewport.padding, c.padding) << c.number;
        EXPECT_EQ(layout.topExtension, c.top) << c.number;
        EXPECT_EQ(layout.viewport.extraHeight, c.bottom) << c.number;
        EXPECT_EQ(layout.viewport.fullWidth, c.fullWidth) << c.number;
        EXPECT_EQ(layout.wide, c.wide) << c.number;
        EXPECT_EQ(layout.viewport.rowWidth(), c.width) << "the 3D area's canvas is the picture";
    }
    // A number no view has is refused, never read as the nearest or the last view; so is a
    // view cast from one.
    const std::int64_t count = kPresentationViewCount;
    // 1 << 32 becomes 0 if it is cut to 32 bits and would then pass as the Original view, so the
    // range has to be checked on the full 64-bit number.
    for (const std::int64_t number : {std::int64_t{-1}, count, count + 1, std::int64_t{1} << 32}) {
        EXPECT_EQ(invalidArgumentOf([&] { presentationViewOfNumber(number); }),
                  "Invalid presentation view")
            << number;
    }
    const auto unknown = static_cast<PresentationView>(kPresentationViewCount);
    EXPECT_EQ(invalidArgumentOf([&] { presentationViewLayout(unknown); }),
              "Invalid presentation view");
}

TEST(PresentationViewTable, FindsAViewOnlyByAWidthOrNameItHas) {
    // Original and Extended are both 320 wide, so a width alone cannot find Extended; the order of
    // the table decides.
    EXPECT_EQ(viewOfCanvasWidth(320), PresentationView::Original) << "the first of the 320s";
    EXPECT_EQ(viewOfCanvasWidth(432), PresentationView::Widescreen);
    EXPECT_EQ(viewOfCanvasWidth(864), PresentationView::Ultrawide);
    // The argument is a pixel count, width times 200 rows, and only the wide views are searched.
    EXPECT_EQ(wideViewOfCanvas(432 * 200), PresentationView::Widescreen);
    EXPECT_EQ(wideViewOfCanvas(864 * 200), PresentationView::Ultrawide);
    EXPECT_EQ(viewOfToolName("extended"), PresentationView::Extended);
    EXPECT_EQ(widestPresentationView(), PresentationView::Ultrawide);
    // A width or size no view has is refused, never taken for the nearest or the last view.
    for (const std::int32_t width : {0, 319, 433, 640, 865}) {
        EXPECT_EQ(viewOfCanvasWidth(width), std::nullopt) << width;
        EXPECT_EQ(wideViewOfCanvas(std::size_t(width) * 200), std::nullopt) << width;
    }
    EXPECT_EQ(wideViewOfCanvas(320 * 200), std::nullopt) << "a narrow canvas has no frame";
    EXPECT_EQ(wideViewOfCanvas(432 * 199), std::nullopt);
    // Names must match in case as well, and a view's number is not accepted as its name.
    EXPECT_EQ(viewOfToolName("Ultrawide"), std::nullopt);
    EXPECT_EQ(viewOfToolName("3"), std::nullopt);
    // Goes through the table itself, so a view added later is checked here without a new case.
    for (const PresentationViewEntry& entry : kPresentationViews) {
        EXPECT_EQ(entry.layout.viewport.rowWidth(), entry.layout.canvasWidth)
            << entry.toolName << ": the 3D area's canvas is the picture";
    }
}

PresentationPose capturedPose() {
    PresentationPose pose;
    pose.cameraX = (2u << 23) + 0x1234;
    pose.cameraY = 0x00100000;
    pose.cameraZ = (4u << 23) + 0x8000;
    // Close to the 16-bit limit, so that a small yaw delta wraps.
    pose.yaw = 0xFFF0;
    pose.cameraHeight = 0x300;
    pose.observer = buildObserverTransform({pose.cameraX, pose.cameraY, pose.cameraZ, pose.pitch,
                                            pose.yaw, pose.roll, pose.cameraHeight},
                                           fixtures::syntheticQuarterCosine());
    // The captured observer keeps the original's own terms.
    pose.observer.pitchOffset = 77;
    // A rebuild from this pose gives a pitchOffset of 0, so the 77 and the 5 show whether the
    // captured observer was kept.
    pose.observer.rollSine = 5;
    return pose;
}

TEST(ApplyObserverCameraDisplacement, ARequestThatMovesNothingKeepsTheCapturedObserver) {
    const PresentationPose pose = capturedPose();
    PresentationViewRequest still;
    // Choosing another view is not a camera move, so the pose must come back unchanged, observer
    // included.
    still.view = PresentationView::Ultrawide;
    EXPECT_FALSE(still.movesCamera());
    EXPECT_EQ(applyObserverCameraDisplacement(pose, still, fixtures::syntheticQuarterCosine()),
              pose);
}

TEST(ApplyObserverCameraDisplacement, MovesTheWordsAndRebuildsTheObserver) {
    const PresentationPose pose = capturedPose();
    PresentationViewRequest request;
    request.yawDelta = 0x20;         // 0xFFF0 + 0x20 wraps to 0x0010
    request.displacementX = -0.5;    // -32,768 in the camera word
    request.displacementZ = 2048.0;  // the largest allowed
    const PresentationPose moved =
        applyObserverCameraDisplacement(pose, request, fixtures::syntheticQuarterCosine());
    // One unit of displacement is 65,536 in the camera word, so -0.5 takes off 32,768. The words
    // are unsigned and wrap at 32 bits.
    EXPECT_EQ(moved.cameraX, pose.cameraX - 32'768);
    EXPECT_EQ(moved.cameraY, pose.cameraY);
    EXPECT_EQ(moved.cameraZ, pose.cameraZ + 2048u * 65'536u);
    EXPECT_EQ(moved.yaw, 0x0010);
    // The expected observer is built from the moved words, with pitch and roll still 0 and the
    // camera height still 0x300.
    EXPECT_EQ(moved.observer, buildObserverTransform({moved.cameraX, moved.cameraY, moved.cameraZ,
                                                      0, 0x0010, 0, 0x300},
                                                     fixtures::syntheticQuarterCosine()));
    EXPECT_EQ(moved.observer.pitchOffset, 0) << "rebuilt, not the captured term";

    PresentationPose high = pose;
    // 0xFFFFFFF0 + 0x10000 is 0x10000FFF0, of which the low 32 bits remain.
    high.cameraX = 0xFFFFFFF0;
    PresentationViewRequest onward;
    onward.displacementX = 1.0;
    EXPECT_EQ(
        applyObserverCameraDisplacement(high, onward, fixtures::syntheticQuarterCosine()).cameraX,
        0x0000FFF0u)
        << "32-bit wrap";
}

TEST(ApplyObserverCameraDisplacement, RefusesDisplacementsBeyondTheTrackOrNotFinite) {
    // The limit is 2048 either way, and 2048 itself is allowed. NaN is listed because comparisons
    // such as d > 2048 are false for it, so a plain range test written that way would let it
    // through.
    const double bad[] = {2048.5, -2049.0, std::numeric_limits<double>::infinity(), std::nan("")};
    for (const double d : bad) {
        PresentationViewRequest request;
        request.displacementY = d;
        // The request must count as a move even for NaN; otherwise the pose would be returned
        // unchanged before the displacement is checked.
        EXPECT_TRUE(request.movesCamera()) << d;
        EXPECT_EQ(invalidArgumentOf([&] {
                      applyObserverCameraDisplacement(capturedPose(), request,
                                                      fixtures::syntheticQuarterCosine());
                  }),
                  "Invalid observer camera displacement")
            << d;
    }
}

// Builds a record with one corner pair, given as signed offsets in the frame of the quadrant. The
// words are unsigned, so -240 is stored as 0xFF10 and has to be cast back to int16_t before it is
// compared.
OpponentViewRecord opponentIn(std::uint16_t quadrant, std::int16_t p, std::int16_t q) {
    OpponentViewRecord record;
    record.cameraSlot.quadrant = quadrant;
    record.cornerX5 = static_cast<std::uint16_t>(p);  // pair 0: words 4 and 8
    record.cornerZ5 = static_cast<std::uint16_t>(q);
    return record;
}

TEST(BlendOpponentViewRecords, WordsTakeTheShortWayAndRoundHalvesAwayFromZero) {
    OpponentViewRecord a = opponentIn(0, 0, 0);
    OpponentViewRecord b = opponentIn(0, 0, 0);
    // From 0xFFF0 to 0x0010 the short way is +32, so halfway is 0x0000. A plain mean of the
    // unsigned words would give 0x8000, on the opposite side of the circle.
    a.bodyHeight0 = 0xFFF0;  // height word 0
    b.bodyHeight0 = 0x0010;
    a.trackHeight0 = 10;  // body word 12: 10 + 1.5 rounds to 12
    b.trackHeight0 = 13;
    a.carDistance = 500;  // the distance word after the camera slot
    b.carDistance = 400;
    a.leadByte = 0x80;  // the rest is the first record's
    b.leadByte = 0;
    ObserverTransform observer;
    // A value other than the default, so that the last check can tell the given observer from the
    // camera slots of the two records.
    observer.eyeHeight = 99;
    const OpponentViewRecord blended = blendOpponentViewRecords(a, b, observer, 0.5);
    EXPECT_EQ(blended.bodyHeight0, 0x0000);
    EXPECT_EQ(blended.trackHeight0, 12);
    EXPECT_EQ(blended.carDistance, 450);
    EXPECT_EQ(blended.leadByte, 0x80);
    EXPECT_EQ(blended.cameraSlot, observer);
}

TEST(BlendOpponentViewRecords, CornerOffsetsBlendInOneFrameAcrossAQuadrantChange) {
    // A in quadrant 0 holds (100, 200); B in quadrant 1 holds (-240, 140), which is (140, 240)
    // in the common frame. Halfway the common pair is (120, 220), which the observer in
    // quadrant 1 sees as (-220, 120).
    const OpponentViewRecord a = opponentIn(0x0000, 100, 200);
    // A quadrant is a multiple of 0x4000. From quadrant 1, (p, q) becomes (q, -p) in the common
    // frame. Blending the stored words directly would give (-70, 170), which mixes two different
    // axes.
    const OpponentViewRecord b = opponentIn(0x4000, -240, 140);
    ObserverTransform observer;
    observer.quadrant = 0x4000;
    const OpponentViewRecord blended = blendOpponentViewRecords(a, b, observer, 0.5);
    EXPECT_EQ(static_cast<std::int16_t>(blended.cornerX5), -220);
    EXPECT_EQ(static_cast<std::int16_t>(blended.cornerZ5), 120);
    // In quadrants 2 and 3 the pair turns on round.
    for (const auto& [quadrant, p, q] : {std::tuple{0x8000, -120, -220}, {0xC000, 220, -120}}) {
        // The records and the halfway pair (120, 220) stay the same and only the observer turns:
        // quadrant 2 negates both values, and quadrant 3 gives (z, -x), which is (220, -120).
        observer.quadrant = static_cast<std::uint16_t>(quadrant);
        const OpponentViewRecord turned = blendOpponentViewRecords(a, b, observer, 0.5);
        EXPECT_EQ(static_cast<std::int16_t>(turned.cornerX5), p) << quadrant;
        EXPECT_EQ(static_cast<std::int16_t>(turned.cornerZ5), q) << quadrant;
    }
}

}  // namespace
}  // namespace tvn
