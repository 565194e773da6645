/*
 * Decides whether a place lies on a drive's source by device numbers. A place's st_dev is traced
 * to its backing block device. That device and the source are each expanded through sysfs into the
 * disks and partitions under any stacking, and the pieces are compared pair by pair. An image-file
 * source skips the topology and compares device and inode directly. The topology keeps only the
 * two root paths and reads sysfs and the mount table afresh on each call.
 */
#include "wizard/utilities/same_drive.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "wizard/utilities/mount_table.h"
#include "wizard/utilities/target_place.h"

namespace fs = std::filesystem;

namespace {

// Deeper stacks than this are not built by any tool; a loop in a damaged sysfs stops here.
constexpr int kMaxStackDepth = 16;

// "8:17" as sysfs and the mount table write device numbers; 0 for anything else.
dev_t ParseDeviceNumber(const std::string& text) {
    unsigned int majorNumber = 0;
    unsigned int minorNumber = 0;
    char colon = 0;
    std::istringstream in(text);
    // "8:17" parses. "8-17" fails the colon check and "abc" fails the read; both give 0, which
    // callers take as no device.
    if (!(in >> majorNumber >> colon >> minorNumber) || colon != ':') return 0;
    return makedev(majorNumber, minorNumber);
}

dev_t ReadDeviceFile(const fs::path& folder) {
    std::ifstream in(folder / "dev");
    std::string text;
    // A missing "dev" file leaves the text empty, which also gives 0.
    std::getline(in, text);
    return ParseDeviceNumber(text);
}

}  // namespace

DriveSource SourceOf(const _LDRIVE& drive) { return {drive.SourceDevice, drive.SourceInode}; }

BlockDeviceTopology::BlockDeviceTopology(std::string sysfsRoot, std::string mountInfo)
    : sysfsRoot_(std::move(sysfsRoot)), mountInfo_(std::move(mountInfo)) {}

std::string BlockDeviceTopology::DeviceFolder(dev_t device) const {
    std::error_code error;
    const fs::path folder =
        fs::canonical(fs::path(sysfsRoot_) / "dev" / "block" / DeviceNumberText(device), error);
    return error ? std::string() : folder.string();
}

dev_t BlockDeviceTopology::DeviceByName(const std::string& name) const {
    // "." or ".." would make the path name class/block itself or its parent instead of a device
    // folder.
    if (name.empty() || name == "." || name == "..") return 0;
    return ReadDeviceFile(fs::path(sysfsRoot_) / "class" / "block" / name);
}

dev_t BlockDeviceTopology::BackingDevice(dev_t fileSystem) const {
    // A partition's ext4 has an st_dev that sysfs knows. A btrfs st_dev is not in sysfs, so its
    // mount source is used instead.
    if (!DeviceFolder(fileSystem).empty()) return fileSystem;
    const std::optional<MountEntry> mount = FindMount(mountInfo_, fileSystem);
    const std::string source = mount ? mount->source : std::string();
    // Sources such as "tmpfs" or a network share do not start with "/dev/", so they have no
    // backing device and give 0.
    if (source.rfind("/dev/", 0) != 0) return 0;
    // "/dev/mapper/data" is a link to "../dm-0"; sysfs knows the device by the link's end.
    std::error_code error;
    const fs::path resolved = fs::canonical(source, error);
    // When the link cannot be resolved, the source's own last name is tried.
    return DeviceByName((error ? fs::path(source) : resolved).filename().string());
}

void BlockDeviceTopology::CollectExtents(dev_t device, int depth,
                                         std::vector<Extent>& extents) const {
    const std::string folder = DeviceFolder(device);
    // A device sysfs does not know counts as its own whole disk. So does one past the depth cap,
    // so that the recursion ends.
    if (folder.empty() || depth >= kMaxStackDepth) {
        extents.push_back({device, device});
        return;
    }
    std::error_code error;
    bool stacked = false;
    for (const fs::directory_entry& slave :
         fs::directory_iterator(fs::path(folder) / "slaves", error)) {
        const dev_t member = ReadDeviceFile(slave.path());
        if (member != 0) {
            stacked = true;
            // A mapped device over two partitions adds one extent for each member, found by
            // recursing down to the devices that are not stacked.
            CollectExtents(member, depth + 1, extents);
        }
    }
    if (stacked) return;
    const bool partition = fs::exists(fs::path(folder) / "partition", error);
    // A partition's sysfs folder lies inside its disk's folder (sda1 inside sda), so the parent's
    // "dev" file gives the disk's number.
    const dev_t disk = partition ? ReadDeviceFile(fs::path(folder).parent_path()) : 0;
    extents.push_back({device, disk != 0 ? disk : device});
}

bool BlockDeviceTopology::Overlap(dev_t first, dev_t second) const {
    std::vector<Extent> firstExtents;
    std::vector<Extent> secondExtents;
    CollectExtents(first, 0, firstExtents);
    CollectExtents(second, 0, secondExtents);
    // Example: sda1 {8:1, 8:0} against sda {8:0, 8:0} matches by a.disk == b.device. sda1 against
    // sda2 shares only the disk field, which is not compared, so it gives false.
    for (const Extent& a : firstExtents) {
        for (const Extent& b : secondExtents) {
            // Two partitions of one disk do not overlap; a disk overlaps all of its own.
            if (a.device == b.device || a.device == b.disk || a.disk == b.device) return true;
        }
    }
    return false;
}

bool BlockDeviceTopology::Mounted(dev_t device) const { return FindMount(mountInfo_, device).has_value(); }

bool StatusOnSource(const DriveSource& source, const struct stat& status,
                    const BlockDeviceTopology& topology) {
    if (source.isImageFile()) {
        return status.st_dev == source.device && status.st_ino == source.inode;
    }
    // With no backing device (tmpfs), the raw st_dev is compared. sysfs does not know it, so it
    // matches only a source with the same number.
    const dev_t backing = topology.BackingDevice(status.st_dev);
    return topology.Overlap(backing != 0 ? backing : status.st_dev,
                            static_cast<dev_t>(source.device));
}

bool NearestExistingStatus(const std::string& path, struct stat& status) {
    if (::stat(path.c_str(), &status) == 0) return true;
    const TargetPlace place = LocateTarget(path);
    // For a path that does not exist yet, this is the status of the last folder the kernel walk
    // reaches; a failed walk gives false.
    return place.existing.valid() && ::fstat(place.existing.get(), &status) == 0;
}

bool TargetOnSource(const DriveSource& source, const std::string& target,
                    const BlockDeviceTopology& topology) {
    struct stat status {};
    // An empty target gives false before any stat.
    return !target.empty() && NearestExistingStatus(target, status) &&
           StatusOnSource(source, status, topology);
}
