#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_session/session_codes.h"
#include "picture/native_menu_image.h"
#include "picture/palette_fade.h"

namespace tvn {

// The front end's picture between pages: the picture it holds, the palette fade over it, and
// the sequencer's step with the timer of its timed steps. The front end never cuts from one
// picture to the next: the session starts a fade here, and takes the step that follows once
// `advance` says the fade or the timer has run out.
class FrontEndFade {
public:
    // The palettes named by address are read from `image`, which must outlive the fade.
    explicit FrontEndFade(const ChipRamImage& image) : image_(image) {}

    TransitionStep step() const { return step_; }
    bool running() const { return step_ != TransitionStep::None; }
    void setStep(TransitionStep step) { step_ = step; }

    // The picture the fade shows, one colour index a pixel.
    const std::vector<std::uint16_t>& canvas() const { return canvas_; }
    void showPage(const runtime::NativeMenuImage& page) { showPixels(page.pixels); }
    void showPixels(std::span<const std::uint8_t> pixels);
    void showCanvas(std::vector<std::uint16_t> canvas) { canvas_ = std::move(canvas); }

    PaletteFade& palette() { return palette_; }
    const PaletteFade& palette() const { return palette_; }
    // A fade out to colour 0 of the palette at `paletteAddress`.
    void fadeToColourOf(std::uint32_t paletteAddress);
    // A fade in to the palette at `paletteAddress`.
    void fadeInTo(std::uint32_t paletteAddress);
    // `page` shown, fading in to its own colours.
    void fadeInToPage(const runtime::NativeMenuImage& page);
    // The palette at `paletteAddress` at once, ending any fade.
    void setPaletteOf(std::uint32_t paletteAddress);

    // The timed steps (a black screen held for a while) wait out `seconds`.
    void startTimer(double seconds) { seconds_ = seconds; }
    // Lets `elapsedSeconds` pass: the timer of a timed step runs down, the fade of any other
    // step advances. True when the step's wait is over and the step that follows is due.
    bool advance(double elapsedSeconds);

private:
    bool timed() const {
        return step_ == TransitionStep::SaveMenuBlack || step_ == TransitionStep::RaceScreenBlack;
    }

    const ChipRamImage& image_;
    TransitionStep step_ = TransitionStep::OpeningFadeIn;
    PaletteFade palette_;
    std::vector<std::uint16_t> canvas_;
    double seconds_ = 0.0;
};

}  // namespace tvn
