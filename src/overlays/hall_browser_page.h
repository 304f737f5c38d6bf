#pragma once

#include <cstdint>
#include <string_view>

#include "common/chip_ram_image.h"
#include "overlays/hall_browser_model.h"
#include "picture/native_menu_image.h"

namespace tvn {

// One field of the browser page: a frame (colour 7 with the focus, else 12) around an inner
// box of colour 1, with the text at (x, y) in colour 7 with the focus, else 15.
void drawHallBrowserField(const ChipRamImage& image, runtime::NativeMenuImage& page,
                          const HallBrowserModel& model, HallBrowserFocus field,
                          std::string_view text, std::uint32_t x, std::uint32_t y,
                          std::uint32_t width);

// The Hall browser page over the Hall of Fame picture: the driver, the four fields, the column
// header, the rows of the shown page (or the loading, unavailable or empty notice), the page
// field and, when the selected row can be raced, the "Race ghost" hint. Reads the image only.
runtime::NativeMenuImage drawHallBrowserPage(const ChipRamImage& image,
                                             const HallBrowserModel& model);

}  // namespace tvn
