#pragma once

#include <cstdint>
#include <utility>

namespace tvn::platform {

// The one owner of an open system handle (a file descriptor on POSIX, a HANDLE on Windows) that
// the platform's file classes hold: move-only, closed by the destructor. -1 stands for "none" on
// both systems, as a descriptor and as INVALID_HANDLE_VALUE.
class SystemHandle {
public:
    static constexpr std::intptr_t kNone = -1;

    SystemHandle() = default;
    explicit SystemHandle(std::intptr_t value) : value_(value) {}

    SystemHandle(SystemHandle&& other) noexcept : value_(std::exchange(other.value_, kNone)) {}
    SystemHandle& operator=(SystemHandle&& other) noexcept {
        if (this != &other) {
            close();
            value_ = std::exchange(other.value_, kNone);
        }
        return *this;
    }
    SystemHandle(const SystemHandle&) = delete;
    SystemHandle& operator=(const SystemHandle&) = delete;
    ~SystemHandle() { close(); }

    std::intptr_t value() const { return value_; }
    bool isOpen() const { return value_ != kNone; }

private:
    // close(2) or CloseHandle, once; afterwards the object holds none.
    void close() noexcept;

    std::intptr_t value_ = kNone;
};

}  // namespace tvn::platform
