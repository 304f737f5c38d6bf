// A second game process for the reservation tests:
//   tvn_reservation_probe FOLDER            reserves FOLDER, prints owner= and identity=
//   tvn_reservation_probe --crash FOLDER    the same, then ends without releasing anything
//   tvn_reservation_probe --lock FILE       one raw lock attempt on FILE, prints attempt= and
//                                           error= (the system's code)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data_folder_reservation.h"
#include "platform/lock_file.h"
#include "platform/process_info.h"

namespace {

std::string narrow(const std::wstring& text) {
    // The identity is ASCII.
    return std::string(text.begin(), text.end());
}

const char* attemptName(tvn::platform::LockAttempt attempt) {
    switch (attempt) {
        case tvn::platform::LockAttempt::Locked:
            return "locked";
        case tvn::platform::LockAttempt::HeldElsewhere:
            return "held-elsewhere";
        case tvn::platform::LockAttempt::Failed:
            return "failed";
    }
    return "?";
}

int run(const std::vector<std::wstring>& arguments) {
    if (arguments.size() == 3 && arguments[1] == L"--lock") {
        tvn::platform::SystemError error = 0;
        auto file = tvn::platform::LockFile::open(std::filesystem::path(arguments[2]), error);
        if (!file) {
            std::printf("attempt=cannot-open\nerror=%u\n", static_cast<unsigned>(error));
            return 1;
        }
        const auto attempt = file->tryLockFirstByte(error);
        std::printf("attempt=%s\nerror=%u\n", attemptName(attempt), static_cast<unsigned>(error));
        return 0;
    }
    const bool crash = arguments.size() == 3 && arguments[1] == L"--crash";
    if (arguments.size() != 2 && !crash) {
        std::printf("error=usage\n");
        return 2;
    }
    auto reservation = tvn::app::reserveDataFolder(std::filesystem::path(arguments.back()));
    std::printf("owner=%d\nidentity=%s\n", reservation.isOwner() ? 1 : 0,
                narrow(reservation.identity()).c_str());
    std::fflush(stdout);
    if (crash) {
        // No destructor runs: the system alone gives the handles and the lock back.
        std::_Exit(0);
    }
    return 0;
}

}  // namespace

int main() {
    try {
        // The wide command line, so that any folder name arrives intact.
        const auto arguments = tvn::platform::processArguments();
        if (!arguments) {
            std::printf("error=arguments\n");
            return 2;
        }
        return run(*arguments);
    } catch (const std::exception& error) {
        std::printf("error=%s\n", error.what());
        return 1;
    }
}
