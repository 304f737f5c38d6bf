// A Windows program that only waits, for the Windows test runs under Wine (tools/wine-env.sh
// starts it before the tests and stops it after them). Wine starts its system processes
// (services, devices) with the first program of a prefix and ends them when the last program
// ends; they keep the open files of the program that started them. Started by a test, they
// would hold that test's output pipe, and the test would not end before the last test running
// beside it. Started by this program, they start once and hold nothing of a test.
//
// The desktop process is one of them, though Wine starts it later: with the first program that
// asks for the desktop window (the sound device's own window does), and ends it a while after
// the last program using the desktop has ended. So this program asks for it first and stays on
// the desktop until it is stopped; with a file name as its argument it creates that file once
// the desktop is there, for the script that waits to start the tests.
#include <windows.h>

#include <chrono>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
    GetDesktopWindow();
    if (argc > 1) {
        std::ofstream ready(argv[1]);
    }
    std::this_thread::sleep_for(std::chrono::hours(24));
    return 0;
}
