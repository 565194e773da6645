#include "engine/disk/drive_pass.h"

#include "engine/disk/drive.h"
#include "engine/sector_size.h"

namespace engine::disk {

SectorPass drivePass(CDrive& drive) {
    return SectorPass(
        [&drive](std::uint64_t first, std::span<std::uint8_t> out, Attempts) {
            return drive.ReadSectors(first, out.size() / kSectorSize, out.data());
        },
        drive.GetDriveInfo()->TotalSectors);
}

}  // namespace engine::disk
