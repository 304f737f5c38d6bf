/*
 * Checks that one category folder admits one lock holder at a time, whether the rival is in the
 * same process or another. Each test makes its own Category, takes locks on its folders and reads
 * the outcome from locked() or from the message of the thrown error. The last test starts a helper
 * program, waits for its marker file and then kills it, to show that a lock does not outlive its
 * process.
 */
#include "records/hall/hall_transaction_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fixtures/system_error_name.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "platform/child_process.h"
#include "platform/process_info.h"
#include "storage/saved_game_entry.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using fixtures::runtimeErrorOf;

// Adjacent literals are joined at compile time, so both macros must expand to string literals. The
// tests compare the whole message.
constexpr const char* kTimedOut =
    "Shared Hall transaction lock timed out (" TVN_SYSTEM_ERROR_NAME " " TVN_TIMED_OUT_ERROR ")";

// Both folders are made up front because the lock refuses a missing one. The tests declare a
// Category before their locks, so it is destroyed after them.
struct Category {
    fixtures::TemporaryFolder root;
    fs::path original() const { return root / "hall-of-fame" / "original"; }
    fs::path enhanced() const { return root / "hall-of-fame" / "enhanced"; }
    Category() {
        fs::create_directories(original());
        fs::create_directories(enhanced());
    }
};

std::chrono::milliseconds since(Clock::time_point start) {
    // The cast drops fractions, so 149.9 ms counts as 149 and a check for at least 150 passes only
    // after the full wait.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

TEST(HallTransactionLock, ASecondLockOnOneCategoryWaitsAndTimesOut) {
    const Category category;
    const HallTransactionLock first(category.original(), 0);
    EXPECT_TRUE(first.locked());
    EXPECT_TRUE(fs::is_regular_file(category.original() / "hall.lock"));

    const auto start = Clock::now();
    EXPECT_EQ(runtimeErrorOf([&] { HallTransactionLock second(category.original(), 150); }),
              kTimedOut);
    EXPECT_GE(since(start).count(), 150) << "it waited for the whole time-out";
    EXPECT_EQ(runtimeErrorOf([&] { HallTransactionLock second(category.original(), 0); }),
              kTimedOut)
        << "a time-out of 0 tries once";

    const auto other = Clock::now();
    // Taken while first is still held, with no time to wait, so it succeeds only if the two
    // folders do not share a lock.
    const HallTransactionLock enhanced(category.enhanced(), 0);
    EXPECT_TRUE(enhanced.locked()) << "the other category has its own lock";
    EXPECT_LT(since(other).count(), 150);
}

TEST(HallTransactionLock, TheLockGoesWithItsHolder) {
    const Category category;
    { const HallTransactionLock first(category.original(), 0); }
    // A time-out of 0 leaves no room for waiting: this works only if the end of the block above
    // has already released the lock.
    const HallTransactionLock second(category.original(), 0);
    EXPECT_TRUE(second.locked());
    EXPECT_TRUE(fs::exists(category.original() / "hall.lock")) << "the file is never deleted";
}

TEST(HallTransactionLock, ABlockedWaiterTakesTheLockOnceItIsGiven) {
    const Category category;
    // Held by pointer so that the other thread can end the lock at a chosen moment, while this
    // scope goes on.
    auto first = std::make_unique<HallTransactionLock>(category.original(), 0);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        first.reset();
    });
    // Blocks here until the releaser resets first, normally after about 50 ms and well before the
    // time-out.
    const HallTransactionLock second(category.original(), kHallLockTimeoutMilliseconds);
    releaser.join();
    EXPECT_TRUE(second.locked());
}

TEST(HallTransactionLock, RefusesANegativeTimeOutAndAMissingFolder) {
    const Category category;
    EXPECT_EQ(
        fixtures::invalidArgumentOf([&] { HallTransactionLock lock(category.original(), -1); }),
        "Negative Hall lock timeout");
    // The time-out is checked before the file is opened, so a refused call leaves no lock file.
    EXPECT_FALSE(fs::exists(category.original() / "hall.lock"));
    const std::string missing =
        runtimeErrorOf([&] { HallTransactionLock lock(category.root / "missing", 0); });
    EXPECT_TRUE(
        missing.starts_with("Open shared Hall transaction lock (" TVN_SYSTEM_ERROR_NAME " "))
        << missing;
}

// Looks for the helper beside the running test and borrows the test's own extension, such as
// ".exe" on Windows. The result is empty when the own path is unknown, and the caller's existence
// check then fails.
fs::path childProgram() {
    const auto self = platform::runningExecutablePath();
    if (!self) {
        return {};
    }
    return self->parent_path() / ("tvn_hall_lock_child" + self->extension().string());
}

bool waitForFile(const fs::path& path, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    // The file is looked for before the deadline is, so one that appears during the last sleep
    // still counts.
    while (!fs::exists(path)) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Another process holds the category: this one times out with the lock's own error, and once the
// holder dies without releasing anything the lock is free again.
TEST(HallTransactionLock, AnotherProcessHoldsItUntilItDies) {
    const fs::path program = childProgram();
    ASSERT_TRUE(fs::exists(program)) << program;
    const Category category;
    // The marker file tells this process that the child has the lock. Without that wait, the
    // attempt below could come first and succeed.
    const fs::path held = category.root / "held";
    std::optional<platform::ChildProcess> child = platform::ChildProcess::start(
        program, {utf8FromPath(category.original()), utf8FromPath(held)});
    ASSERT_TRUE(child.has_value());
    ASSERT_TRUE(waitForFile(held, std::chrono::seconds(60))) << "the child never took the lock";

    const auto start = Clock::now();
    EXPECT_EQ(runtimeErrorOf([&] { HallTransactionLock lock(category.original(), 300); }),
              kTimedOut);
    EXPECT_GE(since(start).count(), 300);
    const HallTransactionLock enhanced(category.enhanced(), 0);
    EXPECT_TRUE(enhanced.locked());

    ASSERT_TRUE(child->kill());
    // An empty result stands for a child that was killed and has no exit code. Waiting also makes
    // sure that the process is gone before the lock is tried again.
    EXPECT_EQ(child->wait(), std::nullopt) << "the child ended by itself";
    const HallTransactionLock after(category.original(), kHallLockTimeoutMilliseconds);
    EXPECT_TRUE(after.locked()) << "a killed holder gives the lock back";
}

}  // namespace
}  // namespace tvn::runtime
