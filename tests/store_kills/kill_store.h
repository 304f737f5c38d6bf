#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The stores of the kill tests, each seen from both sides: the child process commits into it in
// a loop until it is killed, and the test reads what the kill left. A store's content after any
// list of commits is known in advance, so a read is checked against exactly the state before or
// after the commit that the kill interrupted.
namespace tvn::runtime::testing_support {

// Commit `number` (1, 2, ...) of the child of run `run`. Every commit changes the store.
struct KillCommit {
    int run = 0;
    int number = 0;
    friend bool operator==(const KillCommit&, const KillCommit&) = default;
};

// Commits per child at most: the Hall times leave room for no more.
inline constexpr int kMaxCommitsPerRun = 499;

class KillStore {
public:
    virtual ~KillStore() = default;

    // The child's commit into the store kept under `root`; a refusal throws std::runtime_error
    // with its text.
    virtual void commit(const std::filesystem::path& root, KillCommit commit) = 0;

    // What the store reads under `root`, as text: every generation's state where the store
    // keeps generations, then the content a reader is given. Anything a reader should never
    // see (a damaged generation, a missing ghost) is part of the text.
    virtual std::string read(const std::filesystem::path& root) = 0;

    // The text read() gives after exactly `history`, in commit order, has been committed.
    virtual std::string expected(const std::vector<KillCommit>& history) = 0;

    // Where the store keeps generations: its generation files, newest first (the file itself,
    // ".bak1", ".bak2"), and the size of the header every one of them starts with. No files for
    // a store that keeps none.
    struct Generations {
        std::vector<std::filesystem::path> files;
        std::size_t headerSize = 0;
    };
    virtual Generations generations(const std::filesystem::path& /*root*/) const { return {}; }

    // Only the content a reader is given, without the states of the generations that read()
    // lists first.
    virtual std::string given(const std::filesystem::path& root) { return read(root); }
};

std::unique_ptr<KillStore> makeOriginalHallKillStore();
std::unique_ptr<KillStore> makeEnhancedHallKillStore();
std::unique_ptr<KillStore> makeCareerKillStore();
std::unique_ptr<KillStore> makeEnhancedBestKillStore();
std::unique_ptr<KillStore> makeSettingsKillStore();
std::unique_ptr<KillStore> makeSaveDiskKillStore();

// The stores by name: "original-hall", "enhanced-hall", "career", "enhanced-best", "settings",
// "save-disk". None for another name.
std::unique_ptr<KillStore> makeKillStore(std::string_view name);
std::vector<std::string> killStoreNames();

// The run and commit named in a text "R.C", as the stores write them into their records.
std::string commitText(KillCommit commit);

}  // namespace tvn::runtime::testing_support
