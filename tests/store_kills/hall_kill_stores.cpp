// The Original and the Enhanced Hall commit transactions as kill-test stores: every commit puts
// one lap with its ghost on the same board, each faster than every lap before it, so the board
// holds the latest 20 commits, newest first, and the older ghosts are collected as their laps
// fall off.
#include <algorithm>
#include <sstream>

#include "hall_category_files.h"
#include "hall_submission_fixtures.h"
#include "kill_store.h"
#include "records/hall/enhanced_hall_commit.h"
#include "records/hall/hall_commit.h"

namespace tvn::runtime::testing_support {

namespace {

using archive_detail::EnhancedHallCategory;
using archive_detail::OriginalHallCategory;

constexpr HallBoardKey kBoard = lapBoard(0);

// The commit's order among all commits, for its time: later commits are faster.
std::int64_t commitOrder(KillCommit commit) {
    return static_cast<std::int64_t>(commit.run) * (kMaxCommitsPerRun + 1) + commit.number;
}

// The attempt of a commit: bytes 0..2 hold the run and the commit number.
AttemptIdentity attemptFor(KillCommit commit) {
    AttemptIdentity attempt = attemptOf(0x5A);
    attempt[0] = static_cast<std::uint8_t>(commit.run);
    attempt[1] = static_cast<std::uint8_t>(commit.number >> 8);
    attempt[2] = static_cast<std::uint8_t>(commit.number);
    return attempt;
}

std::string attemptText(const AttemptIdentity& attempt) {
    return std::to_string(attempt[0]) + "." + std::to_string(attempt[1] * 256 + attempt[2]);
}

HallSubmission submissionFor(OriginalHallCategory, KillCommit commit) {
    // From 500.00 s down by a hundredth a commit: 51 runs of 499 commits stay above 240 s.
    const HallBcdTime time = bcdTime(static_cast<std::uint32_t>(50'000 - commitOrder(commit)));
    HallSubmission submission = hallWithoutGhost(0x5A, kBoard, time);
    submission.entry.attemptIdentity = attemptFor(commit);
    HallGhost ghost = hallLapGhost(0x5A, kBoard, time);
    ghost.attemptIdentity = submission.entry.attemptIdentity;
    submission.recording = shared(std::move(ghost));
    return submission;
}

EnhancedSubmission submissionFor(EnhancedHallCategory, KillCommit commit) {
    // From 500 s down by a whole millisecond a commit, so that each one ranks first.
    const std::int64_t total = 500'000'000 - commitOrder(commit) * 1000;
    EnhancedSubmission submission = enhancedWithoutGhost(0x5A, kBoard, total);
    submission.entry.attemptIdentity = attemptFor(commit);
    EnhancedHallGhost ghost = enhancedLapGhost(0x5A, kBoard, total);
    ghost.attemptIdentity = submission.entry.attemptIdentity;
    submission.recording = shared(std::move(ghost));
    return submission;
}

template <class Category>
class HallKillStore final : public KillStore {
public:
    explicit HallKillStore(const char* folder) : folder_(folder) {}

    void commit(const fs::path& root, KillCommit commit) override {
        Category::commit(platform::systemFileSystem(), config(root),
                         {shared(submissionFor(Category{}, commit))});
    }

    std::string read(const fs::path& root) override {
        const typename Category::Config config = this->config(root);
        const auto set = chosenGenerations<Category>(config);
        std::ostringstream text;
        text << rowsText(set);
        // A generation a reader would have to pass over is a fault here: every write is atomic.
        for (std::size_t index = 0; index < set.reads.size(); ++index) {
            const SavedGameFileState state = set.reads[index].status;
            if (state != SavedGameFileState::Valid && state != SavedGameFileState::Missing) {
                text << "\ngeneration " << index << " reads " << static_cast<int>(state);
            }
        }
        return text.str() + ghostText(config);
    }

    std::string given(const fs::path& root) override {
        const typename Category::Config config = this->config(root);
        return rowsText(chosenGenerations<Category>(config)) + ghostText(config);
    }

    Generations generations(const fs::path& root) const override {
        const typename Category::Config config = this->config(root);
        return {{Category::indexPath(config.root, 0), Category::indexPath(config.root, 1),
                 Category::indexPath(config.root, 2)},
                kHallIndexHeaderSize};
    }

    std::string expected(const std::vector<KillCommit>& history) override {
        std::ostringstream text;
        const std::size_t shown = std::min(history.size(), kMaxHallBoardEntries);
        for (std::size_t k = 0; k < shown; ++k) {
            text << ' ' << attemptText(attemptFor(history[history.size() - 1 - k]));
        }
        return history.empty() ? "(no table)" : text.str();
    }

private:
    // Magic, version, generation and table length.
    static constexpr std::size_t kHallIndexHeaderSize = 20;

    static std::string rowsText(const typename Category::GenerationSet& set) {
        if (!set.table) {
            return "(no table)";
        }
        std::ostringstream text;
        for (const auto& row : set.table->board(kBoard)) {
            text << ' ' << attemptText(row.attemptIdentity);
        }
        return text.str();
    }

    static std::string ghostText(const typename Category::Config& config) {
        std::string text;
        for (const std::string& problem : ghostProblems<Category>(config)) {
            text += '\n' + problem;
        }
        return text;
    }

    typename Category::Config config(const fs::path& root) const {
        if constexpr (std::is_same_v<Category, OriginalHallCategory>) {
            return HallStoreConfig(root / "hall-of-fame" / folder_, kTestCompatibility);
        } else {
            return EnhancedHallStoreConfig(root / "hall-of-fame" / folder_,
                                           kEnhancedTestCompatibility);
        }
    }

    const char* folder_;
};

}  // namespace

std::unique_ptr<KillStore> makeOriginalHallKillStore() {
    return std::make_unique<HallKillStore<OriginalHallCategory>>("original");
}

std::unique_ptr<KillStore> makeEnhancedHallKillStore() {
    return std::make_unique<HallKillStore<EnhancedHallCategory>>("enhanced");
}

}  // namespace tvn::runtime::testing_support
