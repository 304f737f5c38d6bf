/*
 * Reads a whole disk file into memory in one call, as long as its size is within the caller's
 * limit. The size is compared with the limit before the buffer is allocated, so an oversized file
 * costs no memory. Every return after a successful open closes the handle first.
 */
#include <windows.h>

#include <algorithm>

#include "platform/bounded_file_read.h"

namespace tvn::platform {

BoundedRead readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    BoundedRead result;
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        result.error = GetLastError();
        result.outcome =
            (result.error == ERROR_FILE_NOT_FOUND || result.error == ERROR_PATH_NOT_FOUND)
                ? BoundedReadOutcome::NotFound
                : BoundedReadOutcome::Failed;
        return result;
    }
    // The argument is evaluated before the body runs, so a GetLastError() at the call is read
    // before CloseHandle can overwrite it. Bytes already read are dropped: a failed result carries
    // no partial content.
    const auto fail = [&](DWORD error) {
        CloseHandle(handle);
        result.outcome = BoundedReadOutcome::Failed;
        result.error = error;
        result.bytes.clear();
        return result;
    };
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
        return fail(GetLastError());
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return fail(ERROR_DIRECTORY);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0) {
        return fail(GetLastError());
    }
    // A file of exactly maxBytes is still accepted.
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        CloseHandle(handle);
        result.outcome = BoundedReadOutcome::TooLarge;
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    // ReadFile may deliver less than asked, so the position advances by what arrived. An empty
    // file skips the loop.
    while (done < result.bytes.size()) {
        DWORD got = 0;
        // ReadFile takes a 32-bit length.
        const auto chunk =
            static_cast<DWORD>(std::min<std::size_t>(result.bytes.size() - done, 1u << 30));
        if (!ReadFile(handle, result.bytes.data() + done, chunk, &got, nullptr)) {
            return fail(GetLastError());
        }
        // Success with zero bytes means the end came before the measured size, as when the file
        // shrank meanwhile.
        if (got == 0) {
            return fail(ERROR_HANDLE_EOF);
        }
        done += got;
    }
    CloseHandle(handle);
    return result;
}

}  // namespace tvn::platform
