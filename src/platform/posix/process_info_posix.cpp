/*
 * Reads the program's own path and arguments from the /proc file system of Linux.
 */
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/process_info.h"
#include "platform/wide_text.h"

namespace tvn::platform {

std::optional<std::filesystem::path> runningExecutablePath() {
    constexpr std::size_t kCapacity = 32768;
    std::string buffer(kCapacity, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), kCapacity);
    // readlink cuts a long path without an error, so a full buffer may hold only part of it and is
    // refused.
    if (length <= 0 || static_cast<std::size_t>(length) >= kCapacity) {
        return std::nullopt;
    }
    buffer.resize(static_cast<std::size_t>(length));
    return std::filesystem::path(buffer);
}

std::optional<std::vector<std::wstring>> processArguments() {
    // The arguments as the kernel keeps them: each one ended by a zero byte.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::wstring> arguments;
    std::size_t start = 0;
    // For "tvn", zero, "-x", zero the pieces are 0 to 3 and 4 to 6; start then is 7, the size, and
    // the loop ends. Two zero bytes in a row give an empty argument.
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        arguments.push_back(wideFromUtf8(std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }
    return arguments;
}

}  // namespace tvn::platform
