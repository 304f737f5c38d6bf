#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/chip_ram_image.h"
#include "game_session/front_end_page_request.h"
#include "picture/native_menu_image.h"

namespace tvn {

// The last front-end page drawn, kept with its request and a copy of the whole image it was
// drawn from. A page is drawn from nothing else, so while neither changes it is handed out
// again instead of being drawn once more: the menus ask for their page at every host frame,
// twice, and almost always for the same page. Any byte of the image that differs, read by the
// page or not, draws it afresh.
class FrontEndPageCache {
public:
    // The page `request` names over `image`, drawn now unless the kept page is it. The reference
    // holds until the next call. A failed drawing keeps no page.
    const runtime::NativeMenuImage& page(const ChipRamImage& image,
                                         const FrontEndPageRequest& request);

    // The kept page in colours, converted once after each drawing (the conversion's failure
    // passes through and keeps nothing). The reference holds until the next call of page.
    const std::vector<std::uint32_t>& colours();

    // How many pages were drawn so far.
    std::uint64_t drawings() const { return drawings_; }

private:
    std::optional<FrontEndPageRequest> request_;
    std::vector<std::uint8_t> imageBytes_;
    runtime::NativeMenuImage page_;
    std::vector<std::uint32_t> colours_;
    bool coloursConverted_ = false;
    std::uint64_t drawings_ = 0;
};

}  // namespace tvn
