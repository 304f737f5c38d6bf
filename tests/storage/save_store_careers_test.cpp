/*
 * Exercises SaveStore as its callers see it: careers and the last selection are queued, written in
 * the background and read back. Tests call waitUntilIdle before they look at files or listings,
 * since saveCareer returns its folder before the write is finished. A second store on the same
 * root stands for a later run of the program and shows what is kept on disk and what is known to
 * the first store alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "saved_file_test_support.h"
#include "storage/career_record.h"
#include "storage/save_store.h"
#include "storage/saved_file_envelope.h"
#include "store_test_support.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::careerEntry;
using testing_support::checkpointBytes;
using State = SavedGameFileState;

class SaveStoreCareers : public testing::Test {
protected:
    // Handed out by pointer so that a test can end one store and open another on the same folder.
    std::unique_ptr<SaveStore> makeStore() const {
        return std::make_unique<SaveStore>(
            testing_support::testServices(platform::systemFileSystem()), root_.path(),
            testing_support::testCareerValidator());
    }

    // A member of the fixture, so it outlives the stores, which are local to the test bodies.
    fixtures::TemporaryFolder root_;
};

// The folder is current as soon as saveCareer returns, while the listing waits for the write. The
// expected entry is the saved one with its folder filled in, and the record read back must give
// both the metadata and the exact checkpoint.
TEST_F(SaveStoreCareers, ASavedCareerIsListedLoadedAndCurrent) {
    auto store = makeStore();
    const SavedGameEntry entry = careerEntry();
    const fs::path folder = store->saveCareer(entry, checkpointBytes("season 1"));
    EXPECT_EQ(folder, store->root() / "careers" / "Ann-01234567");
    EXPECT_EQ(store->currentCareerFolder(entry.identity), folder);
    EXPECT_TRUE(store->careerEntries().empty()) << "listed once written";
    ASSERT_TRUE(store->waitUntilIdle());

    SavedGameEntry listed = entry;
    listed.folder = folder;
    EXPECT_EQ(store->careerEntries(), std::vector<SavedGameEntry>{listed});
    const SavedGameRead read = store->loadCareer("Ann-01234567");
    ASSERT_EQ(read.state, State::Valid);
    Bytes checkpoint;
    EXPECT_EQ(parseCareerRecord(read.payload, &checkpoint).name, "Ann");
    EXPECT_EQ(checkpoint, checkpointBytes("season 1"));

    // The first store has to be gone before the next is made, so that what the later one lists can
    // come from the disk alone.
    store.reset();
    auto later = makeStore();  // a later run finds it on disk
    EXPECT_EQ(later->careerEntries(), std::vector<SavedGameEntry>{listed});
    EXPECT_THROW(later->currentCareerFolder(entry.identity), std::out_of_range)
        << "nothing is current before a career is opened";
    later->setCurrentCareer(listed);
    EXPECT_EQ(later->currentCareerFolder(entry.identity), folder);
}

TEST_F(SaveStoreCareers, OnlyTheCurrentCareerHasAFolder) {
    auto store = makeStore();
    store->setCurrentCareer(careerEntry());
    EXPECT_EQ(fixtures::thrownMessage<std::out_of_range>(
                  [&] { store->currentCareerFolder(careerEntry().identity); }),
              "No selected career folder")
        << "a career without a folder gave one";
    store->saveCareer(careerEntry(), checkpointBytes("x"));
    // A career is current by now, but under another identity, so asking for this one must not
    // return its folder.
    EXPECT_THROW(store->currentCareerFolder("fedcba9876543210fedcba9876543210"), std::out_of_range);
}

// A well-formed name that matches no career gives an empty read, while a name that could not be a
// career folder, empty or ending in a dot, is an error of the caller and throws.
TEST_F(SaveStoreCareers, LoadingAnUnknownOrInvalidSelection) {
    auto store = makeStore();
    EXPECT_EQ(store->loadCareer("Nobody-01234567"), SavedGameRead{});
    EXPECT_THROW(store->loadCareer(""), std::invalid_argument);
    EXPECT_THROW(store->loadCareer("trailing."), std::invalid_argument);
}

// The metadata is checked before the store changes anything: no job is queued, no career becomes
// current and no folder name is reserved. The valid save at the end would otherwise have to get a
// different name.
TEST_F(SaveStoreCareers, MetadataThatCannotBeStoredChangesNothing) {
    auto store = makeStore();
    SavedGameEntry fourth = careerEntry();
    fourth.division = 4;
    SavedGameEntry league = careerEntry();
    league.league = 1;
    for (const SavedGameEntry& entry : {fourth, league}) {
        EXPECT_EQ(fixtures::thrownMessage<std::invalid_argument>(
                      [&] { store->saveCareer(entry, checkpointBytes("x")); }),
                  "Invalid career metadata")
            << "saved";
    }
    EXPECT_FALSE(store->isBusy());
    EXPECT_THROW(store->currentCareerFolder(careerEntry().identity), std::out_of_range);
    EXPECT_EQ(store->saveCareer(careerEntry(), checkpointBytes("x")).filename(), "Ann-01234567")
        << "no folder name was taken";
}

TEST_F(SaveStoreCareers, TheLastCareerLineIsQueued) {
    auto store = makeStore();
    EXPECT_EQ(store->lastCareerSelection(), "");
    store->saveLastCareer("Ann-01234567");
    ASSERT_TRUE(store->waitUntilIdle());
    EXPECT_EQ(store->lastCareerSelection(), "Ann-01234567");
    store->saveLastCareer("");
    ASSERT_TRUE(store->waitUntilIdle());
    EXPECT_EQ(store->lastCareerSelection(), "");
    // A trailing dot, a path separator and a byte that cannot occur in UTF-8 are refused at the
    // call, before a job is queued. The empty name above is accepted, as it clears the selection.
    for (const char* name : {"trailing.", "a/b", "\xff"}) {
        EXPECT_EQ(
            fixtures::thrownMessage<std::invalid_argument>([&] { store->saveLastCareer(name); }),
            "Invalid last career")
            << name;
    }
    EXPECT_FALSE(store->isBusy());
}

// A settings file whose first line is not this program's: the career is saved, and the page names
// the one thing that was not, the selection line; the player's retry sets the file aside and
// writes the line, so the failure can clear.
TEST_F(SaveStoreCareers, AForeignSettingsFileFailsOnlyTheSelectionUntilARetry) {
    auto store = makeStore();
    const fs::path settings = root_ / "settings.ini";
    fixtures::writeFileText(settings, "TVN!selections 1\nlast-career-folder=\n");
    const fs::path folder = store->saveCareer(careerEntry(), checkpointBytes("x"));
    store->saveLastCareer(folder.filename().string());
    // Idle is reached, but with a failed job remaining, and that is what false reports. The
    // career's own job is not held up by it.
    EXPECT_FALSE(store->waitUntilIdle());
    EXPECT_EQ(store->loadCareer(folder.filename().string()).state, State::Valid);
    EXPECT_EQ(
        store->failureTexts(),
        (std::map<fs::path, std::string>{{settings, "Cannot save last-used career preference"}}));
    EXPECT_EQ(store->failureSummary(), "Settings.ini selections unsaved");
    EXPECT_EQ(fixtures::readFileText(settings), "TVN!selections 1\nlast-career-folder=\n");

    store->retryFailed();
    EXPECT_TRUE(store->waitUntilIdle());
    EXPECT_EQ(store->lastCareerSelection(), folder.filename().string());
}

// The second save creates .bak1, so cancelling has to remove the backup as well before the folder
// can go.
TEST_F(SaveStoreCareers, ANewCareerCanBeCancelled) {
    auto store = makeStore();
    SavedGameEntry entry = careerEntry();
    entry.folder = store->saveCareer(entry, checkpointBytes("x"));
    ASSERT_TRUE(store->waitUntilIdle());
    store->saveCareer(entry, checkpointBytes("y"));
    ASSERT_TRUE(store->waitUntilIdle());
    ASSERT_TRUE(fs::exists(entry.folder / "career.tvn-career.bak1"));
    EXPECT_TRUE(store->cancelNewCareer(entry));
    EXPECT_FALSE(fs::exists(entry.folder));
    EXPECT_TRUE(store->careerEntries().empty());

    // One loaded from disk is not new.
    entry.folder = store->saveCareer(entry, checkpointBytes("z"));
    ASSERT_TRUE(store->waitUntilIdle());
    // Being new is remembered by the store that created the career and is not written to disk. For
    // the later store the same career is an existing one, and cancelling must not delete it.
    store.reset();
    auto later = makeStore();
    EXPECT_FALSE(later->cancelNewCareer(later->careerEntries().at(0)));
    EXPECT_TRUE(fs::exists(entry.folder / "career.tvn-career"));
}

TEST_F(SaveStoreCareers, ANewCareerWhoseFileChangedKeepsItsFiles) {
    auto store = makeStore();
    SavedGameEntry entry = careerEntry();
    entry.folder = store->saveCareer(entry, checkpointBytes("x"));
    ASSERT_TRUE(store->waitUntilIdle());
    const fs::path file = entry.folder / "career.tvn-career";
    // A complete, readable career file of another player takes the place of the saved one. The
    // cancel has to notice that this is not what the store wrote, since deleting by path alone
    // would destroy Bob's career.
    const Bytes foreign = buildSavedFileEnvelope(
        kCareerFileKind, 5,
        buildCareerRecord(careerEntry("fedcba9876543210fedcba9876543210", "Bob"), {}));
    fixtures::writeFileBytes(file, foreign);
    EXPECT_FALSE(store->cancelNewCareer(entry));
    EXPECT_EQ(fixtures::readFileBytes(file), foreign);
}

}  // namespace
}  // namespace tvn::runtime
