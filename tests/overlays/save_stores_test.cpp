/*
 * Checks how the career, Hall and enhanced Hall stores are reported on as one: the title that a
 * mix of failures gets, the status text, and the flush with and without a retry. The title cases
 * feed failure flags straight in. The last test instead makes a real store fail one write through
 * a fault-injecting file system, then follows that failure from the flush to the texts and back to
 * "Saved".
 */
#include "overlays/save_stores.h"

#include <gtest/gtest.h>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/temporary_folder.h"
#include "records/enhanced/enhanced_best_payload_reader.h"
#include "storage/career_record.h"

namespace tvn::runtime {
namespace {

using fixtures::FaultInjectingFileSystem;
using fixtures::FileCall;

TEST(SaveStores, TheFailureTitleNamesWhatWasLostMostInclusiveFirst) {
    struct Case {
        bool save;
        bool hall;
        bool enhanced;
        const char* title;
    };
    // The last argument of the call below is the text for a save failure without a Hall failure.
    // With {true, false, false} it comes back unchanged, while {true, false, true} already gives
    // "Progress and Hall not saved" although the hall flag is clear.
    const Case cases[] = {
        {true, true, true, "Progress and Hall not saved"},
        {true, false, true, "Progress and Hall not saved"},
        {false, true, true, "Hall records not saved"},
        {false, false, true, "Enhanced Hall not saved"},
        {true, true, false, "Progress and Hall not saved"},
        {false, true, false, "Hall records not saved"},
        {true, false, false, "Ghost not saved"},
        {false, false, false, "Ghost not saved"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saveFailureTitle(StoreFailures{c.save, c.hall, c.enhanced}, "Ghost not saved"),
                  c.title)
            << c.save << c.hall << c.enhanced;
    }
}

// With no store at all the status is empty, not "Saved", which the next test gets from a single
// idle store.
TEST(SaveStores, AbsentStoresAreIdleAndWithoutFailure) {
    const SavedGameStores none;
    EXPECT_TRUE(flushSaveStores(none, true));
    EXPECT_TRUE(flushSaveStores(none, false));
    EXPECT_FALSE(hasSaveFailures(none));
    EXPECT_EQ(saveFailureTitle(none), "");
    EXPECT_EQ(saveStatusText(none), "");
}

TEST(SaveStores, AFailedWriteShowsUntilARetriedFlushWritesIt) {
    fixtures::TemporaryFolder root;
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    SaveStore store(recordFileServices(fileSystem), root.path(), {});
    const SavedGameStores stores{&store, nullptr, nullptr};
    EXPECT_EQ(saveStatusText(stores), "Saved");

    // The fault is counted from the writes made so far, so it hits the next one and leaves the
    // retry below to succeed.
    fileSystem.failCall(FileCall::WriteNewFile, fileSystem.calls(FileCall::WriteNewFile) + 1, 5);
    SavedGameEntry entry;
    entry.identity = "0123456789abcdef0123456789abcdef";
    entry.name = "Ann";
    store.saveCareer(entry, std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_FALSE(flushSaveStores(stores, false));
    EXPECT_TRUE(hasSaveFailures(stores));
    EXPECT_EQ(saveStatusText(stores), "NOT SAVED");
    // Only the save store failed, so the title is that store's own summary.
    EXPECT_EQ(saveFailureTitle(stores), store.failureSummary());
    EXPECT_FALSE(saveFailureTitle(stores).empty());
    EXPECT_FALSE(flushSaveStores(stores, false)) << "without retry the failure stays";

    EXPECT_TRUE(flushSaveStores(stores, true)) << "the fault is gone: the retried write lands";
    EXPECT_FALSE(hasSaveFailures(stores));
    EXPECT_EQ(saveStatusText(stores), "Saved");
    EXPECT_EQ(store.loadCareer(store.careerEntries().at(0).folderNameUtf8()).state,
              SavedGameFileState::Valid);
}

}  // namespace
}  // namespace tvn::runtime
