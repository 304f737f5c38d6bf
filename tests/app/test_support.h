#pragma once

#include <filesystem>

namespace tvn::app::test_support {

// A path from its native text, without any conversion of the separators.
inline std::filesystem::path hostPath(const std::filesystem::path::string_type& text) {
    return std::filesystem::path(text);
}

// Makes `folder` the current directory for the object's life; the old one comes back after.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentDirectory() { std::filesystem::current_path(before_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path before_;
};

}  // namespace tvn::app::test_support
