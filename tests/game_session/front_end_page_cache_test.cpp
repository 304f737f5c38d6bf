// The kept front-end page: handed out again only while the request and every byte of the image
// are those it was drawn from, and drawn afresh after a change of either, whatever changed.
#include "game_session/front_end_page_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/image_map/menu_addresses.h"
#include "fixtures/synthetic_game_data.h"
#include "game_session/native_game.h"
#include "game_session/native_game_access.h"
#include "game_session/native_game_state.h"
#include "picture/menu_pictures.h"
#include "session/native_menu_input.h"

namespace tvn {
namespace {

constexpr double kCacheTestFrame = 1.0 / 60.0;
constexpr std::uint32_t kCacheTestView = 0;

// The image of a session that has reached the main menu, whose pages draw from it.
const ChipRamImage& menuImage() {
    static const ChipRamImage image = [] {
        NativeGame game(fixtures::syntheticGameData(), L"", StartMode::Menus, "");
        for (int frame = 0; frame < 60; ++frame) {
            game.tick(kCacheTestFrame, FrameInput{});
        }
        return game.image();
    }();
    return image;
}

RowMenuPageRequest mainMenu(std::uint32_t selectedRow) {
    NativeMenuView view;
    view.lastRow = 3;
    view.selectedRow = selectedRow;
    return RowMenuPageRequest{view};
}

TEST(FrontEndPageCache, AnUnchangedRequestOverAnUnchangedImageIsNotDrawnAgain) {
    ChipRamImage image = menuImage();
    FrontEndPageCache cache;
    const runtime::NativeMenuImage first = cache.page(image, mainMenu(1));
    EXPECT_EQ(first, composeRequestedPage(image, mainMenu(1)));
    for (int call = 0; call < 5; ++call) {
        EXPECT_EQ(cache.page(image, mainMenu(1)), first);
    }
    EXPECT_EQ(cache.drawings(), 1u);
}

// Each change is made to a copy of the image the kept page was drawn from; the page handed out
// after it is the one drawn afresh, and it is drawn once.
struct ImageChange {
    const char* name;
    std::function<void(ChipRamImage&)> apply;
    bool pageDiffers;  // whether the page itself shows the change
};

TEST(FrontEndPageCache, AnyChangedByteOfTheImageDrawsThePageAfresh) {
    const std::vector<ImageChange> changes = {
        {"a palette colour",
         [](ChipRamImage& i) { i.writeWord(menu_address::kPalette + 2, 0x0F00); }, true},
        {"a word of the background picture",
         [](ChipRamImage& i) {
             i.writeWord(menu_address::kBackground + 40 * menu_address::kPictureRowBytes + 8,
                         0xA5A5);
         },
         true},
        {"a byte written through a view of the bytes",
         [](ChipRamImage& i) {
             i.bytes()[menu_address::kBackground + 41 * menu_address::kPictureRowBytes] ^= 0xFF;
         },
         true},
        {"a byte the page does not read",
         [](ChipRamImage& i) { i.writeByte(ChipRamImage::kSize - 1, 0x5A); }, false},
    };
    for (const ImageChange& change : changes) {
        SCOPED_TRACE(change.name);
        ChipRamImage image = menuImage();
        FrontEndPageCache cache;
        const runtime::NativeMenuImage before = cache.page(image, mainMenu(0));
        const std::vector<std::uint32_t> coloursBefore = cache.colours();
        change.apply(image);
        const runtime::NativeMenuImage after = cache.page(image, mainMenu(0));
        EXPECT_EQ(cache.drawings(), 2u);
        EXPECT_EQ(after, composeRequestedPage(image, mainMenu(0)));
        std::vector<std::uint32_t> coloursAfter;
        convertMenuImageToColours(after, coloursAfter);
        EXPECT_EQ(cache.colours(), coloursAfter) << "the colours follow the page";
        EXPECT_EQ(coloursAfter != coloursBefore, change.pageDiffers);
        EXPECT_EQ(after != before, change.pageDiffers);
        EXPECT_EQ(cache.page(image, mainMenu(0)), after);
        EXPECT_EQ(cache.drawings(), 2u) << "the changed page is kept in turn";
    }
}

TEST(FrontEndPageCache, EveryValueOfTheRequestCounts) {
    const ChipRamImage& image = menuImage();
    const std::vector<FrontEndPageRequest> requests = {
        mainMenu(0),
        mainMenu(2),
        [] {
            RowMenuPageRequest disabled = mainMenu(0);
            disabled.view.disabledRows = 1;
            return disabled;
        }(),
        DivisionPageRequest{0},
        DivisionPageRequest{2},
        CareerMenuPageRequest{"Division 4", {"Hall of Fame", "Practise", "Start Season"}, 1},
        CareerMenuPageRequest{"Division 4", {"Hall of Fame", "Practise", "Resume Season"}, 1},
        CareerMenuPageRequest{"Division 3", {"Hall of Fame", "Practise", "Resume Season"}, 1},
        mainMenu(0),
    };
    FrontEndPageCache cache;
    for (std::size_t k = 0; k < requests.size(); ++k) {
        SCOPED_TRACE("request " + std::to_string(k));
        EXPECT_EQ(cache.page(image, requests[k]), composeRequestedPage(image, requests[k]));
        EXPECT_EQ(cache.drawings(), k + 1);
    }
    EXPECT_NE(composeRequestedPage(image, requests[0]), composeRequestedPage(image, requests[1]));
    EXPECT_NE(composeRequestedPage(image, requests[6]), composeRequestedPage(image, requests[7]));
}

TEST(FrontEndPageCache, AFailedDrawingKeepsNoPage) {
    const ChipRamImage& image = menuImage();
    FrontEndPageCache cache;
    const CompetitionPageRequest notAPage{99, 0, 0};
    EXPECT_THROW(cache.page(image, notAPage), std::invalid_argument);
    EXPECT_THROW(cache.page(image, notAPage), std::invalid_argument) << "not a kept empty page";
    EXPECT_EQ(cache.page(image, mainMenu(1)), composeRequestedPage(image, mainMenu(1)));
}

// The session at the main menu, frame by frame as the shell runs it: its tick, then its picture.
class MenuFrames : public ::testing::Test {
protected:
    MenuFrames() : game_(fixtures::syntheticGameData(), L"", StartMode::Menus, "") {
        for (int frame = 0; frame < 60; ++frame) {
            frameWith(FrameInput{});
        }
    }

    const PresentationCanvas& frameWith(const FrameInput& input) {
        game_.tick(kCacheTestFrame, input);
        return game_.displayCanvas(true, false, kCacheTestView);
    }

    // The page drawn afresh from the session's request and image, in colours.
    std::vector<std::uint32_t> freshPage() const {
        const auto request = NativeGameAccess::frontEndPageRequest(game_);
        EXPECT_TRUE(request.has_value());
        std::vector<std::uint32_t> colours;
        if (request) {
            convertMenuImageToColours(composeRequestedPage(game_.image(), *request), colours);
        }
        return colours;
    }

    std::uint64_t drawings() const { return NativeGameAccess::frontEndPageDrawings(game_); }

    NativeGame game_;
};

TEST_F(MenuFrames, AnIdleMenuDrawsItsPageOnceAndAMoveDrawsItOnce) {
    ASSERT_EQ(game_.transitionStep(), TransitionStep::None) << "the first page has faded in";
    frameWith(FrameInput{});
    const std::uint64_t idle = drawings();
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_EQ(frameWith(FrameInput{}), freshPage());
    }
    EXPECT_EQ(drawings(), idle) << "no frame draws an unchanged page";

    const PresentationCanvas before = game_.displayCanvas(true, false, kCacheTestView);
    FrameInput down;
    down.menuFlags = kMenuDown;
    const PresentationCanvas moved = frameWith(down);
    EXPECT_NE(moved, before) << "the selection moved";
    EXPECT_EQ(moved, freshPage());
    EXPECT_EQ(drawings(), idle + 1) << "the tick's page is the kept one; the moved one is new";
}

TEST_F(MenuFrames, TheImageChangedBetweenFramesIsShown) {
    const PresentationCanvas before = frameWith(FrameInput{});
    // Another part of the program writes the menu palette between two frames.
    game_.image().writeWord(menu_address::kPalette + 2, 0x0F0F);
    const PresentationCanvas after = game_.displayCanvas(true, false, kCacheTestView);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, freshPage());
    EXPECT_EQ(frameWith(FrameInput{}), freshPage());
}

TEST_F(MenuFrames, AnotherPictureInBetweenAndAnotherPageOfTheSessionAreShown) {
    const PresentationCanvas menu = frameWith(FrameInput{});
    // A restored finish shows its own picture in the same canvas; once it is confirmed the
    // menu page is shown again, unchanged.
    game_.state().careers().pendingFinish = 1;
    game_.state().careers().finishCanvas.assign(64'000, 0x203040);
    EXPECT_EQ(game_.displayCanvas(true, false, kCacheTestView), game_.careers().finishCanvas);
    game_.state().careers().pendingFinish = 0;
    EXPECT_EQ(game_.displayCanvas(true, false, kCacheTestView), menu);

    // The session's menu controller moves to the Hall of Fame: another page, of the same image.
    NativeGameAccess::setControllerPhase(game_, NativeMenuPhase::HallOfFame);
    ASSERT_TRUE(std::holds_alternative<OriginalHallOfFamePageRequest>(
        NativeGameAccess::frontEndPageRequest(game_).value()));
    const PresentationCanvas hall = game_.displayCanvas(true, false, kCacheTestView);
    EXPECT_NE(hall, menu);
    EXPECT_EQ(hall, freshPage());
}

}  // namespace
}  // namespace tvn
