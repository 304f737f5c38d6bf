#include "platform/file_io.h"

namespace tvn::platform {

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                       std::uint64_t maxBytes) {
    auto file = InputFile::open(path);
    if (!file) {
        return std::nullopt;
    }
    const auto size = file->size();
    if (!size || *size > maxBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    if (!file->readExact(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace tvn::platform
