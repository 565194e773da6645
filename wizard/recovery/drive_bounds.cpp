/*
 * Bounds how many bytes a found file can span on its drive. A file placed by a file system gets
 * the whole drive. One found by signature, or on a drive with no file system, gets only the bytes
 * from its data position to the drive's end.
 */
#include "wizard/recovery/drive_bounds.h"

#include <limits>

#include "engine/sector_size.h"

namespace {

constexpr std::int32_t kNoFileSystem = -1;

}  // namespace

std::optional<std::uint64_t> BytesOnDrive(const FoundFileRecord& record, const TRecoveryDrive* drive) {
    if (!drive) return std::nullopt;
    const _LDRIVE& info = drive->Info();
    if (info.TotalSectors == 0 || info.TotalSectors > std::numeric_limits<std::uint64_t>::max() / kSectorSize) {
        return std::nullopt;
    }
    const std::uint64_t driveBytes = info.TotalSectors * kSectorSize;
    const bool forward = (record.Flags & kFileFoundBySignature) != 0 || info.FileSystemCode == kNoFileSystem;
    if (!forward) return driveBytes;
    // A data position at or past the end gives 0.
    return driveBytes > record.DataPosition ? driveBytes - record.DataPosition : 0;
}
