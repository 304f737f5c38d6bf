// Links are never followed and never written through: a link standing as a career file, as one
// of its backups, as a folder between a file and its career folder, as the career folder or as
// the careers folder refuses the write, and whatever the link points at stays as it was. Each
// case runs with the link reported by the file system (every build) and, where the system lets
// the test make one, with a real symbolic link.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "fixtures/fault_injecting_file_system.h"
#include "fixtures/file_bytes.h"
#include "fixtures/temporary_folder.h"
#include "fixtures/thrown_message.h"
#include "platform/paths.h"
#include "saved_file_test_support.h"
#include "storage/save_store.h"
#include "store_test_support.h"

namespace tvn::runtime {
namespace {

namespace fs = std::filesystem;
using fixtures::FaultInjectingFileSystem;
using testing_support::Bytes;
using testing_support::careerEntry;
using testing_support::checkpointBytes;
using testing_support::WriterGate;

enum class Link { MainFile, Backup, ParentFolder, CareerFolder, FormatFolder };

struct LinkCase {
    const char* name;
    Link link;
    const char* failure;
};

// Every file below `path` (or the file itself) with its bytes.
std::map<fs::path, Bytes> snapshot(const fs::path& path) {
    std::map<fs::path, Bytes> files;
    if (fs::is_regular_file(fs::symlink_status(path))) {
        files[path.filename()] = fixtures::readFileBytes(path);
    } else if (fs::is_directory(fs::symlink_status(path))) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            if (entry.is_regular_file()) {
                files[entry.path().lexically_relative(path)] =
                    fixtures::readFileBytes(entry.path());
            }
        }
    }
    return files;
}

bool makeSymlink(const fs::path& target, const fs::path& link) {
    std::error_code error;
    if (fs::is_directory(target)) {
        fs::create_directory_symlink(target, link, error);
    } else {
        fs::create_symlink(target, link, error);
    }
    return !error && fs::is_symlink(fs::symlink_status(link));
}

class SavedFileLinks : public testing::TestWithParam<LinkCase> {
protected:
    fs::path careerFolder() const { return root_ / "careers" / "Ann-01234567"; }
    fs::path ghostPath() const {
        return careerFolder() / "personal-bests" / "original" / "3-super.tvn-ghost";
    }
    fs::path linkPath() const {
        switch (GetParam().link) {
            case Link::MainFile:
                return careerFolder() / "career.tvn-career";
            case Link::Backup:
                return careerFolder() / "career.tvn-career.bak1";
            case Link::ParentFolder:
                return careerFolder() / "personal-bests";
            case Link::CareerFolder:
                return careerFolder();
            case Link::FormatFolder:
                break;
        }
        return root_ / "careers";
    }

    // Two career saves (so a backup exists), then, with the writer held, the job that must be
    // refused and the link. Returns the failure recorded for the job.
    std::string refusedJob(platform::FileSystem& fileSystem, const std::function<void()>& link) {
        SaveStore store(testing_support::testServices(fileSystem), root_.path(),
                        testing_support::testCareerValidator());
        // The file system of the reported links serves one thread at a time: the UI thread's
        // calls (the folder checks of saveCareer) wait until the writer is idle.
        store.saveCareer(careerEntry(), checkpointBytes("one"));
        EXPECT_TRUE(store.waitUntilIdle());
        SavedGameEntry entry = careerEntry();
        entry.folder = store.saveCareer(careerEntry(), checkpointBytes("two"));
        EXPECT_TRUE(store.waitUntilIdle());
        WriterGate gate;
        store.enqueueCustomSave(root_ / "gate", {}, gate.writer());
        gate.waitUntilEntered();
        const fs::path job = GetParam().link == Link::ParentFolder
                                 ? ghostPath()
                                 : careerFolder() / "career.tvn-career";
        if (GetParam().link == Link::ParentFolder) {
            store.enqueueSave(job, SaveJobKind::Ghost, testing_support::testPayload("lap"));
        } else {
            store.saveCareer(entry, checkpointBytes("three"));
        }
        link();
        gate.open();
        EXPECT_FALSE(store.waitUntilIdle());
        const auto failures = store.failureTexts();
        EXPECT_EQ(failures.size(), 1u);
        return failures.contains(job) ? failures.at(job) : "";
    }

    fixtures::TemporaryFolder root_;
};

TEST_P(SavedFileLinks, AReportedLinkRefusesTheWrite) {
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    std::map<fs::path, Bytes> before;
    const std::string failure = refusedJob(fileSystem, [&] {
        before = snapshot(linkPath());
        fileSystem.reportAsLink(platform::toExtendedLengthPath(linkPath()));
    });
    EXPECT_EQ(failure, GetParam().failure);
    EXPECT_EQ(snapshot(linkPath()), before) << "what stands there is unchanged";
    if (GetParam().link == Link::ParentFolder) {
        EXPECT_FALSE(fs::exists(linkPath())) << "nothing is created below a link";
    }
}

TEST_P(SavedFileLinks, ARealLinkIsNotFollowed) {
    {
        // Windows needs a privilege for links and the cross build's library cannot make them.
        fixtures::TemporaryFolder probe;
        fs::create_directories(probe / "folder");
        fixtures::writeFileBytes(probe / "file", Bytes{1});
        if (!makeSymlink(probe / "folder", probe / "folder-link") ||
            !makeSymlink(probe / "file", probe / "file-link")) {
            GTEST_SKIP() << "symbolic links cannot be made here";
        }
    }
    const fs::path target = root_ / "elsewhere";
    std::map<fs::path, Bytes> before;
    bool linked = false;
    const std::string failure = refusedJob(platform::systemFileSystem(), [&] {
        if (fs::exists(linkPath())) {
            fs::rename(linkPath(), target);
        } else {
            fs::create_directories(target);
        }
        before = snapshot(target);
        linked = makeSymlink(target, linkPath());
    });
    ASSERT_TRUE(linked);
    EXPECT_EQ(failure, GetParam().failure);
    EXPECT_EQ(snapshot(target), before) << "the link's target is unchanged";
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linkPath()))) << "the link is not replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Places, SavedFileLinks,
    testing::Values(
        LinkCase{"MainFile", Link::MainFile, "Saved-game file links are not followed"},
        LinkCase{"Backup", Link::Backup, "A recovery copy belongs to an unsupported version"},
        LinkCase{"ParentFolder", Link::ParentFolder, "Saved-game file links are not followed"},
        LinkCase{"CareerFolder", Link::CareerFolder, "Saved-game folder links are not followed"},
        LinkCase{"FormatFolder", Link::FormatFolder, "Saved-game folder links are not followed"}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST(SavedFileLinksAtStart, ACareersFolderThatIsALinkIsNotScanned) {
    fixtures::TemporaryFolder root;
    fs::create_directories(root / "careers");
    FaultInjectingFileSystem fileSystem(platform::systemFileSystem());
    fileSystem.reportAsLink(platform::toExtendedLengthPath(root / "careers"));
    EXPECT_EQ(fixtures::thrownMessage<std::runtime_error>([&] {
                  SaveStore store(testing_support::testServices(fileSystem), root.path(), {});
              }),
              "Saved-game folder links are not followed")
        << "the store scanned a linked careers folder";
}

}  // namespace
}  // namespace tvn::runtime
