#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tvn::platform {

// A program started by this process, for tests that must see what a sudden death leaves on
// disk. Move-only; a process still running when the object goes is killed and waited for.
class ChildProcess {
public:
    // Starts `program` with `arguments` (UTF-8, the program itself not included); none when the
    // system cannot start it (Windows: CreateProcessW with a quoted command line; POSIX:
    // posix_spawn).
    static std::optional<ChildProcess> start(const std::filesystem::path& program,
                                             const std::vector<std::string>& arguments);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Ends the process at once, wherever it is, without letting it clean up (Windows:
    // TerminateProcess; POSIX: SIGKILL). False when the system refused.
    bool kill();

    // Waits for the process to end: its exit code, or none when it was killed (by kill() or
    // anything else) or the wait failed. Waiting again after the end gives none.
    std::optional<int> wait();

private:
    explicit ChildProcess(std::intptr_t handle) : handle_(handle) {}
    void release() noexcept;

    std::intptr_t handle_;  // the process handle (Windows) or id (POSIX); -1 when none
    bool killed_ = false;
};

}  // namespace tvn::platform
