// The career file and an Enhanced personal-best file as kill-test stores: saved files kept with
// two backups, committed as the save writer thread commits them. Every commit writes a record
// that names it (the career's saved time, the best's time, each commit faster than the last),
// so the one a reader is given shows which commit it is.
#include <sstream>

#include "game_files/career_checkpoint.h"
#include "game_files/career_payload_validator.h"
#include "game_files/personal_best_files.h"
#include "kill_store.h"
#include "native_states.h"
#include "platform/file_system.h"
#include "record_fixtures.h"
#include "records/enhanced/enhanced_best_file.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "storage/career_record.h"
#include "storage/save_commit.h"
#include "storage/saved_file_envelope.h"

namespace tvn::runtime::testing_support {

namespace {

namespace fs = std::filesystem;

// Packs run and number into one value that grows from commit to commit: a run's numbers go from 1
// to kMaxCommitsPerRun, so they stay below the multiplier. If that limit were 999, commit 5 of run
// 2 would give 2 * 1000 + 5 = 2005.
std::int64_t commitOrder(KillCommit commit) {
    return static_cast<std::int64_t>(commit.run) * (kMaxCommitsPerRun + 1) + commit.number;
}

// Undoes commitOrder() and needs the same multiplier: with the limit at 999, 2005 / 1000 gives run
// 2 and 2005 % 1000 gives commit 5.
KillCommit commitOfOrder(std::int64_t order) {
    return {static_cast<int>(order / (kMaxCommitsPerRun + 1)),
            static_cast<int>(order % (kMaxCommitsPerRun + 1))};
}

// What the two stores share: the commit of a job, and a read that lists every generation that
// is neither Valid nor missing before the content the recovery read gives.
class SavedFileKillStore : public KillStore {
public:
    void commit(const fs::path& root, KillCommit commit) override {
        SaveJob job;
        job.path = path(root);
        job.kind = kind();
        job.payload = payloadOf(commit);
        // The sequence starts at 1 again in each run, so it cannot order commits of different
        // runs; the order kept in the payload does that.
        job.sequence = static_cast<std::uint64_t>(commit.number);
        job.payloadValidator = validator();
        std::string failure;
        if (!commitSaveJob(services(), job, failure, validator())) {
            throw std::runtime_error(failure);
        }
    }

    // expected() has no "generation" lines, so one damaged generation fails the test's comparison
    // even where the recovery read still gives the right content.
    std::string read(const fs::path& root) override {
        std::ostringstream text;
        const auto kindNumber = static_cast<std::uint32_t>(kind());
        for (std::uint32_t index = 0; index < 3; ++index) {
            const SavedGameFileState state =
                readGenerationFile(platform::systemFileSystem(), services().readers,
                                   generationPath(path(root), index), kindNumber)
                    .state;
            // Missing is no fault: the first commits have not yet filled both backups.
            if (state != SavedGameFileState::Valid && state != SavedGameFileState::Missing) {
                text << "generation " << index << " reads " << static_cast<int>(state) << '\n';
            }
        }
        return text.str() + given(root);
    }

    // Leaves out the generation check, because the test calls this after damaging files on
    // purpose. A state that gives no content comes back as text, not as an exception, so that two
    // such reads can be compared like two good ones.
    std::string given(const fs::path& root) override {
        const SavedGameRead read =
            readSavedFileWithRecovery(platform::systemFileSystem(), services().readers, path(root),
                                      static_cast<std::uint32_t>(kind()), validator());
        // With the newest generation cut in half the content has to come from a backup, so
        // Recovered counts as a success beside Valid.
        if (read.state != SavedGameFileState::Valid &&
            read.state != SavedGameFileState::Recovered) {
            return "the recovery read gives state " + std::to_string(static_cast<int>(read.state));
        }
        return commitText(commitOfOrder(orderOf(read.payload)));
    }

    // The order matters, newest first: the test cuts the first file and flips a bit of the last
    // one that exists, within the header size given here.
    Generations generations(const fs::path& root) const override {
        return {{generationPath(path(root), 0), generationPath(path(root), 1),
                 generationPath(path(root), 2)},
                kSavedFileHeaderSize};
    }

    // A commit replaces the whole content, so only the last one counts. The text for an empty
    // history must match the wording of given() to the letter.
    std::string expected(const std::vector<KillCommit>& history) override {
        return history.empty() ? "the recovery read gives state 0" : commitText(history.back());
    }

protected:
    virtual fs::path path(const fs::path& root) const = 0;
    virtual SaveJobKind kind() const = 0;
    virtual std::vector<std::uint8_t> payloadOf(KillCommit commit) const = 0;
    // Must undo payloadOf(): for a commit's payload it has to return that commit's commitOrder(),
    // or reads name the wrong commit.
    virtual std::int64_t orderOf(const std::vector<std::uint8_t>& payload) const = 0;
    virtual SavedPayloadValidator validator() const = 0;

    // Built at the first call and then kept, so the commits and reads of one store use the same
    // services and readers.
    const SaveFileServices& services() {
        if (!services_) {
            services_ = std::make_unique<SaveFileServices>(
                recordFileServices(platform::systemFileSystem()));
            services_->readers.set(kCareerFileKind, careerRecordPayloadReader());
        }
        return *services_;
    }

private:
    std::unique_ptr<SaveFileServices> services_;
};

class CareerKillStore final : public SavedFileKillStore {
public:
    CareerKillStore()
        : base_(test_states::careerBase()),
          checkpoint_(encodeCareerCheckpoint(base_, test_states::careerAtMainMenu(base_))) {}

protected:
    fs::path path(const fs::path& root) const override {
        return root / "careers" / "Ann-01234567" / kCareerFileName;
    }
    SaveJobKind kind() const override { return SaveJobKind::Career; }
    std::vector<std::uint8_t> payloadOf(KillCommit commit) const override {
        SavedGameEntry entry;
        entry.identity = test_records::kOwner;
        entry.name = "ANN SMITH";
        entry.savedTime = static_cast<std::uint64_t>(commitOrder(commit));
        return buildCareerRecord(entry, checkpoint_);
    }
    std::int64_t orderOf(const std::vector<std::uint8_t>& payload) const override {
        return static_cast<std::int64_t>(parseCareerRecord(payload).savedTime);
    }
    SavedPayloadValidator validator() const override { return careerPayloadValidator(base_); }

private:
    // Must stay declared before checkpoint_: members are initialised in this order, and
    // checkpoint_ is encoded from base_.
    const ChipRamImage base_;
    const std::vector<std::uint8_t> checkpoint_;
};

class EnhancedBestKillStore final : public SavedFileKillStore {
protected:
    fs::path path(const fs::path& root) const override {
        return root / "careers" / "Ann-01234567" / "personal-bests" / "enhanced" /
               "3-normal.tvn-ebest";
    }
    SaveJobKind kind() const override { return SaveJobKind::EnhancedBest; }
    // Order 2005 gives 500,000,000 - 2,005,000 = 497,995,000 microseconds. The order must stay
    // below 500,000, or the time is no longer above zero.
    std::vector<std::uint8_t> payloadOf(KillCommit commit) const override {
        EnhancedBest best;
        best.compatibility = test_records::compatibility();
        best.key = key();
        // From 500 s down by a whole millisecond a commit: the commit keeps only a better best.
        best.time = test_records::rankableTime(500'000'000 - commitOrder(commit) * 1000);
        return writeEnhancedBest(best);
    }
    // The way back for the same example: 2,005,000 / 1000 = 2005, with no remainder because each
    // step is a whole 1000.
    std::int64_t orderOf(const std::vector<std::uint8_t>& payload) const override {
        return (500'000'000 - readEnhancedBest(payload).time.total) / 1000;
    }
    SavedPayloadValidator validator() const override {
        return enhancedBestValidator(key(), test_records::compatibility());
    }

private:
    // The payload and the validator both take the key from here, so they cannot name different
    // bests.
    static PersonalBestKey key() { return PersonalBestKey{test_records::kOwner, 3, 0}; }
};

}  // namespace

std::unique_ptr<KillStore> makeCareerKillStore() {
    return std::make_unique<CareerKillStore>();
}

std::unique_ptr<KillStore> makeEnhancedBestKillStore() {
    return std::make_unique<EnhancedBestKillStore>();
}

}  // namespace tvn::runtime::testing_support
