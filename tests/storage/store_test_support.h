#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/thread_signal.h"
#include "storage/save_job.h"
#include "storage/saved_game_entry.h"
#include "storage/saved_payload_readers.h"

namespace tvn::runtime::testing_support {

using fixtures::Signal;

// Holds the save writer inside a custom-writer job until the test lets it go, so that what is
// queued meanwhile is decided by the test and not by timing.
class WriterGate {
public:
    // The job's writer: reports that the writer is inside, then waits for open().
    CustomSaveWriter writer() {
        return [this](std::span<const std::uint8_t>, SaveAttempt, std::string&) {
            entered_.raise();
            opened_.wait();
            return true;
        };
    }
    // Blocks until the writer runs the gate's job.
    void waitUntilEntered() { entered_.wait(); }
    void open() { opened_.raise(); }

private:
    Signal entered_;
    Signal opened_;
};

// A career entry with a fixed identity, name and league.
SavedGameEntry careerEntry(std::string_view identity = "0123456789abcdef0123456789abcdef",
                           std::string_view name = "Ann");

// The career validator of the tests: a record whose checkpoint bytes spell "bad" is Damaged,
// "other pack" Unsupported, anything else Valid.
SavedPayloadValidator testCareerValidator();

std::vector<std::uint8_t> checkpointBytes(std::string_view text);

}  // namespace tvn::runtime::testing_support
