/*
 * Starts a child, kills it and collects its exit status, with the process id as handle. kill()
 * leaves the id in place, because a killed child still has to be collected by wait(). wait() sets
 * the handle to -1, after which both calls refuse.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/child_process.h"

namespace tvn::platform {

std::optional<ChildProcess> ChildProcess::start(const std::filesystem::path& program,
                                                const std::vector<std::string>& arguments) {
    std::string programText = program.string();
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(programText);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into `texts`, which is complete by now; adding to it later could move the
    // strings and leave them dangling.
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    // posix_spawn rather than fork: a fork copies the whole address space map of this process,
    // which a sanitizer build makes very large.
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, and takes the path as given
    // without searching PATH.
    if (::posix_spawn(&pid, programText.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    return ChildProcess(static_cast<std::intptr_t>(pid));
}

bool ChildProcess::kill() {
    // Passing -1 on to the system would signal every process this one may signal.
    if (handle_ < 0) {
        return false;
    }
    if (::kill(static_cast<pid_t>(handle_), SIGKILL) != 0) {
        return false;
    }
    killed_ = true;
    return true;
}

std::optional<int> ChildProcess::wait() {
    // With -1, waitpid would collect any child of this process.
    if (handle_ < 0) {
        return std::nullopt;
    }
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(static_cast<pid_t>(handle_), &status, 0);
    } while (done < 0 && errno == EINTR);
    // Forgotten even after a failure: once a child is collected, the system may give its id to
    // another process.
    handle_ = -1;
    if (done < 0 || !WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

}  // namespace tvn::platform
