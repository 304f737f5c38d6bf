/*
 * Checks where the in-game menu, the notice box and the frame rate line go and what they say,
 * without drawing anything: the layout functions take a client size and a model or values and
 * return rectangles, texts and colours. The menu tests build a model with menuIn, change its
 * fields, ask gameMenuPicture for the picture and look its texts up by wording or by position.
 * Expected menu pixels are design units times a scale s, rounded and then added to the panel's
 * corner, so a changed unit or scale rule moves many of the numbers together.
 */
#include "app/shell_overlay_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tvn::app {
namespace {

// The state is set after reset, so the wanted page stands whatever state reset leaves. The live
// settings are the defaults, which the expected texts of the settings page rely on.
GameMenuModel menuIn(GameMenuState state) {
    GameMenuModel menu;
    menu.reset(DisplaySettings{});
    menu.state = state;
    return menu;
}

// Keeps the picture's order, because the tests compare whole lists and also pick single texts by
// index.
std::vector<std::wstring> textsOf(const GameMenuPicture& picture) {
    std::vector<std::wstring> texts;
    for (const OverlayText& text : picture.texts) {
        texts.push_back(text.text);
    }
    return texts;
}

// The first match wins, so only a wording that occurs once on the page identifies its line;
// "Original", for one, can stand in several rows. The result refers into the picture and must not
// be used after the picture is replaced.
const OverlayText& textAt(const GameMenuPicture& picture, const std::wstring& text) {
    for (const OverlayText& candidate : picture.texts) {
        if (candidate.text == text) {
            return candidate;
        }
    }
    // Records a failure without ending the test, so the function still has to return something.
    ADD_FAILURE() << "no text " << ::testing::PrintToString(text);
    // Static, because the caller gets a reference that must outlive this call.
    static const OverlayText none;
    return none;
}

// H is the design height in panel units. The scale is the smallest of 1.5, width / 800 and height
// / H, but at least 0.3. The panel is 560 units wide and H - 24 high: for the three-row menu at
// 960x720, 560 x 1.2 = 672 and 284 x 1.2 = 340.8, rounded to 341.
TEST(MenuPanel, SizeAndPlaceFollowTheDesignHeight) {
    struct Case {
        const char* name;
        int width;
        int height;
        GameMenuState state;
        std::uint32_t rows;
        // Whether the record lines stand above the rows; they move the start of the rows from 64
        // to 112 units and so add 48 to H.
        bool record;
        double scale;
        // The panel is centred by an integer division that drops the half: (720 - 341) / 2 gives
        // 189, and (150 - 183) / 2 gives -16, not -17.
        int left, top, panelWidth, panelHeight;
    };
    const Case cases[] = {
        // H = 36 x 11 + 238 = 634: s = min(1.5, 0.8, 0.757).
        {"settings 640x480", 640, 480, GameMenuState::Settings, 11, false, 480 / 634.0, 108, 9, 424,
         462},
        // Below the floor: s = 0.3, partly outside the client area.
        {"settings 200x150", 200, 150, GameMenuState::Settings, 11, false, 0.3, 16, -16, 168, 183},
        // H = 64 + 108 + 136 = 308: s = min(1.5, 1.2, 2.34).
        {"menu 960x720", 960, 720, GameMenuState::GameMenu, 3, false, 1.2, 144, 189, 672, 341},
        // H = 112 + 180 + 136 = 428 with the record lines: s = min(1.5, 2.4, 1.5).
        {"record menu 1920x1080", 1920, 1080, GameMenuState::GameMenu, 5, true, 1.5, 540, 237, 840,
         606},
        // H = 358 for both confirmations.
        {"confirmation 960x720", 960, 720, GameMenuState::QuitConfirmation, 2, false, 1.2, 144, 159,
         672, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuPanelGeometry panel =
            menuPanelGeometry(c.width, c.height, c.state, c.rows, c.record);
        EXPECT_DOUBLE_EQ(panel.scale, c.scale);
        EXPECT_EQ(panel.left, c.left);
        EXPECT_EQ(panel.top, c.top);
        EXPECT_EQ(panel.width, c.panelWidth);
        EXPECT_EQ(panel.height, c.panelHeight);
    }
}

// With s = 1.2 and the panel at (144, 189), the title at (24, 18) units lands at 144 + 29 = 173
// and 189 + 22 = 211. Each offset is rounded before the corner is added.
TEST(MenuPanel, TheThreeRowGameMenuAtItsPlaces) {
    const GameMenuModel menu = menuIn(GameMenuState::GameMenu);
    const auto picture = gameMenuPicture(960, 720, menu, L"");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->fontCharacterHeight, 23);  // round(19 x 1.2)
    EXPECT_EQ(picture->title, (OverlayText{173, 211, L"Game menu", kPanelTitleColour}));
    EXPECT_FALSE(picture->questionRect.has_value());
    // Row 0 selected: the bar from (16, 61) to (560 - 16, 94) in panel units.
    EXPECT_EQ(picture->highlight, (OverlayRect{163, 262, 797, 302}));
    // Rows start at (28, 64) units and lie 36 apart: 189 + round(76.8) = 266, then 189 + 120 =
    // 309. The help lines start 18 units below the end of the rows, at 172 + 18 = 190, and lie 25
    // apart: 417, 447, 477.
    const std::vector<OverlayText> expected{
        {178, 266, L"Resume", kPanelRowColour},
        {178, 309, L"Settings", kPanelRowColour},
        {178, 352, L"Quit to Desktop", kPanelRowColour},
        {173, 417, L"Arrows / D-pad: select", kPanelHelpColour},
        {173, 447, L"Enter / A: confirm    Esc / B: back", kPanelHelpColour},
        {173, 477, L"Esc / P / Start: resume    F11: fullscreen", kPanelHelpColour},
    };
    EXPECT_EQ(picture->texts, expected);
}

TEST(MenuPanel, AClosedMenuDrawsNothing) {
    EXPECT_FALSE(gameMenuPicture(960, 720, menuIn(GameMenuState::Closed), L"").has_value());
}

TEST(MenuPanel, TheStatusTextReplacesTheHintAndMovesWithTheRows) {
    GameMenuModel menu = menuIn(GameMenuState::GameMenu);
    // Adds the "Leave Race" row as the third, so selectedRow 2 highlights it and everything below
    // the rows moves down by 36 units.
    menu.canLeaveRace = true;
    menu.selectedRow = 2;
    const std::wstring status = L"Settings could not be saved. Apply to retry.";
    auto picture = gameMenuPicture(960, 720, menu, status);
    ASSERT_TRUE(picture.has_value());
    // Four rows: H = 344, s = min(1.5, 1.2, 2.09) = 1.2, top (720 - 384) / 2 = 168; the status
    // at 64 + 144 + 68 = 276.
    EXPECT_EQ(textAt(*picture, status), (OverlayText{173, 168 + 331, status, kPanelStatusColour}));
    EXPECT_EQ(textAt(*picture, L"Leave Race").y, 168 + 163);  // row 2 at 136
    EXPECT_EQ(picture->highlight.top, 168 + 160);             // 136 - 3
    // The status takes the place of the last help line; were both present, they would lie on top
    // of each other.
    for (const std::wstring& text : textsOf(*picture)) {
        EXPECT_NE(text, L"Esc / P / Start: resume    F11: fullscreen");
    }

    menu.state = GameMenuState::Settings;
    menu.selectedRow = 0;
    picture = gameMenuPicture(960, 720, menu, status);
    ASSERT_TRUE(picture.has_value());
    // H = 634, s = min(1.5, 1.2, 1.136) = 720 / 634; the status at 36 x 11 + 157 = 553.
    const double s = 720 / 634.0;
    const OverlayText& line = textAt(*picture, status);
    EXPECT_EQ(line.colour, kPanelStatusColour);
    // The panel is round(610 x s) = 693 pixels high, so its top is (720 - 693) / 2 = 13, and the
    // status lies at 13 + 628 = 641.
    EXPECT_EQ(line.y, picture->panel.top + static_cast<int>(std::lround(553 * s)));
    for (const std::wstring& text : textsOf(*picture)) {
        EXPECT_NE(text, L"Preview changes; Apply saves your choices.");
    }
}

TEST(MenuPanel, ARecordRaceShowsItsLinesAndItsClearRow) {
    GameMenuModel menu = menuIn(GameMenuState::GameMenu);
    GameMenuRecord record;
    record.raceActive = true;
    // Gives the menu its clear row, third after "Resume" and "Settings"; hence four rows where the
    // plain menu has three.
    record.clearable = true;
    record.label = L"Personal best";
    record.value = L"1:02.345";
    record.timing = TimingCategory::Enhanced;
    menu.updateRecord(record);
    auto picture = gameMenuPicture(1920, 1080, menu, L"");
    ASSERT_TRUE(picture.has_value());
    // Four rows, H = 112 + 144 + 136 = 392: s = 1.5, the panel 840 x 552 at (540, 264).
    EXPECT_EQ(picture->panel.top, 264);
    // The two record lines are at 48 and 72 units: 264 + 72 = 336 and 264 + 108. The clear row, at
    // index 2, is at 112 + 2 x 36 = 184 units, which gives 276 pixels.
    EXPECT_EQ(textAt(*picture, L"Target: Personal best"),
              (OverlayText{576, 336, L"Target: Personal best", kPanelAccentColour}));
    EXPECT_EQ(textAt(*picture, L"Enhanced PB: 1:02.345").y, 264 + 108);
    EXPECT_EQ(textAt(*picture, L"Resume").y, 264 + 168);  // the rows start at 112
    EXPECT_EQ(textAt(*picture, L"Clear Enhanced PB...").y, 264 + 276);

    // The timing category changes both wordings, and not alike: the line says "Original PB" while
    // the row says "career PB". The x values show the two indents, 24 units for lines (540 + 36)
    // and 28 for rows (540 + 42).
    record.timing = TimingCategory::Original;
    menu.updateRecord(record);
    picture = gameMenuPicture(1920, 1080, menu, L"");
    EXPECT_EQ(textAt(*picture, L"Original PB: 1:02.345").x, 576);
    EXPECT_EQ(textAt(*picture, L"Clear career PB...").x, 582);
}

// On the quit page the close kind picks the question, while the title and the action stay the
// same. On the clear page the timing category picks title, question and action, and the question
// names the other category as the one that stays unchanged.
TEST(MenuPanel, ConfirmationsAskTheirQuestion) {
    struct Case {
        GameMenuState state;
        TimingCategory timing;
        CloseConfirmationKind kind;
        std::wstring title;
        std::wstring question;
        std::wstring action;
    };
    const Case cases[] = {
        {GameMenuState::QuitConfirmation, TimingCategory::Original,
         CloseConfirmationKind::PlainQuestion, L"Quit to Desktop?", L"Close Torvane?",
         L"Quit to Desktop"},
        {GameMenuState::QuitConfirmation, TimingCategory::Original,
         CloseConfirmationKind::CareerSaved, L"Quit to Desktop?",
         L"Your career, records and ghosts will be saved before closing.", L"Quit to Desktop"},
        {GameMenuState::QuitConfirmation, TimingCategory::Enhanced,
         CloseConfirmationKind::RaceRestarts, L"Quit to Desktop?",
         L"Your career and best laps will be saved.\nThis unfinished race will restart from its "
         L"matchup.",
         L"Quit to Desktop"},
        {GameMenuState::QuitConfirmation, TimingCategory::Original,
         CloseConfirmationKind::UnsavedProgressLost, L"Quit to Desktop?",
         L"Progress since your last manual save will be lost.", L"Quit to Desktop"},
        {GameMenuState::ClearPbConfirmation, TimingCategory::Enhanced,
         CloseConfirmationKind::CareerSaved, L"Clear Enhanced PB?",
         L"Clear Enhanced PB and ghost for this circuit and league?\nThis lap will not replace "
         L"it.\nOriginal PB, Hall records and the rival stay unchanged.",
         L"Clear Enhanced PB"},
        {GameMenuState::ClearPbConfirmation, TimingCategory::Original,
         CloseConfirmationKind::PlainQuestion, L"Clear Original PB?",
         L"Clear Original PB and ghost for this circuit and league?\nThis lap will not replace "
         L"it.\nEnhanced PB, Hall records and the rival stay unchanged.",
         L"Clear career PB"},
    };
    for (const Case& c : cases) {
        GameMenuModel menu = menuIn(c.state);
        menu.recordTiming = c.timing;
        menu.closeKind = c.kind;
        const auto picture = gameMenuPicture(960, 720, menu, L"Settings not saved");
        ASSERT_TRUE(picture.has_value());
        SCOPED_TRACE(::testing::PrintToString(c.title));
        EXPECT_EQ(picture->title.text, c.title);
        EXPECT_EQ(picture->question, c.question);
        // (24, 64) to (560 - 24, 150) on the panel at (144, 159), s = 1.2.
        EXPECT_EQ(picture->questionRect, (OverlayRect{173, 236, 787, 339}));
        // No status line on a confirmation, even with a status text.
        EXPECT_EQ(textsOf(*picture),
                  (std::vector<std::wstring>{L"Cancel", c.action, L"Arrows / D-pad: select",
                                             L"Enter / A: confirm    Esc / B: cancel"}));
        // 166 x 1.2 = 199.2, rounded to 199. "Cancel" is the first row, above the action that
        // closes or clears.
        EXPECT_EQ(textAt(*picture, L"Cancel").y, 159 + 199);  // the rows start at 166
    }
}

// Nine settings give a label and a value each, at indexes 0 to 17; "Apply and back" and "Cancel"
// follow at 18 and 19, making the 11 rows, and four help lines end the list at 20 to 23.
TEST(MenuPanel, TheSettingsPageShowsTheLiveValues) {
    GameMenuModel menu = menuIn(GameMenuState::Settings);
    auto picture = gameMenuPicture(960, 720, menu, L"");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->title.text, L"Settings");
    EXPECT_EQ(textsOf(*picture),
              (std::vector<std::wstring>{L"Display mode",
                                         L"Windowed",
                                         L"Image sizing",
                                         L"Integer",
                                         L"Integer scale",
                                         L"Auto (3\u00D7)",
                                         L"60 FPS smoothing",
                                         L"Off",
                                         L"Driving controls",
                                         L"Original",
                                         L"Menu navigation",
                                         L"Responsive",
                                         L"Aspect ratio",
                                         L"4:3 (Original)",
                                         L"Practice ghost",
                                         L"On",
                                         L"Timing",
                                         L"Enhanced (milliseconds)",
                                         L"Apply and back",
                                         L"Cancel",
                                         L"Arrows / D-pad: select and change",
                                         L"Enter / A: confirm    Esc / B: back",
                                         L"Stick / D-pad: accel/brake   A / RB: boost",
                                         L"Preview changes; Apply saves your choices."}));
    // Values at x = 250 on the panel at left (960 - 636) / 2 = 162, s = 720 / 634.
    EXPECT_EQ(textAt(*picture, L"Windowed").x, 162 + 284);

    // Each value changed here differs from the one listed above, so a row that ignored its live
    // setting would keep its old text and fail.
    menu.live.fullscreen = 1;
    menu.live.scaling = ScalingMode::Fit;
    menu.live.filtering = FilteringMode::Bilinear;
    menu.live.interpolate = 1;
    menu.live.controls = DrivingControls::Modern;
    menu.live.navigation = NavigationMode::Original;
    menu.live.aspect = AspectMode::Ultrawide;
    menu.live.practiceGhost = 0;
    menu.live.timing = TimingCategory::Original;
    picture = gameMenuPicture(960, 720, menu, L"");
    const std::vector<std::wstring> texts = textsOf(*picture);
    // Values stand at the odd indexes. Index 4 is a label, taken because the fifth row turns from
    // "Integer scale" into "Filtering" once the scaling is Fit. Index 22 is the help line that
    // follows the driving controls.
    const std::vector<std::wstring> values{texts[1],  texts[3],  texts[4],  texts[5],
                                           texts[7],  texts[9],  texts[11], texts[13],
                                           texts[15], texts[17], texts[22]};
    EXPECT_EQ(values, (std::vector<std::wstring>{L"Borderless fullscreen", L"Fit", L"Filtering",
                                                 L"Bilinear", L"On", L"Modern", L"Original",
                                                 L"32:9", L"Off", L"Original",
                                                 L"Hold RT: accel   LT: brake   A / RB: boost"}));
}

// A chosen 0 means automatic and shows the largest factor that fits. A chosen factor that fits is
// shown alone; 5 in 960x720, where only 3 fits, is shown with the 3 that is used instead.
TEST(MenuPanel, TheIntegerScaleRowNamesTheFactorInUse) {
    struct Case {
        std::uint32_t chosen;
        AspectMode aspect;
        int width, height;
        std::wstring value;
    };
    const Case cases[] = {
        {0, AspectMode::Original, 960, 720, L"Auto (3\u00D7)"},
        {5, AspectMode::Original, 960, 720, L"5\u00D7 (using 3\u00D7)"},
        {2, AspectMode::Original, 960, 720, L"2\u00D7"},
        // 16:9 in 1280 x 720: (3 x 1280 + 1) / 1280 = 3 by width, 3 by height.
        {3, AspectMode::Widescreen, 1280, 720, L"3\u00D7"},
        // 32:9 in 1280 x 720: (3 x 1280 + 1) / 2560 = 1.
        {0, AspectMode::Ultrawide, 1280, 720, L"Auto (1\u00D7)"},
    };
    for (const Case& c : cases) {
        DisplaySettings live;
        live.integerScale = c.chosen;
        live.aspect = c.aspect;
        EXPECT_EQ(integerScaleRowValue(live, c.width, c.height), c.value);
    }
}

// The layout comes in two steps: noticeLayout gives the font height and the width in which the
// caller measures the text, then noticeBox takes the measured text height and gives the final
// rectangles. No text, or a client 79 pixels wide or high, gives no layout.
TEST(Notice, ABoxAtTheTopAsTallAsItsText) {
    EXPECT_FALSE(noticeLayout(1280, 720, L"").has_value());
    EXPECT_FALSE(noticeLayout(79, 720, L"New best").has_value());
    EXPECT_FALSE(noticeLayout(1280, 79, L"New best").has_value());

    const auto wide = noticeLayout(1280, 720, L"New best");
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->fontHeight, -18);
    EXPECT_EQ(wide->boxWidth, 760);
    EXPECT_EQ(wide->measureWidth, 736);
    EXPECT_EQ(wide->boxLeft, 260);
    // With 12 pixels of padding on each side, a text 40 high gives a box from 8 to 8 + 40 + 24 =
    // 72, and the text spans 760 - 24 = 736 across.
    const NoticeBox plain = noticeBox(*wide, 40, false);
    EXPECT_EQ(plain.box, (OverlayRect{260, 8, 1020, 72}));
    EXPECT_EQ(plain.textRect, (OverlayRect{272, 20, 1008, 60}));
    EXPECT_EQ(plain.frame, (OverlayColour{83, 168, 185}));
    EXPECT_EQ(plain.text, (OverlayColour{183, 239, 234}));

    // A small client: s = 300 / 720 clamped to 0.7, height -12.6 truncated.
    const auto small = noticeLayout(400, 300, L"New best");
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->fontHeight, -12);
    // The 760 pixels do not fit here, so the box keeps 12 pixels free at each side: 400 - 24 =
    // 376.
    EXPECT_EQ(small->boxWidth, 376);
    EXPECT_EQ(small->measureWidth, 352);
    EXPECT_EQ(small->boxLeft, 12);
    // The last argument selects the warning colours; the box grows with the text height alone, to
    // 8 + 60 + 24 = 92.
    const NoticeBox warning = noticeBox(*small, 60, true);
    EXPECT_EQ(warning.box.bottom, 92) << "more lines grow the box downward";
    EXPECT_EQ(warning.frame, (OverlayColour{214, 145, 83}));
    EXPECT_EQ(warning.text, (OverlayColour{255, 195, 131}));

    // A tall client: s = 1.4 at most.
    EXPECT_EQ(noticeLayout(1920, 1440, L"x")->fontHeight, -25);
}

// The scale is 1 at a height of 720 and 1.5 at 1080. The font is 14 units high, and the position
// is the sum of two offsets, 8 and 6 units, each rounded on its own. The rate is shown with one
// decimal, so 59.94 reads 59.9.
TEST(FrameRate, TheLineInTheTopLeftCorner) {
    const FrameRateLine normal = frameRateLine(960, 720, 59.94);
    EXPECT_EQ(normal.text, L"59.9 FPS");
    EXPECT_EQ(normal.fontCharacterHeight, 14);
    EXPECT_EQ(normal.x, 14);
    EXPECT_EQ(normal.y, 14);
    EXPECT_EQ(normal.colour, (OverlayColour{241, 242, 235}));

    const FrameRateLine large = frameRateLine(1920, 1080, 60.0);
    EXPECT_EQ(large.text, L"60.0 FPS");
    EXPECT_EQ(large.fontCharacterHeight, 21);
    EXPECT_EQ(large.x, 21);  // round(12) + round(9)

    // s floored at 0.75: halves round away from zero.
    const FrameRateLine small = frameRateLine(640, 480, 5.25);
    EXPECT_EQ(small.fontCharacterHeight, 11);  // round(10.5)
    EXPECT_EQ(small.x, 11);                    // round(6) + round(4.5)
}

}  // namespace
}  // namespace tvn::app
