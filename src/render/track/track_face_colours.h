#pragma once

#include <cstdint>

// The colour rules every track renderer shares, so that a segment looks the same whichever
// renderer paints it.
namespace tvn {

struct TrackSidePalette {
    std::uint8_t sideColour = 0;
    std::uint8_t oddSegmentColour = 0;
    std::uint8_t useSideColour = 0;
};

// Road faces alternate entries 1 and 2 segment by segment; flag 0x20 paints in colour 0.
constexpr std::uint8_t roadFaceColour(std::uint8_t segment, std::uint8_t sectionFlags) {
    return (sectionFlags & 0x20) != 0 ? 0 : static_cast<std::uint8_t>(1 + (segment & 1));
}

constexpr std::uint8_t sideFaceColour(std::uint8_t segment, const TrackSidePalette& palette,
                                      bool askSideColour) {
    if (askSideColour && palette.useSideColour != 0) {
        return palette.sideColour;
    }
    return (segment & 1) != 0 ? palette.oddSegmentColour : 15;
}

// Colour byte of a queue block's edge lines; bit 7 (only in the last band) means none.
constexpr std::uint8_t edgeLineColourOf(std::int8_t pieceCounter, bool parity) {
    if (pieceCounter < 38) {
        return parity ? 3 : 9;
    }
    if (pieceCounter < 44) {
        return parity ? 3 : (pieceCounter >= 42 ? 11 : 10);
    }
    return 0x8B;
}

}  // namespace tvn
