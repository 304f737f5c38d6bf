/*
 * Makes a path absolute through GetFullPathNameW, then passes it to extendedLengthForm for the
 * extended-length spelling. A system failure surfaces as std::filesystem::filesystem_error.
 */
#include <windows.h>

#include <string>
#include <system_error>

#include "platform/extended_length_form.h"
#include "platform/paths.h"

namespace tvn::platform {

std::filesystem::path absolutePath(const std::filesystem::path& path) {
    const std::wstring& input = path.native();
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(input.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            throw std::filesystem::filesystem_error(
                "absolute", path,
                std::error_code(static_cast<int>(GetLastError()), std::system_category()));
        }
        // On success the length leaves out the terminator, so it is below the buffer size;
        // otherwise it is the size needed, terminator included. A 300-character result first
        // returns 301, and the second pass, with 301 places, returns 300.
        if (length < full.size()) {
            full.resize(length);
            return std::filesystem::path(full);
        }
        full.assign(length, L'\0');
    }
}

std::filesystem::path toExtendedLengthPath(const std::filesystem::path& path) {
    const std::u16string absolute = absolutePath(path).u16string();
    return std::filesystem::path(extendedLengthForm(absolute));
}

}  // namespace tvn::platform
