#pragma once

#include <string>
#include <string_view>

#include "common/chip_ram_image.h"
#include "picture/native_menu_image.h"
#include "records/hall/enhanced_hall_ghost.h"
#include "records/hall/hall_board_key.h"
#include "records/hall/hall_ghost.h"

// A Practice race against a Hall ghost: the menus are sent to the Practice track preview of the
// ghost's track and league, and the preview carries a line naming the rival.
namespace tvn {

// Puts the image's menus on the Practice preview of `board`'s track and league: the league, the
// Practice division and slot that hold the track, its variant, and the preview's page code.
// std::logic_error "Hall track is absent from the Practice division map" when no Practice
// division holds the track; the image is unchanged then.
void setHallPracticeImage(ChipRamImage& image, runtime::HallBoardKey board);

// "Hall rival: " with the name, the lap time and " Super" or " Normal".
std::string hallRivalText(const runtime::PinnedHallGhost& ghost);
// "Enhanced rival: " with the name and the time in milliseconds.
std::string enhancedRivalText(const runtime::PinnedEnhancedHallGhost& ghost);

// The Practice track preview `preview` (its palette from the image) with the rival line in
// colour 15 on a band of colour 0 along the foot of the page.
runtime::NativeMenuImage composeRivalBannerPage(const ChipRamImage& image,
                                                const MenuPixels& preview, std::string_view text);

}  // namespace tvn
