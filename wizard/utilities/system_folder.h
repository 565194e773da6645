#pragma once
// Places no recovery may write to, though the program runs as root to read the disks: the
// system's root folder, where the run would spread its folders and files among the
// system's own, and the file systems the kernel keeps of itself (proc, sysfs, devtmpfs,
// devpts, cgroup, ...), where files are processes, devices and kernel switches. Decided by
// the folder the kernel finds, never by the path's text (see target_place.h): a link or
// ".." to such a place is refused as well. Any other folder stays allowed, "/Recovered" too.

#include <sys/stat.h>

#include <string>

// Whether a folder with status `folder` is the root folder, whose status is `root`: the
// same device and inode. The top folder of every other ext4 file system has the root's
// inode number too.
bool IsRootFolder(const struct stat& folder, const struct stat& root);

// Whether the file system with that device number is one of the kernel's, by its type in
// the mount table at `mountInfo`.
bool OnKernelFileSystem(dev_t fileSystem, const std::string& mountInfo = "/proc/self/mountinfo");

// Whether the open folder `folder` may take no recovered file: it is the root folder
// (when `isTarget`: the folder itself is the destination, not the one a destination is
// made in) or it lies on a kernel file system.
bool IsSystemFolder(int folder, bool isTarget);
