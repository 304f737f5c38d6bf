/*
 * Hands a child's handle from one object to the next and leaves -1 behind, so that a single object
 * kills the child and waits for it.
 */
#include <utility>

#include "platform/child_process.h"

namespace tvn::platform {

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), killed_(other.killed_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, -1);
        killed_ = other.killed_;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    release();
}

void ChildProcess::release() noexcept {
    if (handle_ != -1) {
        // Killed before the wait, which would otherwise block until the child ended by itself.
        kill();
        wait();
    }
}

}  // namespace tvn::platform
