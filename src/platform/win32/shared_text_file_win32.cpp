/*
 * Opens a file for writing while other processes may read or write it too, and writes whole byte
 * ranges to it. Errors travel as Win32 codes with 0 for success, and a failed open carries no
 * file.
 */
#include <windows.h>

#include <algorithm>

#include "platform/shared_text_file.h"
#include "platform/win32/file_helpers_win32.h"

namespace tvn::platform {

SharedTextFile::Opened SharedTextFile::open(const std::filesystem::path& path, Creation creation) {
    SystemError error = 0;
    const auto name = extendedLengthName(path, error);
    if (!name) {
        return {std::nullopt, error, false};
    }
    const HANDLE handle = CreateFileW(
        name->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        creation == Creation::New ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        // The last value sets "the name is already taken" apart from other failures.
        return {std::nullopt, error, error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS};
    }
    return {SharedTextFile(SystemHandle(fromHandle(handle))), 0, false};
}

SystemError SharedTextFile::writeAll(std::string_view bytes) {
    // Keeps each length within WriteFile's 32-bit count: 2.5 GiB goes out as 1, 1 and 0.5 GiB when
    // each call writes in full.
    constexpr std::size_t kMaxChunk = 1u << 30;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<DWORD>(std::min(bytes.size() - done, kMaxChunk));
        DWORD put = 0;
        if (!WriteFile(toHandle(handle_.value()), bytes.data() + done, chunk, &put, nullptr)) {
            return lastError();
        }
        // A call that succeeds but writes nothing would otherwise repeat forever.
        if (put == 0) {
            return ERROR_WRITE_FAULT;
        }
        done += put;
    }
    return 0;
}

}  // namespace tvn::platform
