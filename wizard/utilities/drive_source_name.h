#pragma once
// The name of a drive's source for the user: the image file or the block device that a
// letter reads from, so that volumes of several images can be told apart. Found from the
// identity the engine gives the drive, never from its letter.

#include <QString>

#include <string>

#include "wizard/utilities/same_drive.h"

// The path among `listedDisks` (the ':'-separated files and devices that UNDELETE_DISKS
// names) that is the source; else, for a block device, "/dev/" and its name from sysfs;
// else the device and inode numbers. Empty for a drive without a source.
QString DriveSourceName(const DriveSource& source,
                        const QString& listedDisks = qEnvironmentVariable("UNDELETE_DISKS"),
                        const std::string& sysfsRoot = "/sys");
