#include "game_session/front_end_page_cache.h"

#include <algorithm>

namespace tvn {

const runtime::NativeMenuImage& FrontEndPageCache::page(const ChipRamImage& image,
                                                        const FrontEndPageRequest& request) {
    const auto bytes = image.bytes();
    if (request_ == request && std::ranges::equal(bytes, imageBytes_)) {
        return page_;
    }
    request_.reset();
    ++drawings_;
    page_ = composeRequestedPage(image, request);
    imageBytes_.assign(bytes.begin(), bytes.end());
    request_ = request;
    return page_;
}

}  // namespace tvn
