#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace tvn::runtime {

// A failing system call of the Hall lock: std::runtime_error with the message followed by
// " (Windows error N)" (platform::withSystemErrorCode), N the code in unsigned decimal.
[[noreturn]] void throwWindowsError(std::string_view message, std::uint32_t code);

// An Original Hall index or table of another version, content identity or rules identity:
// readable, but never to be used or overwritten (its generation is Unsupported).
class UnsupportedHallTable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Hall ghost file of another version, content or rules: Unsupported, never overwritten.
class UnsupportedHallGhost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace archive_detail {

// A file operation of the Hall archive failed for a reason other than "not found". Readers let
// it pass through unchanged: it ends the whole read or commit, where damage only marks one
// generation. The message is the step and " (Windows error N)" (platform::withSystemErrorCode).
class HallIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwHallIoError(std::string_view step, std::uint32_t code);

}  // namespace archive_detail

}  // namespace tvn::runtime
