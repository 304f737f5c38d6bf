#include "app/win32/ready_mark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "app/win32/gdi_picture.h"

namespace tvn::app {
namespace {

using test_support::Picture;

constexpr std::uint32_t kStatusBand = 0x1C232C;
constexpr int kLineWidth = 320;
constexpr int kLineHeight = 40;

struct StatusInk {
    int left = kLineWidth;
    int right = -1;
    int top = kLineHeight;
    int bottom = -1;
};

// The ink of columns [from, to) of the picture.
StatusInk inkOf(const Picture& picture, int from, int to) {
    StatusInk ink;
    for (int x = from; x < std::min(to, kLineWidth); ++x) {
        for (int y = 0; y < kLineHeight; ++y) {
            if (picture.at(x, y) != kStatusBand) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

bool columnInked(const Picture& picture, int x) {
    return inkOf(picture, x, x + 1).right >= 0;
}

// The status line at the launcher's size at 96 DPI, in a font that may lack the check mark (the
// fonts Wine offers have none): the mark is a tick, lowest in its left half, higher at its right
// end than at its left, and its left end no upright as the box of a missing glyph has; the text
// follows it after a gap.
TEST(ReadyStatus, DrawsATickBeforeTheText) {
    Picture picture(kLineWidth, kLineHeight);
    RECT all{0, 0, kLineWidth, kLineHeight};
    HBRUSH brush = CreateSolidBrush(RGB(0x1C, 0x23, 0x2C));
    FillRect(picture.context(), &all, brush);
    DeleteObject(brush);
    HFONT font =
        CreateFontW(-13, 0, 0, 0, 600, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
    drawReadyStatus(picture.context(), {17, 6, 300, 30}, font, RGB(146, 211, 168),
                    L"  Game data ready");
    DeleteObject(font);

    const StatusInk everything = inkOf(picture, 0, kLineWidth);
    ASSERT_GE(everything.left, 17) << "nothing is drawn left of the line";
    // The mark: from the first inked column to the first gap of three clear columns.
    int end = everything.left;
    while (end < kLineWidth && (columnInked(picture, end) || columnInked(picture, end + 1) ||
                                columnInked(picture, end + 2))) {
        ++end;
    }
    const StatusInk mark = inkOf(picture, everything.left, end);
    ASSERT_GE(mark.right - mark.left, 3) << "a mark several pixels wide";
    ASSERT_GE(mark.bottom - mark.top, 4) << "and several high";
    EXPECT_GT(inkOf(picture, end, kLineWidth).right, end + 40) << "the text follows the mark";

    const StatusInk leftEnd = inkOf(picture, mark.left, mark.left + 1);
    EXPECT_LE(leftEnd.bottom - leftEnd.top, (mark.bottom - mark.top) / 2)
        << "the mark's left end is not an upright";
    const int middle = (mark.left + mark.right) / 2;
    EXPECT_LT(inkOf(picture, middle + 1, mark.right + 1).top,
              inkOf(picture, mark.left, middle + 1).top)
        << "its right arm rises higher than its left";
    EXPECT_EQ(inkOf(picture, mark.left, middle + 1).bottom, mark.bottom)
        << "its lowest point lies in its left half";
}

}  // namespace
}  // namespace tvn::app
