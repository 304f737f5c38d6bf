#include <windows.h>
// windows.h first: shellapi.h relies on its types.
#include <shellapi.h>

#include "platform/process_info.h"

namespace tvn::platform {

std::optional<std::filesystem::path> runningExecutablePath() {
    // The longest path the system can hand out; a result that fills the buffer was cut.
    constexpr DWORD kCapacity = 32768;
    std::wstring buffer(kCapacity, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), kCapacity);
    if (length == 0 || length >= kCapacity) {
        return std::nullopt;
    }
    buffer.resize(length);
    return std::filesystem::path(buffer);
}

std::optional<std::vector<std::wstring>> processArguments() {
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr) {
        return std::nullopt;
    }
    std::vector<std::wstring> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.emplace_back(split[i]);
    }
    LocalFree(split);
    return arguments;
}

}  // namespace tvn::platform
