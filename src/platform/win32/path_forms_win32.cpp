/*
 * Gives the portable code its path operations on Windows. Most of them only convert to UTF-16
 * text, apply the shared Windows path rules and convert back, without touching the disk. Resolving
 * a path does ask the system: it walks up to the deepest part that exists, gets that part's final
 * name and appends the remainder. Failures on that route are thrown as filesystem_error.
 */
#include <windows.h>

#include <string>
#include <system_error>

#include "platform/extended_length_form.h"
#include "platform/path_forms.h"
#include "platform/system_error_category.h"
#include "platform/windows_path_rules.h"

namespace tvn::platform {

namespace {

// wchar_t is UTF-16 here: the code units are copied as they are, so no conversion can fail.
std::u16string units(const std::filesystem::path& path) {
    const std::wstring& native = path.native();
    return std::u16string(native.begin(), native.end());
}

std::filesystem::path fromUnits(std::u16string_view text) {
    return std::filesystem::path(std::wstring(text.begin(), text.end()));
}

std::wstring wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

// The exception names the path the caller passed in, not the shortened one being tried, and its
// code holds the Win32 error number.
[[noreturn]] void failCanonical(const std::filesystem::path& path, DWORD error) {
    throw std::filesystem::filesystem_error(
        "weakly_canonical", path, std::error_code(static_cast<int>(error), systemErrorCategory()));
}

// Errors that say the path does not exist (as opposed to: it cannot be looked at).
bool meansMissing(DWORD error) {
    // Other errors, such as access denied, fall to the default and end the walk with an exception.
    // Treating them as missing would leave an existing folder unresolved.
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_NOT_READY:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return true;
        default:
            return false;
    }
}

std::u16string finalPathOf(const std::filesystem::path& original, std::u16string_view existing) {
    // The extended-length form lifts the MAX_PATH limit on the name.
    const std::wstring name = wide(extendedLengthForm(existing));
    // No access rights: only the name is asked for; backup semantics let folders open too.
    const HANDLE handle =
        CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failCanonical(original, GetLastError());
    }
    // On success the returned length excludes the terminator; when the buffer is too small, it is
    // the needed size including it. A name of 300 characters first returns 301, the buffer grows
    // to 301, and the next call returns 300, which fits. It is a loop because a rename between
    // calls can make the name longer.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            // Saved first, since CloseHandle may change the last error.
            const DWORD error = GetLastError();
            CloseHandle(handle);
            failCanonical(original, error);
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.assign(length, L'\0');
    }
    CloseHandle(handle);
    // The system returns the name with an extended-length prefix, which callers should not see.
    return plainFormOfExtendedLengthPath(std::u16string(buffer.begin(), buffer.end()));
}

}  // namespace

std::filesystem::path weaklyCanonicalPath(const std::filesystem::path& absolute) {
    // The text is normalised before the disk is asked, and the later steps measure and cut this
    // form.
    const std::u16string normal = lexicallyNormalWindowsPath(units(absolute));
    const std::size_t rootLength = windowsRootPart(normal).size();
    std::u16string existing = normal;
    // Drops one element per round until the system knows the path. If only C:\a exists, C:\a\b\c
    // takes three rounds.
    for (;;) {
        const std::wstring name = wide(extendedLengthForm(existing));
        if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) {
            break;
        }
        const DWORD error = GetLastError();
        if (!meansMissing(error)) {
            failCanonical(absolute, error);
        }
        // Stops the walk at the root, where no element is left to remove.
        if (existing.size() <= rootLength) {
            // Not even the root exists (a share that cannot be reached): nothing to resolve.
            return fromUnits(normal);
        }
        existing = windowsPathWithoutLastElement(existing);
    }
    // Opening follows links, so this is the target's path and may be on another drive.
    std::u16string result = finalPathOf(absolute, existing);
    // Relies on the existing part being a prefix of the normal form. If C:\link leads to D:\data,
    // then C:\link\new\x.txt leaves \new\x.txt, loses its leading separator and becomes
    // D:\data\new\x.txt. When the result is a drive root it already ends in a separator, so none
    // is added.
    if (existing.size() < normal.size()) {
        // The part that does not exist yet, kept as it was written.
        std::u16string_view rest = std::u16string_view(normal).substr(existing.size());
        while (!rest.empty() && rest.front() == u'\\') {
            rest.remove_prefix(1);
        }
        if (!result.empty() && result.back() != u'\\') {
            result += u'\\';
        }
        result += rest;
    }
    return fromUnits(result);
}

std::filesystem::path lexicallyNormalPath(const std::filesystem::path& path) {
    return fromUnits(lexicallyNormalWindowsPath(units(path)));
}

std::filesystem::path rootPartOf(const std::filesystem::path& path) {
    const std::u16string text = units(path);
    return fromUnits(windowsRootPart(text));
}

bool hasCharacterRefusedInNames(const std::filesystem::path& path) {
    return hasCharacterRefusedInWindowsNames(units(path));
}

bool isFullyQualifiedPath(const std::filesystem::path& path) {
    return isFullyQualifiedWindowsPath(units(path));
}

std::filesystem::path pathWithoutLastElement(const std::filesystem::path& path) {
    return fromUnits(windowsPathWithoutLastElement(units(path)));
}

// Joins as text, unlike the path operator /, where an absolute name would replace the folder. An
// empty folder gives the name alone, and a folder ending in either kind of slash gets no second
// separator.
std::filesystem::path childPath(const std::filesystem::path& folder,
                                const std::filesystem::path& name) {
    std::wstring text = folder.native();
    if (!text.empty() && text.back() != L'\\' && text.back() != L'/') {
        text += L'\\';
    }
    text += name.native();
    return std::filesystem::path(text);
}

}  // namespace tvn::platform
