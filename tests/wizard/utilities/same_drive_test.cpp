/*
 * Tests BlockDeviceTopology and the target checks built on it against a fake sysfs made in a
 * temporary folder. FakeSysfs lays out device folders with dev and partition files, the dev/block
 * and class/block links, and slaves links for stacked devices. A topology is built from its root
 * and a mountinfo path. Overlap decides whether two device numbers share sectors through partition
 * parents and holder chains. BackingDevice maps a file system's number to the block device its
 * mount names, and TargetOnSource judges a target path by the nearest folder that exists.
 */
#include "wizard/utilities/same_drive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A sysfs of its own: disk sdb (8:16) with partitions sdb1, sdb2; disk sdc (8:32); dm-0
// (253:0) mapped onto sdb2; md0 (9:0) over sdc and dm-0.
class FakeSysfs {
public:
    // Partitions are made inside their disk's folder, and each holder's slaves link to its
    // members, which gives the chain md0 to dm-0 to sdb2 to sdb.
    FakeSysfs() {
        const fs::path devices = root() / "devices";
        addDevice(devices / "pci" / "block" / "sdb", "8:16", false);
        addDevice(devices / "pci" / "block" / "sdb" / "sdb1", "8:17", true);
        addDevice(devices / "pci" / "block" / "sdb" / "sdb2", "8:18", true);
        addDevice(devices / "pci" / "block" / "sdc", "8:32", false);
        addDevice(devices / "virtual" / "block" / "dm-0", "253:0", false);
        addDevice(devices / "virtual" / "block" / "md0", "9:0", false);
        addSlave("dm-0", "sdb2");
        addSlave("md0", "sdc");
        addSlave("md0", "dm-0");
    }

    fs::path root() const { return fs::path(folder_.path().toStdString()); }
    // The constructor does not write this file, so a topology made before writeMountInfo reads a
    // table that does not exist and must still work from sysfs alone.
    std::string mountInfo() const { return (root() / "mountinfo").string(); }
    // Replaces the whole table each time.
    void writeMountInfo(const std::string& text) const { std::ofstream(mountInfo()) << text; }

private:
    // The dev file holds major:minor and a newline. Both dev/block/<major:minor> and
    // class/block/<name> lead to the same folder, and the name is recorded for addSlave.
    void addDevice(const fs::path& folder, const std::string& number, bool partition) {
        fs::create_directories(folder / "slaves");
        std::ofstream(folder / "dev") << number << "\n";
        if (partition) std::ofstream(folder / "partition") << "1\n";
        fs::create_directories(root() / "dev" / "block");
        fs::create_directories(root() / "class" / "block");
        fs::create_directory_symlink(folder, root() / "dev" / "block" / number);
        fs::create_directory_symlink(folder, root() / "class" / "block" / folder.filename());
        folders_[folder.filename().string()] = folder;
    }
    // at() throws for an unknown name, so both devices must be added first.
    void addSlave(const std::string& holder, const std::string& member) {
        fs::create_directory_symlink(folders_.at(member), folders_.at(holder) / "slaves" / member);
    }

    QTemporaryDir folder_;
    std::map<std::string, fs::path> folders_;
};

dev_t Device(unsigned majorNumber, unsigned minorNumber) { return makedev(majorNumber, minorNumber); }

TEST(SameDrive, DevicesOverlapWhenTheyShareSectors) {
    const FakeSysfs sysfs;
    const BlockDeviceTopology topology(sysfs.root().string(), sysfs.mountInfo());
    const dev_t sdb = Device(8, 16), sdb1 = Device(8, 17), sdb2 = Device(8, 18), sdc = Device(8, 32);
    const dev_t dm0 = Device(253, 0), md0 = Device(9, 0), unknown = Device(7, 3);
    const struct {
        const char* what;
        dev_t first;
        dev_t second;
        bool overlap;
    } cases[] = {
        {"the same disk", sdb, sdb, true},
        {"a disk and its partition", sdb, sdb2, true},
        {"a partition and its disk", sdb1, sdb, true},
        {"two partitions of one disk", sdb1, sdb2, false},
        {"two disks", sdb, sdc, false},
        {"a mapping and the disk below it", sdb, dm0, true},
        {"a mapping and the partition below it", dm0, sdb2, true},
        {"a mapping and another partition", sdb1, dm0, false},
        {"an array over a mapping over a partition", md0, sdb2, true},
        {"an array and a disk it holds", sdc, md0, true},
        {"an array and another partition", md0, sdb1, false},
        {"an unknown device and itself", unknown, unknown, true},
        {"an unknown device and a disk", unknown, sdb, false},
    };
    // Each pair is checked both ways, since overlap must not depend on argument order. The unknown
    // 7:3 overlaps only itself, and the two partitions of sdb do not overlap. dm-0 overlaps sdb
    // through sdb2, and md0 overlaps sdb2 through dm-0.
    for (const auto& c : cases) {
        EXPECT_EQ(topology.Overlap(c.first, c.second), c.overlap) << c.what;
        EXPECT_EQ(topology.Overlap(c.second, c.first), c.overlap) << c.what << ", reversed";
    }
}

TEST(SameDrive, FileSystemsWithoutADeviceOfTheirOwnAreTracedThroughTheirMount) {
    const FakeSysfs sysfs;
    // Each line holds mount ID, parent ID, major:minor, root, mount point, options, optional
    // fields up to " - ", type, source and super options. \040 is an escaped blank in the mount
    // point, and shared:1 is an optional field that parsing must step over.
    sysfs.writeMountInfo(
        "21 1 0:45 / / rw - btrfs /dev/sdb1 rw\n"
        "22 21 0:46 / /with\\040blank rw shared:1 - ext4 /dev/dm-0 rw\n"
        "23 21 0:47 / /tmp rw - tmpfs tmpfs rw\n"
        "24 21 0:48 / /x rw - ext4 /dev/../dev/nonexistent rw\n");
    const BlockDeviceTopology topology(sysfs.root().string(), sysfs.mountInfo());
    // A device that sysfs knows is its own backing device. 0:45 maps through its /dev/sdb1 source
    // to 8:17, and 0:46 through /dev/dm-0 to 253:0.
    EXPECT_EQ(topology.BackingDevice(Device(8, 17)), Device(8, 17));
    EXPECT_EQ(topology.BackingDevice(Device(0, 45)), Device(8, 17));
    EXPECT_EQ(topology.BackingDevice(Device(0, 46)), Device(253, 0));
    // A tmpfs source names no device, /dev/../dev/nonexistent resolves to none, and 0:99 has no
    // line, so each gives 0.
    EXPECT_EQ(topology.BackingDevice(Device(0, 47)), dev_t{0});
    EXPECT_EQ(topology.BackingDevice(Device(0, 48)), dev_t{0});
    EXPECT_EQ(topology.BackingDevice(Device(0, 99)), dev_t{0});
}

TEST(SameDrive, TargetsAreJudgedByTheFileSystemHoldingThem) {
    const FakeSysfs sysfs;
    QTemporaryDir work;
    const fs::path folder = work.path().toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    const BlockDeviceTopology topology(sysfs.root().string(), sysfs.mountInfo());
    const std::string missing = (folder / "not" / "yet" / "made").string();

    // With inode 0 the source is a whole device, and the missing path is judged by its nearest
    // existing parent, the work folder on that device.
    EXPECT_TRUE(TargetOnSource({status.st_dev, 0}, missing, topology)) << "a parent is examined";
    EXPECT_TRUE(TargetOnSource({status.st_dev, 0}, folder.string() + "/", topology));
    EXPECT_FALSE(TargetOnSource({Device(8, 16), 0}, missing, topology));
    EXPECT_FALSE(TargetOnSource({status.st_dev, 0}, "", topology)) << "no target, no overlap";

    // A file system without a block device of its own (btrfs, overlay, a bind mount):
    // the mount table names the partition it lies on, sdb1 of the source disk.
    sysfs.writeMountInfo("30 1 0:77 / /data rw - btrfs /dev/sdb1 rw\n");
    const BlockDeviceTopology mounted(sysfs.root().string(), sysfs.mountInfo());
    struct stat onBtrfs {};
    // 0:77 is in no sysfs folder; only the new table's line ties it to /dev/sdb1, a partition of
    // 8:16 and not of 8:32.
    onBtrfs.st_dev = Device(0, 77);
    EXPECT_TRUE(StatusOnSource({Device(8, 16), 0}, onBtrfs, mounted)) << "traced to the source disk";
    EXPECT_FALSE(StatusOnSource({Device(8, 32), 0}, onBtrfs, mounted));

    // An image file as the source: only the file itself is refused.
    const fs::path image = folder / "card.img";
    std::ofstream(image) << "image";
    struct stat imageStatus {};
    ASSERT_EQ(::stat(image.c_str(), &imageStatus), 0);
    // Device and inode together name the file, so the folder holding it is not taken for it,
    // though it lies on the same device.
    const DriveSource source{imageStatus.st_dev, imageStatus.st_ino};
    EXPECT_TRUE(TargetOnSource(source, image.string(), topology));
    EXPECT_FALSE(TargetOnSource(source, folder.string(), topology));
    EXPECT_FALSE(TargetOnSource(source, (folder / "recovered").string(), topology));
}

// The folder judged is the one the kernel will write into: ".." after a link leaves the
// folder the link leads to, and a folder still to be made is judged by the one it is made
// in. With l -> real/sub, "l/../out" is made in "real", not in the folder holding "l".
TEST(SameDrive, TheFolderJudgedIsTheOneTheKernelFinds) {
    QTemporaryDir work;
    const fs::path folder = work.path().toStdString();
    fs::create_directories(folder / "real" / "sub");
    fs::create_directory_symlink(folder / "real" / "sub", folder / "l");
    struct stat real {};
    ASSERT_EQ(::stat((folder / "real").c_str(), &real), 0);
    // Each form must come to real's inode, whether it passes through folders not yet made, a
    // trailing slash or . parts.
    for (const char* target : {"l/..", "l/../", "l/../out", "l/../out/deeper/", "l/new/../..", "new/../l/../out",
                               "l/./../out/../out"}) {
        struct stat status {};
        ASSERT_TRUE(NearestExistingStatus((folder / target).string(), status)) << target;
        EXPECT_EQ(status.st_ino, real.st_ino) << target;
        // Called without a topology; with real's own device and inode as the source, each target
        // counts as lying on it.
        EXPECT_TRUE(TargetOnSource({real.st_dev, real.st_ino}, (folder / target).string())) << target;
    }
    // out directly under the work folder is made there and not in real, so it is not on the
    // source.
    EXPECT_FALSE(TargetOnSource({real.st_dev, real.st_ino}, (folder / "out").string()));
}

}  // namespace
