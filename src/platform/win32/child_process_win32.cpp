/*
 * Starts a program with UTF-8 arguments, then lets the caller end it or wait for its exit code.
 * CreateProcessW takes one command line, so start() quotes and joins the arguments first. The
 * process handle stays in handle_ until wait() takes and closes it, leaving -1; after that kill()
 * and wait() do nothing.
 */
#include <windows.h>

#include <utility>

#include "platform/child_process.h"
#include "platform/wide_text.h"

namespace tvn::platform {

namespace {

// One argument as CommandLineToArgvW reads it back: in double quotes, a quote escaped by a
// backslash, and the backslashes before a quote (or before the closing quote) doubled.
std::wstring quotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    // Backslashes are counted and held back until the next character shows whether they need
    // doubling: one before a quote becomes three and the quote, while one before a letter stays
    // single.
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // A trailing backslash, as in C:\dir\, is doubled so that it does not escape the closing
    // quote.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Exit code given to a process ended by kill().
constexpr UINT kKilledExitCode = 137;

}  // namespace

std::optional<ChildProcess> ChildProcess::start(const std::filesystem::path& program,
                                                const std::vector<std::string>& arguments) {
    std::wstring commandLine = quotedArgument(program.wstring());
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        commandLine += quotedArgument(wideFromUtf8(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the mutable buffer. FALSE keeps the
    // child from inheriting handles.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        return std::nullopt;
    }
    CloseHandle(info.hThread);
    return ChildProcess(reinterpret_cast<std::intptr_t>(info.hProcess));
}

bool ChildProcess::kill() {
    if (handle_ == -1) {
        return false;
    }
    if (!TerminateProcess(handleOf(handle_), kKilledExitCode)) {
        return false;
    }
    // Makes wait() report none instead of the kill exit code.
    killed_ = true;
    return true;
}

std::optional<int> ChildProcess::wait() {
    if (handle_ == -1) {
        return std::nullopt;
    }
    // Cleared before waiting, so a second call cannot close the handle twice.
    const HANDLE process = handleOf(std::exchange(handle_, -1));
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (!ended || killed_) {
        return std::nullopt;
    }
    // Codes above INT_MAX turn negative: 0xC0000005 becomes -1073741819.
    return static_cast<int>(code);
}

}  // namespace tvn::platform
