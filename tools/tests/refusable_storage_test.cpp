// The headless storage's spoilt reads: damage spoils the saved games' newest copies, which the
// game then recovers from their backups; ruin spoils the backups as well, so that nothing can be
// recovered. A copy written again reads as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/temporary_folder.h"
#include "refusable_storage.h"

namespace tvn::headless {
namespace {

namespace fs = std::filesystem;

class SpoiltReads : public testing::Test {
protected:
    // Written as the stores write: a new file, then moved over its name.
    void save(const fs::path& path, const std::string& text) {
        const fs::path fresh = fs::path(path) += ".new";
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        ASSERT_EQ(storage_.writeNewFile(fresh, bytes).outcome, platform::WriteOutcome::Written);
        ASSERT_EQ(storage_.moveReplacing(fresh, path), 0);
    }
    bool readsAsWritten(const fs::path& path, const std::string& text) {
        const platform::ReadFileResult read =
            storage_.readFile(path, platform::FileSharing::Read, 1024);
        return std::string(read.bytes.begin(), read.bytes.end()) == text;
    }

    fixtures::TemporaryFolder folder_;
    RefusableStorage storage_{platform::systemFileSystem()};
    const fs::path career_ = folder_.path() / "career.tvn-career";
    const fs::path backup_ = fs::path(career_) += ".bak1";
    const fs::path oldest_ = fs::path(career_) += ".bak2";
    const fs::path other_ = folder_.path() / "settings.ini";
};

TEST_F(SpoiltReads, DamageSpoilsTheNewestCopyAndRuinEveryCopy) {
    save(career_, "newest");
    save(backup_, "backup");
    save(oldest_, "oldest");
    save(other_, "settings");

    storage_.damageSavedGames(false);
    EXPECT_FALSE(readsAsWritten(career_, "newest"));
    EXPECT_TRUE(readsAsWritten(backup_, "backup"));
    EXPECT_TRUE(readsAsWritten(oldest_, "oldest"));
    EXPECT_TRUE(readsAsWritten(other_, "settings"));

    storage_.damageSavedGames(true);
    EXPECT_FALSE(readsAsWritten(career_, "newest"));
    EXPECT_FALSE(readsAsWritten(backup_, "backup"));
    EXPECT_FALSE(readsAsWritten(oldest_, "oldest"));
    EXPECT_TRUE(readsAsWritten(other_, "settings")) << "only saved games are spoilt";
}

TEST_F(SpoiltReads, ACopyWrittenAgainReadsAsWritten) {
    save(career_, "newest");
    storage_.damageSavedGames(true);
    save(backup_, "rotated");
    save(career_, "saved again");
    EXPECT_TRUE(readsAsWritten(backup_, "rotated"));
    EXPECT_TRUE(readsAsWritten(career_, "saved again"));
    EXPECT_FALSE(readsAsWritten(oldest_, "oldest")) << "never written: nothing to read";
}

}  // namespace
}  // namespace tvn::headless
