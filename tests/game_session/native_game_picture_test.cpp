// The session's picture: what displayCanvas paints while the first page fades in, once the
// fade is over, and while a restored finished race waits for its confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "fixtures/png_golden.h"
#include "fixtures/synthetic_game_data.h"
#include "game_session/native_game.h"
#include "game_session/native_game_state.h"
#include "picture/menu_pictures.h"

namespace tvn {
namespace {

constexpr std::uint32_t kOriginalView = 0;

std::unique_ptr<NativeGame> newGame(StartMode startMode) {
    return std::make_unique<NativeGame>(fixtures::syntheticGameData(), L"", startMode, "");
}

std::string compareWithGolden(const std::string& name, const PresentationCanvas& canvas) {
    return fixtures::compareWithPngGolden(
        std::string(TVN_GAME_SESSION_GOLDEN_DIR) + "/" + name + ".png", canvas,
        static_cast<std::uint32_t>(canvas.size() / 200), 200);
}

// Host frames of 1/60 s until `seconds` have passed.
void runFor(NativeGame& game, double seconds) {
    const double frame = 1.0 / 60.0;
    for (double t = 0.0; t < seconds - 1e-9; t += frame) {
        game.tick(frame, FrameInput{});
    }
}

TEST(NativeGamePicture, TheFirstPageFadesInFromBlack) {
    auto game = newGame(StartMode::Menus);
    game->tick(0.0, FrameInput{});
    const PresentationCanvas first = game->displayCanvas(true, false, kOriginalView);
    ASSERT_EQ(first.size(), 64'000u);
    // One step of the fade is taken at once: every channel is black or one step (of seven) up,
    // which the colour rule shows as 3 of 15, 0x33.
    const auto oneStep = [](std::uint32_t c) {
        for (const unsigned shift : {16u, 8u, 0u}) {
            const std::uint32_t channel = (c >> shift) & 0xFF;
            if (channel != 0 && channel != 0x33) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), oneStep));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](std::uint32_t c) { return c != 0; }));

    // 0.1 s is five fields: two more steps, three of seven in all.
    runFor(*game, 0.1);
    ASSERT_EQ(game->transitionStep(), TransitionStep::OpeningFadeIn);
    EXPECT_EQ(compareWithGolden("main_menu_fade_in_midway",
                                game->displayCanvas(true, false, kOriginalView)),
              "");

    runFor(*game, 0.5);
    ASSERT_EQ(game->transitionStep(), TransitionStep::None) << "seven steps of two fields each";
    // The fade ends on the page's own colours: the last faded picture is the page itself.
    std::vector<std::uint32_t> page;
    convertMenuImageToColours(game->state().composeFrontEndPage(), page);
    EXPECT_EQ(game->displayCanvas(true, false, kOriginalView), page);
}

TEST(NativeGamePicture, ARestoredFinishShowsItsFrozenPictureAndTheEnhancedClock) {
    auto game = newGame(StartMode::Menus);
    runFor(*game, 1.0);
    game->state().careers().pendingFinish = 1;
    game->state().careers().finishCanvas.assign(64'000, 0x203040);
    const PresentationCanvas original = game->displayCanvas(true, false, kOriginalView);
    EXPECT_EQ(original, game->careers().finishCanvas) << "Original timing: the picture as saved";

    game->setTimingCategory(TimingCategory::Enhanced);
    const PresentationCanvas enhanced = game->displayCanvas(true, false, kOriginalView);
    ASSERT_EQ(enhanced.size(), 64'000u);
    EXPECT_NE(enhanced, game->careers().finishCanvas) << "the finish clock is drawn on it";
    EXPECT_EQ(game->careers().finishCanvas, std::vector<std::uint32_t>(64'000, 0x203040))
        << "drawn on the frame's copy, never on the saved picture";
    EXPECT_EQ(game->personalBestNoticeText(),
              "Enhanced time unavailable for this older saved finish.");
}

}  // namespace
}  // namespace tvn
