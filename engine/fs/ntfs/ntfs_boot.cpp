/*
 * Parses an NTFS boot sector into a Geometry by checking, in turn, the signature, sector size,
 * cluster size, volume size, MFT location and record size. The first bad field ends the parse with
 * an error that names it. parseBootSector calls recordSizeFromBoot once the cluster size is known,
 * to turn the signed clusters-per-record byte into bytes. The geometry is written only after every
 * check passes, so a failed parse leaves the caller's Geometry untouched.
 */
#include "engine/fs/ntfs/ntfs_boot.h"

#include <cstring>

#include "engine/disk/boot_fields.h"

namespace ntfs {

namespace {

// Writes the message with the field and its value, then returns false so a check can end with
// `return fail(...)`.
bool fail(std::string& error, const char* field, std::uint64_t value) {
    error = std::string("not an NTFS volume: ") + field + " " + std::to_string(value);
    return false;
}

}  // namespace

std::uint32_t recordSizeFromBoot(std::int8_t clustersPerRecord, std::uint32_t bytesPerCluster) {
    std::uint64_t size = 0;
    // A negative byte means 2^-v bytes, so -10 shifts by 10 to give 1024. Shifts of 32 or more
    // (down to -128) leave size at 0, which the check below rejects.
    if (clustersPerRecord < 0) {
        int shift = -clustersPerRecord;
        if (shift < 32) size = std::uint64_t{1} << shift;
    } else {
        // The product is widened to 64 bits so 127 clusters of the largest cluster size cannot
        // wrap.
        size = std::uint64_t(clustersPerRecord) * bytesPerCluster;
    }
    if (!isPowerOfTwo(size) || size < kMinRecordSize || size > kMaxRecordSize) return 0;
    return static_cast<std::uint32_t>(size);
}

bool parseBootSector(Bytes sector, Geometry& geometry, std::string& error) {
    if (sector.size() < boot::kBootSectorSize) return fail(error, "boot sector bytes", sector.size());
    if (std::memcmp(sector.data() + boot::kNtfsTypeOffset, "NTFS    ", 8) != 0) {
        error = "not an NTFS volume: OEM name";
        return false;
    }
    std::uint16_t bytesPerSector = fieldOr<std::uint16_t>(sector, boot::kBytesPerSectorOffset);
    if (!isPowerOfTwo(bytesPerSector) || bytesPerSector < boot::kMinBytesPerSector ||
        bytesPerSector > boot::kMaxBytesPerSector) {
        return fail(error, "bytes per sector", bytesPerSector);
    }
    // 0xF0 and above encode 2^(256 - v) sectors, for clusters above 64 KiB.
    std::uint8_t code = sector[boot::kSectorsPerClusterOffset];
    // Code 0xF0 gives 2^16 sectors. A code of 0 gives 0, which then fails the power-of-two check.
    std::uint64_t sectorsPerCluster = code >= 0xF0 ? std::uint64_t{1} << (256 - code) : code;
    std::uint64_t bytesPerCluster = sectorsPerCluster * bytesPerSector;
    if (!isPowerOfTwo(sectorsPerCluster) || bytesPerCluster > kMaxClusterSize) {
        return fail(error, "sectors per cluster", code);
    }
    std::uint64_t totalSectors = fieldOr<std::uint64_t>(sector, boot::kNtfsTotalSectorsOffset);
    // Integer division drops a trailing partial cluster.
    std::uint64_t totalClusters = totalSectors / sectorsPerCluster;
    if (totalClusters == 0) return fail(error, "total sectors", totalSectors);
    std::uint64_t mftCluster = fieldOr<std::uint64_t>(sector, boot::kNtfsMftClusterOffset);
    if (mftCluster >= totalClusters) return fail(error, "MFT cluster", mftCluster);
    auto clustersPerRecord = fieldOr<std::int8_t>(sector, boot::kNtfsClustersPerRecordOffset);
    std::uint32_t recordSize =
        recordSizeFromBoot(clustersPerRecord, static_cast<std::uint32_t>(bytesPerCluster));
    if (recordSize == 0) {
        // The error shows the raw byte, so -10 reads as 246.
        return fail(error, "clusters per record", static_cast<std::uint8_t>(clustersPerRecord));
    }
    geometry.bytesPerSector = bytesPerSector;
    geometry.bytesPerCluster = static_cast<std::uint32_t>(bytesPerCluster);
    geometry.recordSize = recordSize;
    geometry.totalClusters = totalClusters;
    geometry.mftCluster = mftCluster;
    geometry.mftMirrorCluster = fieldOr<std::uint64_t>(sector, boot::kNtfsMirrorClusterOffset);
    return true;
}

}  // namespace ntfs
