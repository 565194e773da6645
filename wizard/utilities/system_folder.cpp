#include "wizard/utilities/system_folder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "wizard/utilities/mount_table.h"

namespace {

// The kernel's views of processes, devices, its objects and its controls. devtmpfs
// reports the magic number of tmpfs, so the type is the mount table's name.
constexpr std::array<std::string_view, 17> kKernelFileSystems = {
    "proc",   "sysfs",      "devtmpfs", "devpts",   "securityfs", "cgroup",
    "cgroup2", "debugfs",   "tracefs",  "pstore",   "bpf",        "configfs",
    "efivarfs", "selinuxfs", "binfmt_misc", "fusectl", "mqueue",
};

}  // namespace

bool IsRootFolder(const struct stat& folder, const struct stat& root) {
    return folder.st_dev == root.st_dev && folder.st_ino == root.st_ino;
}

bool OnKernelFileSystem(dev_t fileSystem, const std::string& mountInfo) {
    const std::optional<MountEntry> mount = FindMount(mountInfo, fileSystem);
    return mount && std::ranges::find(kKernelFileSystems, mount->type) != kKernelFileSystems.end();
}

bool IsSystemFolder(int folder, bool isTarget) {
    struct stat status {};
    struct stat root {};
    if (::fstat(folder, &status) != 0 || ::stat("/", &root) != 0) return true;
    return (isTarget && IsRootFolder(status, root)) || OnKernelFileSystem(status.st_dev);
}
