#include <windows.h>

#include <string>
#include <vector>

#include "platform/folder_creation.h"
#include "platform/windows_path_rules.h"

namespace tvn::platform {

SystemError createFolderAndParents(const std::filesystem::path& folder) {
    const std::wstring& native = folder.native();
    std::u16string current =
        lexicallyNormalWindowsPath(std::u16string(native.begin(), native.end()));
    const std::size_t rootLength = windowsRootPart(current).size();
    // Walk up to the deepest folder that exists, remembering the ones to create.
    std::vector<std::wstring> missing;
    // A relative path ends its walk at the current folder, which exists.
    while (!current.empty()) {
        const std::wstring name(current.begin(), current.end());
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                return ERROR_DIRECTORY;
            }
            break;
        }
        missing.push_back(name);
        if (current.size() <= rootLength) {
            break;
        }
        current = windowsPathWithoutLastElement(current);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!CreateDirectoryW(it->c_str(), nullptr)) {
            const DWORD error = GetLastError();
            // Another process may have made it in the meantime.
            const DWORD attributes = GetFileAttributesW(it->c_str());
            if (error != ERROR_ALREADY_EXISTS || attributes == INVALID_FILE_ATTRIBUTES ||
                (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                return error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error;
            }
        }
    }
    return 0;
}

}  // namespace tvn::platform
