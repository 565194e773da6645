/*
 * Reads the UNDELETE_DISKS list and describes each disk it names. listedDiskPaths splits the
 * variable into paths. describeListedDisk opens a path read-only through ReadOnlyFile and takes
 * its size from the kernel for a block device, or from stat for a regular file. It then hands
 * readPartitionTable a sector reader over the same descriptor. Each partition entry found is
 * copied into the ListedDisk as its number, MBR type, byte offset and byte length.
 */
#include "engine/drive_list/listed_disks.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <span>

#include "engine/partitions/partition_table.h"

namespace engine {
namespace {

class ReadOnlyFile {
public:
    // fd_ is negative when open fails, so isOpen must be checked before byteSize or readSector is
    // used.
    explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    std::optional<std::uint64_t> byteSize() const {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return std::nullopt;
        // A block device reports no useful st_size, so its length comes from the BLKGETSIZE64
        // ioctl; any other kind but a regular file has no size.
        if (S_ISBLK(info.st_mode)) {
            std::uint64_t bytes = 0;
            if (::ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return std::nullopt;
            return bytes;
        }
        if (!S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
        return static_cast<std::uint64_t>(info.st_size);
    }

    bool readSector(std::uint64_t lba, std::span<std::uint8_t, kSectorSize> sector) const {
        std::size_t done = 0;
        // Byte offset of the sector: with 512-byte sectors, lba 3 starts at byte 1536.
        const off_t position = static_cast<off_t>(lba * kSectorSize);
        while (done < sector.size()) {
            const ssize_t got = ::pread(fd_, sector.data() + done, sector.size() - done,
                                        position + static_cast<off_t>(done));
            // A read interrupted by a signal is retried, and a short read goes on from where it
            // stopped; end of file (0) or any other error fails the whole sector.
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
};

}  // namespace

std::optional<std::vector<std::string>> listedDiskPaths() {
    const char* value = std::getenv(kListedDisksVariable);
    if (!value) return std::nullopt;
    std::vector<std::string> paths;
    std::string_view rest(value);
    while (!rest.empty()) {
        // Splitting "a::b:" yields a and b, since the empty pieces between and after the colons
        // are skipped; a set but empty variable gives an empty list, not nullopt.
        const std::size_t colon = rest.find(':');
        const std::string_view path = rest.substr(0, colon);
        if (!path.empty()) paths.emplace_back(path);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return paths;
}

platform::ListedDisk describeListedDisk(const std::string& path) {
    platform::ListedDisk disk;
    disk.path = path;
    ReadOnlyFile file(path);
    // A path that cannot be opened or sized is still returned, without opened set and with no
    // partitions, so every listed path keeps its place.
    if (!file.isOpen()) return disk;
    const std::optional<std::uint64_t> bytes = file.byteSize();
    if (!bytes) return disk;
    disk.opened = true;
    disk.bytes = *bytes;
    const PartitionTable table = readPartitionTable(
        [&file](std::uint64_t lba, std::span<std::uint8_t, kSectorSize> sector) {
            return file.readSector(lba, sector);
        },
        disk.bytes / kSectorSize);
    for (const PartitionEntry& entry : table.partitions)
        disk.partitions.push_back({entry.number, entry.mbrType, entry.byteOffset(), entry.byteLength()});
    return disk;
}

}  // namespace engine
