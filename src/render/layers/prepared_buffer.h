#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tvn {

// Gives `buffer` room for `count` elements, every one of them written once, and keeps its size
// and contents: growing it later within that room neither allocates nor touches fresh pages,
// which in the middle of a picture would cost more than the picture itself.
template <typename T>
void reserveWritten(std::vector<T>& buffer, std::size_t count) {
    if (buffer.capacity() >= count) {
        return;
    }
    std::vector<T> grown(count);
    std::copy(buffer.begin(), buffer.end(), grown.begin());
    grown.resize(buffer.size());
    buffer.swap(grown);
}

}  // namespace tvn
