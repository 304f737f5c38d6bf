#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tvn::app::testing {

// Runs `action` and expects it to throw `Error` with exactly `message`.
template <class Error, class Action>
void expectThrowsMessage(Action&& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "nothing thrown; expected: " << message;
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), message);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "another exception: " << error.what() << "; expected: " << message;
    }
}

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

}  // namespace tvn::app::testing
