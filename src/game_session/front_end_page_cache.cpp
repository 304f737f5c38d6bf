/*
 * Hands out the last drawn page again while request and image bytes are unchanged, and converts
 * its colours only on demand.
 */
#include "game_session/front_end_page_cache.h"

#include <algorithm>

#include "picture/menu_pictures.h"

namespace tvn {

const runtime::NativeMenuImage& FrontEndPageCache::page(const ChipRamImage& image,
                                                        const FrontEndPageRequest& request) {
    const auto bytes = image.bytes();
    if (request_ == request && std::ranges::equal(bytes, imageBytes_)) {
        return page_;
    }
    // The key is dropped before drawing and set again last, so if composing throws, the next call
    // cannot match a half-updated page.
    request_.reset();
    coloursConverted_ = false;
    ++drawings_;
    page_ = composeRequestedPage(image, request);
    imageBytes_.assign(bytes.begin(), bytes.end());
    request_ = request;
    return page_;
}

const std::vector<std::uint32_t>& FrontEndPageCache::colours() {
    if (!coloursConverted_) {
        convertMenuImageToColours(page_, colours_);
        coloursConverted_ = true;
    }
    return colours_;
}

}  // namespace tvn
