// A Windows program that only waits, for the Windows test runs under Wine (tools/wine-env.sh
// starts it before the tests and stops it after them). Wine starts its system processes
// (services, devices) with the first program of a prefix and ends them when the last program
// ends; they keep the open files of the program that started them. Started by a test, they
// would hold that test's output pipe, and the test would not end before the last test running
// beside it. Started by this program, they start once and hold nothing of a test.
#include <chrono>
#include <thread>

int main() {
    std::this_thread::sleep_for(std::chrono::hours(24));
    return 0;
}
