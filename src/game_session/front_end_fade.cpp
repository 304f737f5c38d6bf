/*
 * Holds the outgoing or incoming picture and moves its palette between pages. The owner sets a
 * step, starts a fade or timer, then calls advance each frame until it returns true.
 */
#include "game_session/front_end_fade.h"

#include "picture/original_palette.h"

namespace tvn {

void FrontEndFade::showPixels(std::span<const std::uint8_t> pixels) {
    // Each byte index is widened to the canvas's 16 bits.
    canvas_.assign(pixels.begin(), pixels.end());
}

void FrontEndFade::fadeToColourOf(std::uint32_t paletteAddress) {
    palette_.fadeToColour(readImagePalette(image_, paletteAddress)[0]);
}

void FrontEndFade::fadeInTo(std::uint32_t paletteAddress) {
    palette_.fadeToPalette(readImagePalette(image_, paletteAddress));
}

void FrontEndFade::fadeInToPage(const runtime::NativeMenuImage& page) {
    showPage(page);
    palette_.fadeToPalette(originalPaletteOfColours(page.colours));
}

void FrontEndFade::setPaletteOf(std::uint32_t paletteAddress) {
    palette_.setPalette(readImagePalette(image_, paletteAddress));
}

bool FrontEndFade::advance(double elapsedSeconds) {
    // In a timed step only the timer runs; the palette stands still until the step changes.
    if (timed()) {
        seconds_ -= elapsedSeconds;
        return !(seconds_ > 0.0);
    }
    palette_.advance(elapsedSeconds);
    return !palette_.active();
}

}  // namespace tvn
