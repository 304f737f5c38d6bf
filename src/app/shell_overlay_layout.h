#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/game_menu_model.h"

namespace tvn::app {

// What the shell paints over the game picture, worked out without drawing: the game menu panel
// in its states, the notice box and the frame-rate line. Positions are client pixels; the
// Windows side only creates the fonts and brushes and draws these.

struct OverlayColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const OverlayColour&, const OverlayColour&) = default;
};

inline constexpr OverlayColour kPanelFillColour{19, 25, 35};
inline constexpr OverlayColour kPanelFrameColour{78, 103, 130};
inline constexpr OverlayColour kPanelTitleColour{245, 247, 250};
inline constexpr OverlayColour kPanelHelpColour{167, 180, 197};
inline constexpr OverlayColour kPanelAccentColour{148, 213, 243};
inline constexpr OverlayColour kPanelHighlightColour{35, 65, 91};
inline constexpr OverlayColour kPanelRowColour{237, 242, 247};
inline constexpr OverlayColour kPanelStatusColour{255, 170, 130};
// The dimming over the whole client area: black at alpha 176.
inline constexpr std::uint32_t kMenuDimmingArgb = 0xB0000000u;

struct OverlayRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const OverlayRect&, const OverlayRect&) = default;
};

struct OverlayText {
    int x = 0;
    int y = 0;
    std::wstring text;
    OverlayColour colour;
    friend bool operator==(const OverlayText&, const OverlayText&) = default;
};

// The panel's size and scale. It is laid out in units of a 560-wide design; a point (x, y) is
// drawn at (left + round(x s), top + round(y s)), halves away from zero.
struct MenuPanelGeometry {
    double scale = 0.0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int designHeight = 0;  // H, the height the scale is chosen for
    int firstRowY = 0;
    int helpLine1Y = 0;
    int helpLine2Y = 0;

    int x(double units) const;
    int y(double units) const;
    int right(double unitsFromRightEdge) const;  // the panel's right edge less `units`
};

MenuPanelGeometry menuPanelGeometry(int clientWidth, int clientHeight, GameMenuState state,
                                    std::uint32_t rowCount, bool recordRaceActive);

// The whole panel of one open state.
struct GameMenuPicture {
    MenuPanelGeometry panel;
    int fontCharacterHeight = 0;  // "Segoe UI", normal weight
    OverlayText title;
    // The confirmations' question, word-wrapped in its rectangle.
    std::optional<OverlayRect> questionRect;
    std::wstring question;
    OverlayRect highlight;  // the selected row's bar
    // Record lines, row labels and values, help lines, the controls hint and the status line.
    std::vector<OverlayText> texts;
};

// None while the menu is closed. `statusText` is the application's status (a failed save).
std::optional<GameMenuPicture> gameMenuPicture(int clientWidth, int clientHeight,
                                               const GameMenuModel& menu,
                                               const std::wstring& statusText);

// The settings page's value of the integer-scale row: the chosen factor and the one in use for
// this client size ("Auto (3×)", "5× (using 3×)", "2×").
std::wstring integerScaleRowValue(const DisplaySettings& live, int clientWidth, int clientHeight);

// The personal-best notice: a box at the top centre, as tall as its word-wrapped text.
struct NoticeLayout {
    int fontHeight = 0;  // the GDI height: negative, a character height of about 18 s
    int boxLeft = 0;
    int boxWidth = 0;
    int measureWidth = 0;  // the width the text is wrapped in
};

// None when there is no text or the client area is below 80 pixels either way.
std::optional<NoticeLayout> noticeLayout(int clientWidth, int clientHeight,
                                         const std::wstring& text);

struct NoticeBox {
    OverlayRect box;
    OverlayRect textRect;  // the box inset by 12
    OverlayColour frame;
    OverlayColour text;
};

NoticeBox noticeBox(const NoticeLayout& layout, int measuredTextHeight, bool warning);

// The frames-per-second line in the top-left corner ("Consolas", weight 600).
struct FrameRateLine {
    int fontCharacterHeight = 0;
    int x = 0;
    int y = 0;
    std::wstring text;  // "59.9 FPS"
    OverlayColour colour;
};

FrameRateLine frameRateLine(int clientWidth, int clientHeight, double framesPerSecond);

}  // namespace tvn::app
