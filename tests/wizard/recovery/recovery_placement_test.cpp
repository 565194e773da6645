// The run's placement never writes outside its target, through a link, over a file of the
// run or onto the source.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "wizard/recovery/recovery_placement.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder holding "target", the placement's root, and its sibling
// "outside", which links lead to and which the tests then check stays empty or unchanged.
class RecoveryPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(temporary_.path().toStdString()) / "target";
        outside = fs::path(temporary_.path().toStdString()) / "outside";
        fs::create_directories(root);
        fs::create_directories(outside);
    }
    // Builds a new placement with the given source check and rename limit, replacing any earlier
    // one, opens `root` as its root, then opens the folder path `parts` below it. With no parts
    // the tests write straight into `root`. The pair's second member, the folder result, is
    // dropped here.
    std::shared_ptr<const RecoveryFolder> Open(SourceCheck onSource = {}, int renameLimit = kRenameLimit,
                                               const std::vector<std::string>& parts = {}) {
        placement = std::make_unique<RecoveryPlacement>(std::move(onSource), renameLimit);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_EQ(placement->OpenRoot(QString::fromStdString(root.string())), RecoveryPlacement::FolderResult::Opened);
        return placement->OpenFolder(parts).first;
    }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    // Reads the whole file; a file that cannot be opened gives an empty string.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path root;
    fs::path outside;
    std::unique_ptr<RecoveryPlacement> placement;

private:
    QTemporaryDir temporary_;
};

TEST_F(RecoveryPlacementTest, TheEngineWritesIntoTheFolderThatWasCheckedEvenWhenItsPathIsSwapped) {
    const auto folder = Open({}, kRenameLimit, {"Docs", "Old"});
    ASSERT_TRUE(folder);
    // realPath ends in a slash. The expectation is built from the canonical root, so it holds even
    // if the temporary folder's own path passes through a link.
    EXPECT_EQ(folder->realPath().toStdString(), (fs::canonical(root) / "Docs" / "Old").string() + "/");
    auto file = placement->ReserveNew(folder, "a.txt");
    ASSERT_TRUE(file);
    // After these two steps root/Docs/Old no longer names the checked folder: "Docs" now leads
    // through a link into outside, and the reserved file's folder lives at Moved/Old.
    fs::rename(root / "Docs", root / "Moved");
    fs::create_directory_symlink(outside, root / "Docs");
    // StillPlaced stays true, since the reserved file itself is untouched; the last test shows it
    // turns false once the name holds something else.
    ASSERT_TRUE(placement->StillPlaced(*file));
    // As the engine opens its target.
    const std::string path = QString::fromStdU16String(file->enginePath()).toStdString();
    // O_NOFOLLOW only refuses a link as the last component. This open stays out of `outside` only
    // because enginePath does not resolve through root/Docs.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    ASSERT_EQ(::write(fd, "data", 4), 4);
    ::close(fd);
    EXPECT_EQ(Read(root / "Moved" / "Old" / "a.txt"), "data");
    EXPECT_TRUE(fs::is_empty(outside));
    // WrittenSize counts the 4 bytes the engine wrote, at the file's moved place.
    EXPECT_EQ(placement->WrittenSize(*file), 4u);
}

// Before the run opens there are a regular file, two links into outside whose targets do not
// exist, a fifo and a folder; only the regular file may be taken over.
TEST_F(RecoveryPlacementTest, OnlyRegularFilesFromBeforeTheRunMayBeOverwritten) {
    Write(root / "earlier.txt", "old");
    fs::create_symlink(outside / "victim", root / "link.txt");
    fs::create_symlink(outside / "nothing", root / "dangling.txt");
    ASSERT_EQ(::mkfifo((root / "fifo.txt").c_str(), 0644), 0);
    fs::create_directory(root / "folder.txt");
    const auto folder = Open();
    auto mine = placement->ReserveNew(folder, "new.txt");
    ASSERT_TRUE(mine);
    // Another name of a file of the run, as on a file system that folds case.
    fs::create_hard_link(root / "new.txt", root / "NEW.TXT");
    using State = RecoveryPlacement::NameState;
    const struct {
        const char* name;
        State state;
    } cases[] = {
        {"free.txt", State::Free},         {"earlier.txt", State::EarlierFile}, {"link.txt", State::Occupied},
        {"dangling.txt", State::Occupied}, {"fifo.txt", State::Occupied},       {"folder.txt", State::Occupied},
        {"new.txt", State::Occupied},      {"NEW.TXT", State::Occupied},
    };
    // Each expectation is tagged with its name. A link is Occupied even when its target is
    // missing, so nothing is created through it. NEW.TXT is Occupied as a second name of the run's
    // own new.txt.
    for (const auto& c : cases) EXPECT_EQ(placement->Inspect(*folder, c.name), c.state) << c.name;
    // Once claimed, the earlier file belongs to the run, so Inspect then reports it Occupied.
    auto claimed = placement->ClaimEarlier(folder, "earlier.txt");
    ASSERT_TRUE(claimed);
    EXPECT_EQ(placement->Inspect(*folder, "earlier.txt"), State::Occupied);
    // ClaimEarlier refuses a link with null, matching what Inspect reports.
    EXPECT_FALSE(placement->ClaimEarlier(folder, "link.txt"));
    // An empty reservation is removed, a file taken over never.
    placement->DropEmpty(*claimed);
    placement->DropEmpty(*placement->ReserveNew(folder, "empty"));
    // DropEmpty on the claimed file left its old contents, while the empty reservation "empty" was
    // deleted.
    EXPECT_EQ(Read(root / "earlier.txt"), "old");
    EXPECT_FALSE(fs::exists(root / "empty"));
    // None of the calls above created the link's target in outside.
    EXPECT_FALSE(fs::exists(outside / "victim"));
}

TEST_F(RecoveryPlacementTest, NumberedNamesSkipTakenOnesWithinTheRenameLimit) {
    for (const char* name : {"photo.jpg", "photo_1.jpg", "data", "a.txt", "a_1.txt", "a_2.txt"}) Write(root / name, name);
    const auto folder = Open({}, 2);
    EXPECT_EQ(placement->ReserveNumbered(folder, "photo.jpg")->name, "photo_2.jpg");
    EXPECT_FALSE(placement->ReserveNumbered(folder, "photo.jpg"));
    // A name without an extension takes its suffix at the end. The second request skips data_1,
    // which the run now holds.
    EXPECT_EQ(placement->ReserveNumbered(folder, "data")->name, "data_1");
    EXPECT_EQ(placement->ReserveNumbered(folder, "data")->name, "data_2");
    // a.txt, a_1.txt and a_2.txt all exist, so both allowed numbers are taken and nothing is
    // reserved.
    EXPECT_FALSE(placement->ReserveNumbered(folder, "a.txt"));
    // Each existing file still holds its own name as text, so no numbered attempt wrote over it.
    for (const char* name : {"photo_1.jpg", "a.txt", "a_1.txt", "a_2.txt"}) EXPECT_EQ(Read(root / name), name);
}

TEST_F(RecoveryPlacementTest, NothingIsMadeOrWrittenOnTheSource) {
    fs::create_directories(root / "mounted");
    Write(root / "image.img", "source image");
    struct stat mounted {}, image {};
    ASSERT_EQ(::stat((root / "mounted").c_str(), &mounted), 0);
    ASSERT_EQ(::stat((root / "image.img").c_str(), &image), 0);
    // The source check gets a struct stat and answers whether it is on the source; here it matches
    // the pre-made folder or image by inode.
    const auto folder = Open([&](const struct stat& status) {
        return status.st_ino == mounted.st_ino || status.st_ino == image.st_ino;
    });
    // A folder inside the source is refused with OnSource before "new" is created in it.
    EXPECT_EQ(placement->OpenFolder({"mounted", "new"}).second, RecoveryPlacement::FolderResult::OnSource);
    EXPECT_FALSE(fs::exists(root / "mounted" / "new"));
    // The source image is Occupied, not an earlier file that could be taken over.
    EXPECT_EQ(placement->Inspect(*folder, "image.img"), RecoveryPlacement::NameState::Occupied);

    fs::create_directory_symlink(outside, root / "linked");
    Write(root / "plain", "x");
    // A link to a folder and a plain file both stop a folder path at that step; the link's target
    // stays empty.
    for (const char* blocked : {"linked", "plain"}) {
        EXPECT_EQ(placement->OpenFolder({blocked, "below"}).second, RecoveryPlacement::FolderResult::NotCreatable);
    }
    EXPECT_TRUE(fs::is_empty(outside));
    // A check that refuses everything refuses the root itself.
    RecoveryPlacement refusing([](const struct stat&) { return true; });
    EXPECT_EQ(refusing.OpenRoot(QString::fromStdString(root.string())), RecoveryPlacement::FolderResult::OnSource);
}

// The root is the folder the kernel finds: with l -> outside/sub, "l/../out" is made in
// "outside", so a check that refuses "outside" refuses it before anything is made, and a
// link and ".." that end at the system's root folder are refused too.
TEST_F(RecoveryPlacementTest, TheRootIsJudgedWhereTheKernelFindsIt) {
    fs::create_directories(outside / "sub");
    fs::create_directory_symlink(outside / "sub", root / "l");
    fs::create_directory_symlink("/etc", root / "to-etc");
    struct stat refused {};
    ASSERT_EQ(::stat(outside.c_str(), &refused), 0);
    RecoveryPlacement refusing([&](const struct stat& status) {
        return status.st_dev == refused.st_dev && status.st_ino == refused.st_ino;
    });
    // Read as text, "l/../out" would be root/out. The kernel follows l to outside/sub and ".." to
    // outside, where the refusing check matches by device and inode.
    const QString linked = QString::fromStdString((root / "l/../out").string());
    EXPECT_EQ(refusing.OpenRoot(linked), RecoveryPlacement::FolderResult::OnSource);
    // Neither place gets "out", so the refusal came before any folder was made.
    EXPECT_FALSE(fs::exists(outside / "out"));
    EXPECT_FALSE(fs::exists(root / "out"));

    // An empty source check refuses nothing. Still, "to-etc/.." ends at the system's root folder
    // through the link to /etc, and is NotCreatable.
    RecoveryPlacement placement({});
    EXPECT_EQ(placement.OpenRoot(QString::fromStdString((root / "to-etc/..").string())),
              RecoveryPlacement::FolderResult::NotCreatable);
    // A failed OpenRoot leaves the placement without a root.
    EXPECT_FALSE(placement.RootOpen());
    // With no refusal the same path opens, and the folder is made in outside, where the kernel
    // finds it.
    ASSERT_EQ(placement.OpenRoot(linked), RecoveryPlacement::FolderResult::Opened);
    EXPECT_TRUE(fs::is_directory(outside / "out"));
}

TEST_F(RecoveryPlacementTest, ANameReplacedAfterItWasPlacedIsNoLongerWritten) {
    const auto folder = Open();
    auto file = placement->ReserveNew(folder, "x.bin");
    fs::remove(root / "x.bin");
    ASSERT_EQ(::mkfifo((root / "x.bin").c_str(), 0644), 0);
    // The name no longer holds the reserved file, so StillPlaced is false and WrittenSize gives no
    // size.
    EXPECT_FALSE(placement->StillPlaced(*file));
    EXPECT_FALSE(placement->WrittenSize(*file));
}

}  // namespace
