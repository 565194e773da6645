#include "wizard/utilities/target_folder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "wizard/support/permission_bits.h"
#include "wizard/support/wizard_test.h"
#include "wizard/utilities/mount_table.h"
#include "wizard/utilities/system_folder.h"

namespace {

namespace fs = std::filesystem;

class TargetFolderTest : public WizardTest {
protected:
    QString inside(const std::string& relative) const {
        return QString::fromStdString((workFolder() / relative).string());
    }
};

TEST_F(TargetFolderTest, RefusesFormsNoFolderMayTake) {
    const QString base = inside("out");
    const QString refused[] = {
        QString(),
        QStringLiteral("relative/out"),
        base + QStringLiteral("\\sub"),
        base + QStringLiteral("//sub"),
        base + QStringLiteral("/a*"),
        base + QStringLiteral("/a?"),
        base + QStringLiteral("/a\""),
        base + QStringLiteral("/a<"),
        base + QStringLiteral("/a>"),
        base + QStringLiteral("/a|"),
        base + QStringLiteral("/a") + QChar(0) + QStringLiteral("b"),
    };
    for (const QString& folder : refused) {
        EXPECT_FALSE(IsUsableTargetText(folder)) << folder.toStdString();
        EXPECT_FALSE(IsValidTargetFolder(folder, true)) << folder.toStdString();
        EXPECT_FALSE(IsValidTargetFolder(folder, false)) << folder.toStdString();
    }
    EXPECT_FALSE(fs::exists(workFolder() / "out"));
}

// The root folder and the kernel's file systems, reached by any path, take no recovered
// file; a folder still to be made below the root does, and a file gets its own answer.
// A ".." after a link leaves the folder the link leads to, as the kernel walks it.
TEST_F(TargetFolderTest, RefusesTheRootFolderKernelFoldersAndFiles) {
    fs::create_directory_symlink("/", workFolder() / "to-root");
    fs::create_directory_symlink("/proc", workFolder() / "to-proc");
    fs::create_directory_symlink("/etc", workFolder() / "to-etc");
    fs::create_directory_symlink("/proc/self", workFolder() / "to-self");
    std::ofstream(workFolder() / "plain") << "x";
    const struct {
        QString folder;
        TargetFault fault;
    } cases[] = {
        {QStringLiteral("/"), TargetFault::SystemFolder},
        {QStringLiteral("/proc/.."), TargetFault::SystemFolder},
        {inside("to-root"), TargetFault::SystemFolder},
        {QStringLiteral("/proc/self/"), TargetFault::SystemFolder},
        {QStringLiteral("/proc/not-made/deeper/"), TargetFault::SystemFolder},
        {inside("to-proc/new"), TargetFault::SystemFolder},
        {QStringLiteral("/sys/kernel"), TargetFault::SystemFolder},
        {inside("to-etc/.."), TargetFault::SystemFolder},
        {inside("to-etc/../"), TargetFault::SystemFolder},
        {inside("not-made/../to-etc/.."), TargetFault::SystemFolder},
        {inside("to-etc/not-made/../.."), TargetFault::SystemFolder},
        {inside("to-self/../new"), TargetFault::SystemFolder},
        {inside("to-etc/../recovered-here-not-made"), TargetFault::None},
        {inside("plain/"), TargetFault::NotAFolder},
        {inside(""), TargetFault::None},
        {QStringLiteral("/recovered-here-not-made"), TargetFault::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TargetFaultOf(c.folder), c.fault) << c.folder.toStdString();
        if (c.fault != TargetFault::None) {
            EXPECT_FALSE(IsValidTargetFolder(c.folder, true)) << c.folder.toStdString();
        }
    }
}

// The type comes from the mount table: devtmpfs shows as tmpfs to statfs. A line may
// carry optional fields before its " - ", as every systemd host writes them.
TEST_F(TargetFolderTest, KernelFileSystemsAreKnownByTheirMountType) {
    const dev_t device = makedev(0, 97);
    const fs::path table = workFolder() / "mountinfo";
    for (const char* optional : {"", " shared:5", " shared:12 master:3 propagate_from:2"}) {
        for (const auto& [type, system] : {std::pair{"devtmpfs", true}, {"tmpfs", false}, {"proc", true}}) {
            std::ofstream(table) << "20 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw\n"
                                 << "21 20 " << DeviceNumberText(device) << " / /x rw,nosuid" << optional << " - "
                                 << type << " none rw\n";
            EXPECT_EQ(OnKernelFileSystem(device, table.string()), system) << type << optional;
        }
    }
}

// The root is one folder of one file system: the top folder of another ext4 disk, where
// a backup belongs, has the root's inode number 2 as well.
TEST(SystemFolder, TheRootIsKnownByDeviceAndInode) {
    const auto status = [](dev_t device, ino_t inode) {
        struct stat place {};
        place.st_dev = device;
        place.st_ino = inode;
        place.st_mode = S_IFDIR;
        return place;
    };
    const struct stat root = status(makedev(8, 1), 2);
    EXPECT_TRUE(IsRootFolder(status(makedev(8, 1), 2), root));
    EXPECT_FALSE(IsRootFolder(status(makedev(8, 17), 2), root)) << "another disk's top folder";
    EXPECT_FALSE(IsRootFolder(status(makedev(8, 1), 3), root));
}

TEST_F(TargetFolderTest, AcceptsExistingFoldersAndCreatesMissingOnes) {
    EXPECT_TRUE(IsValidTargetFolder(inside(""), false));
    EXPECT_FALSE(IsValidTargetFolder(inside("new/deeper/"), false));
    EXPECT_FALSE(fs::exists(workFolder() / "new"));
    EXPECT_TRUE(IsValidTargetFolder(inside("new/deeper/"), true));
    EXPECT_TRUE(fs::is_directory(workFolder() / "new" / "deeper"));
    EXPECT_TRUE(IsValidTargetFolder(inside("new/deeper"), false));
}

TEST_F(TargetFolderTest, RefusesAFileAndAFolderBelowAFile) {
    std::ofstream(workFolder() / "plain") << "x";
    EXPECT_FALSE(IsValidTargetFolder(inside("plain"), false));
    EXPECT_FALSE(IsValidTargetFolder(inside("plain"), true));
    EXPECT_FALSE(IsValidTargetFolder(inside("plain/sub/"), true));
}

// A folder this user cannot write is refused before any file is tried, as is one that
// would be made in it; nothing is made.
TEST_F(TargetFolderTest, RefusesAFolderThatCannotBeWritten) {
    const ScopedPermissionBits bindingAlsoForRoot;
    fs::create_directory(workFolder() / "locked");
    fs::permissions(workFolder() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    for (const char* folder : {"locked", "locked/", "locked/out/", "locked/out/deeper"}) {
        EXPECT_EQ(TargetFaultOf(inside(folder)), TargetFault::NotWritable) << folder;
        EXPECT_FALSE(IsValidTargetFolder(inside(folder), false)) << folder;
        EXPECT_FALSE(IsValidTargetFolder(inside(folder), true)) << folder;
    }
    EXPECT_TRUE(fs::is_empty(workFolder() / "locked"));
}

TEST(TargetDelimiter, IsAddedOnceAndNeverToAnEmptyText) {
    EXPECT_EQ(WithTargetDelimiter(QString()), QString()) << "\"/\" would be the root folder";
    EXPECT_EQ(WithTargetDelimiter(QStringLiteral("/srv/out")), QStringLiteral("/srv/out/"));
    EXPECT_EQ(WithTargetDelimiter(QStringLiteral("/srv/out/")), QStringLiteral("/srv/out/"));
}

TEST(DriveRoot, OnlyALetteredRootIsMissing) {
    EXPECT_FALSE(IsExistingDriveRoot(QStringLiteral("Q:\\")));
    EXPECT_TRUE(IsExistingDriveRoot(QStringLiteral("Q:\\Sub\\")));
    EXPECT_TRUE(IsExistingDriveRoot(QStringLiteral("/")));
    EXPECT_TRUE(IsExistingDriveRoot(QStringLiteral("/srv/out/")));
}

}  // namespace
