/*
 * Names the image file or block device a drive reads from by its device identity, never by its
 * letter or a path's text. Each listed disk is stat'ed and compared with the source. Only when
 * none matches does the code ask sysfs for a block device's name, or fall back to the raw numbers.
 * An image file is matched by st_dev and inode, a block device by st_rdev.
 */
#include "wizard/utilities/drive_source_name.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "wizard/translation/translation.h"

namespace fs = std::filesystem;

namespace {

bool IsSource(const DriveSource& source, const struct stat& status) {
    if (source.isImageFile()) {
        // One file system holds many files, so an image needs both its device and its inode to
        // match.
        return S_ISREG(status.st_mode) && status.st_dev == source.device && status.st_ino == source.inode;
    }
    return S_ISBLK(status.st_mode) && status.st_rdev == source.device;
}

QString DeviceNumbers(std::uint64_t device) {
    const auto number = static_cast<dev_t>(device);
    // Written as sysfs names device folders: major 8, minor 17 gives "8:17".
    return QString::number(major(number)) + u':' + QString::number(minor(number));
}

// The kernel's name of a block device: the folder that sysfs links its numbers to.
QString BlockDeviceName(std::uint64_t device, const std::string& sysfsRoot) {
    std::error_code error;
    const fs::path folder =
        fs::canonical(fs::path(sysfsRoot) / "dev" / "block" / DeviceNumbers(device).toStdString(), error);
    return error ? QString() : QFile::decodeName(folder.filename().c_str());
}

}  // namespace

QString DriveSourceName(const DriveSource& source, const QString& listedDisks, const std::string& sysfsRoot) {
    // An all-zero identity is a drive without a source, which gets no name.
    if (source.device == 0 && source.inode == 0) return QString();
    // SkipEmptyParts drops the empty entries of "a::b" or a trailing ':', so an empty path is
    // never stat'ed.
    for (const QString& path : listedDisks.split(u':', Qt::SkipEmptyParts)) {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) == 0 && IsSource(source, status)) return path;
    }
    if (source.isImageFile()) {
        return TranslateFormat(QStringLiteral("strDriveSourceFile"), QStringLiteral("file with inode %d on device %s"),
                               static_cast<std::int64_t>(source.inode), DeviceNumbers(source.device));
    }
    const QString name = BlockDeviceName(source.device, sysfsRoot);
    if (!name.isEmpty()) return QStringLiteral("/dev/") + name;
    return TranslateFormat(QStringLiteral("strDriveSourceDevice"), QStringLiteral("device %s"),
                           DeviceNumbers(source.device));
}
