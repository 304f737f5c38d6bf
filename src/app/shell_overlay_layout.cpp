/*
 * Turns the menu model, notices and the frame rate into plain drawing data: rectangles, colours
 * and placed texts. Menu pages are laid out in design units; menuPanelGeometry picks the vertical
 * positions and one scale for the page, and gameMenuPicture maps its texts and rectangles through
 * them. A notice takes two calls, because the caller must measure the text at the width from
 * noticeLayout before noticeBox can size the box. No state is kept, so a changed client size just
 * needs the calls repeated.
 */
#include "app/shell_overlay_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/presentation_layout.h"

namespace tvn::app {

namespace {

constexpr int kDesignWidth = 560;
constexpr int kRowPitch = 36;

int roundHalfAway(double value) {
    // Halves go away from zero on both sides: 10.5 gives 11 and -10.5 gives -11.
    return static_cast<int>(std::lround(value));
}

std::wstring onOff(std::uint8_t value) {
    return value != 0 ? L"On" : L"Off";
}

std::wstring settingsRowLabel(std::uint32_t row, const DisplaySettings& live) {
    switch (row) {
        case 0:
            return L"Display mode";
        case 1:
            return L"Image sizing";
        case 2:
            // This row changes its meaning with the scaling mode. settingsRowValue makes the same
            // test; if the two differed, a filter name could stand beside the integer scale label.
            return live.scaling != ScalingMode::Integer ? L"Filtering" : L"Integer scale";
        case 3:
            return L"60 FPS smoothing";
        case 4:
            return L"Driving controls";
        case 5:
            return L"Menu navigation";
        case 6:
            return L"Aspect ratio";
        case 7:
            return L"Practice ghost";
        case 8:
            return L"Timing";
        case kSettingsApplyRow:
            return L"Apply and back";
        default:
            return L"Cancel";
    }
}

std::wstring settingsRowValue(std::uint32_t row, const DisplaySettings& live, int clientWidth,
                              int clientHeight) {
    switch (row) {
        case 0:
            return live.fullscreen != 0 ? L"Borderless fullscreen" : L"Windowed";
        case 1:
            return scalingLabel(live.scaling);
        case 2:
            return live.scaling != ScalingMode::Integer
                       ? filteringLabel(live.filtering)
                       : integerScaleRowValue(live, clientWidth, clientHeight);
        case 3:
            return onOff(live.interpolate);
        case 4:
            return live.controls != DrivingControls::Original ? L"Modern" : L"Original";
        case 5:
            return live.navigation == NavigationMode::Responsive ? L"Responsive" : L"Original";
        case 6:
            return aspectLabel(live.aspect);
        case 7:
            return onOff(live.practiceGhost);
        // Row 8, the timing, is handled here. gameMenuPicture asks for values only below the size
        // of kSettingsRowOptions, so the Apply and Cancel rows must stay outside that list.
        default:
            return live.timing == TimingCategory::Enhanced ? L"Enhanced (milliseconds)"
                                                           : L"Original";
    }
}

// The order and number of these labels must agree with the model's rowCount(), which sizes the
// panel, and selectedRow, which places the highlight. Optional rows shift the ones after them:
// Quit to Desktop is row 2 when neither is shown and row 4 when both are.
std::vector<std::wstring> gameMenuRowLabels(const GameMenuModel& menu) {
    const bool enhanced = menu.recordTiming == TimingCategory::Enhanced;
    switch (menu.state) {
        case GameMenuState::GameMenu: {
            std::vector<std::wstring> rows{L"Resume", L"Settings"};
            if (menu.canLeaveRace) {
                rows.emplace_back(L"Leave Race");
            }
            if (menu.canClearRecord) {
                rows.emplace_back(enhanced ? L"Clear Enhanced PB..." : L"Clear career PB...");
            }
            rows.emplace_back(L"Quit to Desktop");
            return rows;
        }
        case GameMenuState::QuitConfirmation:
            return {L"Cancel", L"Quit to Desktop"};
        case GameMenuState::ClearPbConfirmation:
            return {L"Cancel", enhanced ? L"Clear Enhanced PB" : L"Clear career PB"};
        // The settings page builds its rows in gameMenuPicture, so it has no labels here.
        default:
            return {};
    }
}

std::wstring panelTitle(const GameMenuModel& menu) {
    switch (menu.state) {
        case GameMenuState::Settings:
            return L"Settings";
        case GameMenuState::ClearPbConfirmation:
            return menu.recordTiming == TimingCategory::Enhanced ? L"Clear Enhanced PB?"
                                                                 : L"Clear Original PB?";
        case GameMenuState::QuitConfirmation:
            return L"Quit to Desktop?";
        default:
            return L"Game menu";
    }
}

std::wstring confirmationQuestion(const GameMenuModel& menu) {
    if (menu.state == GameMenuState::ClearPbConfirmation) {
        return menu.recordTiming == TimingCategory::Enhanced
                   ? L"Clear Enhanced PB and ghost for this circuit and league?\n"
                     L"This lap will not replace it.\n"
                     L"Original PB, Hall records and the rival stay unchanged."
                   : L"Clear Original PB and ghost for this circuit and league?\n"
                     L"This lap will not replace it.\n"
                     L"Enhanced PB, Hall records and the rival stay unchanged.";
    }
    // Reached for a state other than the clear confirmation; gameMenuPicture asks only on the two
    // confirmation pages, so here it is the quit question.
    switch (menu.closeKind) {
        case CloseConfirmationKind::CareerSaved:
            return L"Your career, records and ghosts will be saved before closing.";
        case CloseConfirmationKind::RaceRestarts:
            return L"Your career and best laps will be saved.\n"
                   L"This unfinished race will restart from its matchup.";
        case CloseConfirmationKind::UnsavedProgressLost:
            return L"Progress since your last manual save will be lost.";
        case CloseConfirmationKind::PlainQuestion:
            // Leaves the switch for the general question below, which also answers for a value
            // outside the listed kinds.
            break;
    }
    return L"Close Torvane?";
}

std::wstring factorText(int factor) {
    return std::to_wstring(factor) + L"\u00D7";
}

}  // namespace

int MenuPanelGeometry::x(double units) const {
    return left + roundHalfAway(units * scale);
}

int MenuPanelGeometry::y(double units) const {
    return top + roundHalfAway(units * scale);
}

int MenuPanelGeometry::right(double unitsFromRightEdge) const {
    // Uses the rounded width and rounds the inset as x() does, so x(16) and right(16) leave equal
    // margins in pixels.
    return left + width - roundHalfAway(unitsFromRightEdge * scale);
}

MenuPanelGeometry menuPanelGeometry(int clientWidth, int clientHeight, GameMenuState state,
                                    std::uint32_t rowCount, bool recordRaceActive) {
    MenuPanelGeometry panel;
    // Height of the row block in design units, 36 for each row: three rows take 108.
    const int rows = kRowPitch * static_cast<int>(rowCount);
    switch (state) {
        case GameMenuState::Settings:
            panel.firstRowY = 64;
            panel.helpLine1Y = rows + 82;
            panel.helpLine2Y = rows + 107;
            panel.designHeight = rows + 238;
            break;
        case GameMenuState::QuitConfirmation:
        case GameMenuState::ClearPbConfirmation:
            // These pages have two rows, so the positions are fixed: the rows end at 166 + 72 =
            // 238, above the first help line at 262.
            panel.firstRowY = 166;
            panel.helpLine1Y = 262;
            panel.helpLine2Y = 287;
            panel.designHeight = 358;
            break;
        default: {
            // The record lines take the top of the game menu when a record race runs.
            const int base = recordRaceActive ? 112 : 64;
            panel.firstRowY = base;
            panel.helpLine1Y = base + rows + 18;
            panel.helpLine2Y = base + rows + 43;
            panel.designHeight = base + rows + 136;
            break;
        }
    }
    // The tightest of three limits wins, and designHeight must be set by then because it is the
    // divisor. A confirmation page in a 1280 by 720 client has min(1.5, 1.6, 2.01) = 1.5, so the
    // panel is 840 by 501 at 220, 109.
    const double scale = std::min(
        {1.5, clientWidth / 800.0, clientHeight / static_cast<double>(panel.designHeight)});
    // In a tiny client the lower bound wins over fitting, and the panel can stick out. At 100
    // pixels wide the scale is 0.3 instead of 0.125, the width is 168 and left is -34.
    panel.scale = std::max(scale, 0.3);
    panel.width = roundHalfAway(kDesignWidth * panel.scale);
    // The scale fits the full designHeight, but the panel is 24 units shorter, which leaves about
    // 12 units free above and below when the height is the limit.
    panel.height = roundHalfAway((panel.designHeight - 24) * panel.scale);
    panel.left = (clientWidth - panel.width) / 2;
    panel.top = (clientHeight - panel.height) / 2;
    return panel;
}

std::wstring integerScaleRowValue(const DisplaySettings& live, int clientWidth, int clientHeight) {
    // Whole-factor placement makes the height a multiple of 240, so the division gives the factor
    // really in use. A client less than 240 pixels high gives 0. Canvas width 0 selects the view
    // of the settings' aspect.
    const int inUse = presentationRect(clientWidth, clientHeight, live, 0).height / 240;
    if (live.integerScale == 0) {
        return L"Auto (" + factorText(inUse) + L")";
    }
    const int chosen = static_cast<int>(live.integerScale);
    // A chosen factor that doesn't fit is shown with its replacement: 6 chosen where 4 fits reads
    // as 6 using 4.
    if (chosen != inUse) {
        return factorText(chosen) + L" (using " + factorText(inUse) + L")";
    }
    return factorText(chosen);
}

std::optional<GameMenuPicture> gameMenuPicture(int clientWidth, int clientHeight,
                                               const GameMenuModel& menu,
                                               const std::wstring& statusText) {
    if (!menu.isOpen()) {
        return std::nullopt;
    }
    const bool settingsPage = menu.state == GameMenuState::Settings;
    const bool confirmation = menu.state == GameMenuState::QuitConfirmation ||
                              menu.state == GameMenuState::ClearPbConfirmation;
    // The same flag goes to menuPanelGeometry, which then starts the rows at 112 instead of 64,
    // and decides whether the two record lines at 48 and 72 are added. Using separate tests could
    // put those lines on top of the rows.
    const bool recordLines = menu.state == GameMenuState::GameMenu && menu.recordRaceActive;
    GameMenuPicture picture;
    const MenuPanelGeometry panel =
        menuPanelGeometry(clientWidth, clientHeight, menu.state, menu.rowCount(), recordLines);
    picture.panel = panel;
    picture.fontCharacterHeight = roundHalfAway(19 * panel.scale);
    auto at = [&panel](double x, double y, std::wstring text, OverlayColour colour) {
        return OverlayText{panel.x(x), panel.y(y), std::move(text), colour};
    };
    picture.title = at(24, 18, panelTitle(menu), kPanelTitleColour);
    if (confirmation) {
        // The question gets a rectangle, not a point, because its text can have several lines. It
        // ends at 150, before the first row at 166.
        picture.questionRect = OverlayRect{panel.x(24), panel.y(64), panel.right(24), panel.y(150)};
        picture.question = confirmationQuestion(menu);
    }
    std::vector<OverlayText>& texts = picture.texts;
    if (recordLines) {
        texts.push_back(at(24, 48, L"Target: " + menu.recordLabelText, kPanelAccentColour));
        const std::wstring best =
            menu.recordTiming == TimingCategory::Enhanced ? L"Enhanced PB: " : L"Original PB: ";
        texts.push_back(at(24, 72, best + menu.recordValueText, kPanelAccentColour));
    }
    // The highlight runs from 3 units above the row's text position to 30 below it, 33 of the 36
    // units between rows, so neighbouring rows' highlights don't touch. On the settings page row 2
    // lies at 64 + 72 = 136 and its highlight covers 133 to 166.
    const int selectedY = panel.firstRowY + kRowPitch * static_cast<int>(menu.selectedRow);
    picture.highlight =
        OverlayRect{panel.x(16), panel.y(selectedY - 3), panel.right(16), panel.y(selectedY + 30)};
    if (settingsPage) {
        for (std::uint32_t row = 0; row < kSettingsRowCount; ++row) {
            const int y = panel.firstRowY + kRowPitch * static_cast<int>(row);
            texts.push_back(at(28, y, settingsRowLabel(row, menu.live), kPanelRowColour));
            // Rows past the option list are actions and get a label without a value.
            if (row < kSettingsRowOptions.size()) {
                texts.push_back(at(250, y,
                                   settingsRowValue(row, menu.live, clientWidth, clientHeight),
                                   kPanelAccentColour));
            }
        }
    } else {
        const std::vector<std::wstring> labels = gameMenuRowLabels(menu);
        for (std::size_t row = 0; row < labels.size(); ++row) {
            const int y = panel.firstRowY + kRowPitch * static_cast<int>(row);
            texts.push_back(at(28, y, labels[row], kPanelRowColour));
        }
    }
    texts.push_back(
        at(24, panel.helpLine1Y,
           settingsPage ? L"Arrows / D-pad: select and change" : L"Arrows / D-pad: select",
           kPanelHelpColour));
    texts.push_back(at(24, panel.helpLine2Y,
                       confirmation ? L"Enter / A: confirm    Esc / B: cancel"
                                    : L"Enter / A: confirm    Esc / B: back",
                       kPanelHelpColour));
    if (settingsPage) {
        texts.push_back(at(24, panel.helpLine1Y + 50,
                           menu.live.controls == DrivingControls::Modern
                               ? L"Hold RT: accel   LT: brake   A / RB: boost"
                               : L"Stick / D-pad: accel/brake   A / RB: boost",
                           kPanelAccentColour));
    }
    // Confirmation pages show neither the status text nor the hint that stands in for it.
    if (!confirmation) {
        // These lines follow each other 25 units apart. On the settings page the driving hint
        // already takes the place at 50, so the status moves down to 75.
        const int statusY = panel.helpLine1Y + (settingsPage ? 75 : 50);
        if (!statusText.empty()) {
            texts.push_back(at(24, statusY, statusText, kPanelStatusColour));
        } else {
            texts.push_back(at(24, statusY,
                               settingsPage ? L"Preview changes; Apply saves your choices."
                                            : L"Esc / P / Start: resume    F11: fullscreen",
                               kPanelHelpColour));
        }
    }
    return picture;
}

std::optional<NoticeLayout> noticeLayout(int clientWidth, int clientHeight,
                                         const std::wstring& text) {
    // The lower limit keeps the widths below positive: at 80 pixels the box is 56 wide and the
    // text 32.
    if (text.empty() || clientWidth < 80 || clientHeight < 80) {
        return std::nullopt;
    }
    const double scale = std::clamp(clientHeight / 720.0, 0.7, 1.4);
    NoticeLayout layout;
    // In a Windows logical font a negative height asks for a character height rather than a cell
    // height. The cast drops the fraction: a 720 pixel high client gives -18, and the smallest
    // scale 0.7 gives -12.6, so -12.
    layout.fontHeight = static_cast<int>(scale * -18);
    // Leaves 12 pixels at each side until the box reaches its full 760, at a client width of 784.
    layout.boxWidth = std::min(clientWidth - 24, 760);
    layout.measureWidth = layout.boxWidth - 24;
    layout.boxLeft = (clientWidth - layout.boxWidth) / 2;
    return layout;
}

// The height must have been measured at layout.measureWidth, which equals the width of textRect;
// text wrapped at another width could need a different height.
NoticeBox noticeBox(const NoticeLayout& layout, int measuredTextHeight, bool warning) {
    NoticeBox notice;
    notice.box =
        OverlayRect{layout.boxLeft, 8, layout.boxLeft + layout.boxWidth, measuredTextHeight + 32};
    notice.textRect = OverlayRect{notice.box.left + 12, notice.box.top + 12, notice.box.right - 12,
                                  notice.box.bottom - 12};
    notice.frame = warning ? OverlayColour{214, 145, 83} : OverlayColour{83, 168, 185};
    notice.text = warning ? OverlayColour{255, 195, 131} : OverlayColour{183, 239, 234};
    return notice;
}

FrameRateLine frameRateLine(int clientWidth, int clientHeight, double framesPerSecond) {
    // The smaller ratio counts, so a narrow or a low window shrinks the text; 1280 by 720 gives
    // min(1, 1.33) = 1.
    const double scale = std::clamp(std::min(clientHeight / 720.0, clientWidth / 960.0), 0.75, 1.5);
    FrameRateLine line;
    line.fontCharacterHeight = roundHalfAway(14 * scale);
    // The two parts are rounded separately, which can differ from rounding their sum: at scale 1.1
    // they give 9 + 7 = 16, while 14 * 1.1 = 15.4 would give 15.
    line.x = roundHalfAway(8 * scale) + roundHalfAway(6 * scale);
    line.y = line.x;
    wchar_t text[64];
    std::swprintf(text, 64, L"%.1f FPS", framesPerSecond);
    line.text = text;
    line.colour = OverlayColour{241, 242, 235};
    return line;
}

}  // namespace tvn::app
