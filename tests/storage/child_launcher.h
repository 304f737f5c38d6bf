#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/process_info.h"
#include "storage/saved_game_entry.h"

// What the kill tests share: the program beside the test binary that they start and kill, the
// wait for a child's progress file, and the launcher that starts the children ahead of time.
namespace tvn::runtime::testing_support {

namespace fs = std::filesystem;

// `name` beside the running test binary, with its extension; empty when that is unknown.
inline fs::path siblingProgram(const std::string& name) {
    const auto self = platform::runningExecutablePath();
    if (!self) {
        return {};
    }
    return self->parent_path() / (name + self->extension().string());
}

// True once `path` exists, false after `limit`.
inline bool waitForFile(const fs::path& path, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Polls the child's progress; the moment of the kill itself is what is random.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// Lets a started child go (writes `goFile`), waits until its first commit is done
// (`committedFile` appears), then sleeps a random time of up to one and a half first commits:
// the first commit takes about as long as any other, so a kill right after falls anywhere in
// the next one or two. False when the child did not commit within 30 s.
inline bool waitIntoLaterCommits(const fs::path& goFile, const fs::path& committedFile,
                                 std::mt19937& random) {
    const auto go = std::chrono::steady_clock::now();
    std::ofstream(goFile, std::ios::binary).put(1);
    if (!waitForFile(committedFile, std::chrono::seconds(30))) {
        return false;
    }
    const auto firstCommit = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - go);
    std::uniform_int_distribution<std::int64_t> delay(0, firstCommit.count() * 3 / 2);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    return true;
}

// Starts the children of runs 1, 2, ... on two threads of its own, a few runs ahead of the one
// being killed: a start is slow in sanitizer builds and under Wine (where it blocks until the
// new process is up), and the children wait for their go file anyway.
class ChildLauncher {
public:
    // Each child gets `arguments` followed by its run number.
    ChildLauncher(fs::path program, std::vector<std::string> arguments, int runs, int ahead)
        : program_(std::move(program)),
          arguments_(std::move(arguments)),
          runs_(runs),
          ahead_(ahead) {
        for (int i = 0; i < 2; ++i) {
            threads_.emplace_back([this] { startChildren(); });
        }
    }
    ~ChildLauncher() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    // The child of `run` once it is started; none when it could not be.
    std::optional<platform::ChildProcess> take(int run) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_.contains(run); });
        std::optional<platform::ChildProcess> child = std::move(started_.at(run));
        started_.erase(run);
        taken_ = run;
        lock.unlock();
        changed_.notify_all();
        return child;
    }

private:
    void startChildren() {
        for (;;) {
            int run = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock,
                              [&] { return stop_ || next_ > runs_ || next_ - taken_ <= ahead_; });
                if (stop_ || next_ > runs_) {
                    return;
                }
                run = next_++;
            }
            auto child = startWithRetries(run);
            {
                const std::lock_guard lock(mutex_);
                started_.emplace(run, std::move(child));
            }
            changed_.notify_all();
        }
    }

    // Under Wine a start now and then fails while the wineserver is busy with the other tests
    // running beside this one; at a load of 20 (a link running beside two kill tests) five
    // tries 200 ms apart were not always enough. Tries a moment apart for up to ten seconds
    // keep that from failing the run, and each start that needed more than one try says so.
    std::optional<platform::ChildProcess> startWithRetries(int run) const {
        constexpr int kTries = 20;
        for (int attempt = 1;; ++attempt) {
            std::vector<std::string> arguments = arguments_;
            arguments.push_back(std::to_string(run));
            auto child = platform::ChildProcess::start(program_, arguments);
            if (child && attempt > 1) {
                std::fprintf(stderr, "the child of run %d started at try %d\n", run, attempt);
            }
            if (child || attempt == kTries) {
                return child;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

    const fs::path program_;
    const std::vector<std::string> arguments_;
    const int runs_;
    const int ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, std::optional<platform::ChildProcess>> started_;
    int next_ = 1;
    int taken_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tvn::runtime::testing_support
