/*
 * Splits drive reads into pieces no larger than kFatMaxReadBytes and stops at the first short
 * piece. It also turns the per-sector states of a SectorPass into one read flag per sector.
 */
#include "engine/fs/fat/fat_sectors.h"

#include <algorithm>

#include "engine/disk/drive.h"
#include "engine/sector_size.h"

std::uint64_t readDriveBytes(CDrive& drive, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::uint64_t done = 0;
    while (done < out.size()) {
        const std::uint64_t piece = std::min<std::uint64_t>(out.size() - done, kFatMaxReadBytes);
        const std::uint64_t got =
            drive.ReadSectors((offset + done) / kSectorSize, piece / kSectorSize, out.data() + done);
        // Taking the minimum stops a drive that reports more than was asked from overcounting. A
        // short piece ends the loop, so the result always covers an unbroken prefix of out.
        done += std::min(got, piece);
        if (got < piece) break;
    }
    return done;
}

engine::disk::SectorPass driveSectorPass(CDrive& drive) {
    return engine::disk::SectorPass(
        [&drive](std::uint64_t first, std::span<std::uint8_t> out, engine::disk::Attempts) {
            return readDriveBytes(drive, first * kSectorSize, out);
        },
        drive.GetDriveInfo()->TotalSectors);
}

std::vector<bool> readSectorsSalvaging(engine::disk::SectorPass& pass, std::uint64_t offset,
                                       std::span<std::uint8_t> out) {
    const std::vector<engine::disk::SectorState> states = pass.readRun(offset / kSectorSize, out);
    std::vector<bool> read(states.size());
    for (std::size_t k = 0; k < states.size(); ++k) read[k] = states[k] == engine::disk::SectorState::Read;
    return read;
}
