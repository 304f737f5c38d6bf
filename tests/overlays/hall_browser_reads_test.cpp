// The browser's reads matched to the model by request number, over stand-ins for the two Hall
// stores whose published reads the test chooses: late answers are ignored, a pinning read ends
// the wait with or without its ghost, and while waiting only back acts.
#include "overlays/hall_browser_reads.h"

#include <gtest/gtest.h>

#include <memory>

#include "overlays/hall_boards.h"

namespace tvn {
namespace {

using runtime::HallBoardKey;

// Drives HallBrowserReads one frame at a time, with an answer existing only once a test publishes
// it. The fixture begins each test with request 1 answered by five ready rows, so further requests
// to the Original store count from 2. A test then sets the focus, presses a control, publishes a
// read under a chosen number and steps once more to see what the model took from it. Each store
// counts its own requests, so a number identifies a read only within one store.
template <class Read>
struct StandInStore {
    using BrowserRead = Read;

    std::uint64_t requestBrowse(HallBoardKey board, runtime::HallBrowseOptions options) {
        lastBoard = board;
        lastOptions = options;
        return ++requests;
    }
    void cancelBrowse() { ++cancels; }
    std::shared_ptr<const Read> latestBrowse() const { return published; }

    // Publishes a read of `table` answering request `request`.
    void publish(Read read, std::uint64_t request) {
        // The stamp goes on the by-value copy, so a test can still compare against the read it
        // passed in.
        read.request = request;
        published = std::make_shared<const Read>(std::move(read));
    }

    std::uint64_t requests = 0;
    std::uint32_t cancels = 0;
    HallBoardKey lastBoard{};
    runtime::HallBrowseOptions lastOptions;
    // Null until the first publish, then returned at every step. Read 1 is therefore still here
    // while request 2 is pending, and must not end that wait.
    std::shared_ptr<const Read> published;
};

using OriginalStandIn = StandInStore<runtime::HallBrowserRead>;
using EnhancedStandIn = StandInStore<runtime::EnhancedBrowserRead>;
using Reads = HallBrowserReads<OriginalStandIn, EnhancedStandIn>;
using Action = HallBrowserFrameAction;

constexpr HallBoardKey kLap0{0, 0, 0};
constexpr NativeMenuInput kNone{};
constexpr NativeMenuInput kDown{kMenuDown, 0, 0};
constexpr NativeMenuInput kRight{kMenuRight, 0, 0};
constexpr NativeMenuInput kConfirm{kMenuFire, 0, 0};
constexpr NativeMenuInput kBack{0, 0, 1};

class HallBrowserReadsTest : public ::testing::Test {
protected:
    HallBrowserReadsTest() {
        model.reset("ROSA", kLap0, {}, kHallTimingOriginal);
        // Takes number 1 and cancels once on both stores; the cancel counts expected in the tests
        // include this.
        reads.requestRead(model);
        original.publish(test::originalRead(kLap0, test::originalBoard(kLap0, 5), 5), 1);
        reads.step(model, 0, kNone);
    }
    // The neutral frame keeps two equal presses apart instead of making them one held control. Its
    // own result is dropped, so a test that needs the action of an arriving read publishes after
    // the press and calls step itself.
    Reads::Frame press(NativeMenuInput input) {
        Reads::Frame frame = reads.step(model, 0, input);
        reads.step(model, 0, kNone);
        return frame;
    }

    OriginalStandIn original;
    EnhancedStandIn enhanced;
    // Declared after both stores because members are built in declaration order and this one works
    // on them.
    Reads reads{original, enhanced};
    HallBrowserModel model;
};

TEST_F(HallBrowserReadsTest, OnlyTheAnswerToThePendingRequestIsApplied) {
    EXPECT_EQ(reads.appliedRead(), 1u);
    EXPECT_EQ(model.rowCount(), 5u);
    EXPECT_FALSE(model.loading);

    // Two track changes in quick succession: requests 2 and 3.
    model.focus = HallBrowserFocus::Track;
    press(kRight);
    press(kRight);
    EXPECT_EQ(reads.pendingRead(), 3u);
    EXPECT_EQ(original.cancels, 3u);
    // Tracks are not stepped in numeric order: two steps right from track 0 end on track 1.
    EXPECT_EQ(runtime::hallBoardIndex(original.lastBoard), runtime::hallBoardIndex({1, 0, 0}));
    EXPECT_FALSE(original.lastOptions.pin);

    // Four rows, unlike the five before and the seven to come, so the row count tells which read
    // was applied.
    original.publish(test::originalRead({2, 0, 0}, test::originalBoard({2, 0, 0}, 4), 4), 2);
    reads.step(model, 0, kNone);
    EXPECT_TRUE(model.loading) << "the late answer to request 2 is ignored";
    EXPECT_EQ(model.rowCount(), 0u);

    original.publish(test::originalRead({1, 0, 0}, test::originalBoard({1, 0, 0}, 7), 7), 3);
    reads.step(model, 0, kNone);
    EXPECT_FALSE(model.loading);
    EXPECT_EQ(model.rowCount(), 7u);
    EXPECT_EQ(reads.appliedRead(), 3u);
}

TEST_F(HallBrowserReadsTest, AReadyRowAsksForItsGhostAndOnlyBackActsMeanwhile) {
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(2);
    // Confirming only sends the pinning request; the race action comes from the later step that
    // finds the answer.
    EXPECT_EQ(press(kConfirm).action, Action::None);
    EXPECT_TRUE(reads.waitingForGhost());
    EXPECT_TRUE(original.lastOptions.pin);
    EXPECT_EQ(original.lastOptions.pinAttempt, test::rowAttempt(kLap0, 2));
    EXPECT_EQ(original.cancels, 1u) << "asking for the ghost cancels nothing";
    EXPECT_TRUE(model.loading);

    press(kDown);
    EXPECT_EQ(model.selectedRow, 2u);
    EXPECT_EQ(press(kBack).action, Action::Back);
}

TEST_F(HallBrowserReadsTest, ThePinningReadStartsTheRace) {
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(1);
    press(kConfirm);
    runtime::HallBrowserRead pinned = test::originalRead(kLap0, test::originalBoard(kLap0, 5), 5);
    pinned.pin = true;
    pinned.pinnedGhost = std::make_shared<const runtime::PinnedHallGhost>();
    original.publish(pinned, 2);
    const Reads::Frame frame = reads.step(model, 0, kNone);
    EXPECT_EQ(frame.action, Action::RaceOriginal);
    // Compares pointers: the frame hands over the very ghost the read holds, not a copy.
    EXPECT_EQ(frame.original, pinned.pinnedGhost);
    EXPECT_FALSE(reads.waitingForGhost());
}

TEST_F(HallBrowserReadsTest, APinningReadWithoutAGhostLeavesThePlayerOnTheBrowser) {
    model.focus = HallBrowserFocus::Rows;
    model.selectRow(1);
    press(kConfirm);
    runtime::HallBrowserRead pinned = test::originalRead(kLap0, test::originalBoard(kLap0, 5), 5);
    pinned.pin = true;  // the ghost file vanished
    original.publish(pinned, 2);
    EXPECT_EQ(reads.step(model, 0, kNone).action, Action::GhostMissing);
    EXPECT_FALSE(reads.waitingForGhost());
    EXPECT_EQ(model.rowCount(), 5u);
    EXPECT_EQ(model.selectedRow, 1u);
    EXPECT_FALSE(model.loading);
}

TEST_F(HallBrowserReadsTest, EnhancedTimingReadsTheEnhancedStore) {
    model.focus = HallBrowserFocus::Timing;
    press(kRight);
    EXPECT_EQ(enhanced.requests, 1u);
    EXPECT_EQ(original.requests, 1u);
    enhanced.publish(test::enhancedRead(kLap0, test::enhancedBoard(kLap0, 3), 3), 1);
    // Both stores now offer a read numbered 1, so only the choice of store by timing can give 3
    // rows rather than 9.
    original.publish(test::originalRead(kLap0, test::originalBoard(kLap0, 9), 9), 1);
    reads.step(model, 0, kNone);
    EXPECT_EQ(model.rowCount(), 3u);

    reads.cancel();
    // One cancel each from the fixture's request, the timing change and the explicit cancel.
    EXPECT_EQ(enhanced.cancels, 3u);
}

}  // namespace
}  // namespace tvn
