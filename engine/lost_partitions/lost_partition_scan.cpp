/*
 * Decides sector by sector where lost volumes lie: a sector with the 0xAA55 signature is read as a
 * volume boot sector or, failing that, as a partition table. A boot sector that gives a size
 * reports its region at once; one without a size stays open until the next distinct boot sector or
 * finish() closes it. Table entries are placed relative to the sector where the table was found.
 * knownStarts_ keeps any start from being reported twice, and reported_ caps the count at
 * maxRegions_.
 */
#include "engine/lost_partitions/lost_partition_scan.h"

#include <algorithm>
#include <cstring>

#include "engine/byte_order.h"
#include "engine/disk/boot_fields.h"
#include "engine/disk/boot_sector.h"
#include "engine/records.h"

namespace engine::lost {
namespace {

constexpr std::size_t kEntriesOffset = 446;
constexpr std::size_t kEntrySize = 16;

struct EntryFields {
    std::uint32_t first;
    std::uint32_t count;
};

EntryFields entryFields(SectorView sector, std::size_t index) {
    const std::uint8_t* p = sector.data() + kEntriesOffset + index * kEntrySize;
    // Each 16-byte MBR entry holds its starting sector at byte 8 and its sector count at byte 12,
    // both little-endian.
    return {loadLittleEndian<std::uint32_t>(p + 8), loadLittleEndian<std::uint32_t>(p + 12)};
}

}  // namespace

bool HasBootSignature(SectorView sector) { return loadLittleEndian<std::uint16_t>(sector.data() + boot::kSignatureOffset) == 0xAA55; }

bool IsBootSector(SectorView sector) { return looksLikeVolumeBootSector(sector); }

bool IsPartitionTable(SectorView sector) {
    const EntryFields first = entryFields(sector, 0);
    if (first.first == 0 || first.count == 0) return false;
    for (std::size_t i = 1; i < 4; ++i) {
        const EntryFields entry = entryFields(sector, i);
        // An entry with a start but no count, or the reverse, means the sector is not a table.
        if ((entry.first == 0) != (entry.count == 0)) return false;
    }
    return true;
}

std::int32_t bootSectorFileSystem(SectorView sector) {
    // Checked in this order, so the NTFS name wins over a FAT name at another offset.
    if (boot::hasName(sector, boot::kNtfsTypeOffset, "NTFS    ")) return kFileSystemNtfs;
    if (boot::hasName(sector, boot::kFat32TypeOffset, "FAT32   ")) return kFileSystemFat32;
    if (boot::hasName(sector, boot::kFat1216TypeOffset, "FAT16   ")) return kFileSystemFat16;
    if (boot::hasName(sector, boot::kFat1216TypeOffset, "FAT12   ")) return kFileSystemFat12;
    return kFileSystemNone;
}

std::uint64_t bootSectorVolumeSectors(SectorView sector) {
    const std::uint8_t* s = sector.data();
    if (bootSectorFileSystem(sector) == kFileSystemNtfs) {
        const std::uint64_t sectors = loadLittleEndian<std::uint64_t>(s + boot::kNtfsTotalSectorsOffset);
        // The stored count leaves out the backup boot sector, hence the +1; 0 or all ones means no
        // usable size.
        return sectors == 0 || sectors == ~std::uint64_t{0} ? 0 : sectors + 1;
    }
    // FAT: the 16-bit count, or the 32-bit one when that is 0. Sizes are in the volume's
    // own sectors; a volume of larger sectors spans that many 512-byte ones.
    const std::uint16_t bytesPerSector = loadLittleEndian<std::uint16_t>(s + boot::kBytesPerSectorOffset);
    const std::uint16_t sectors16 = loadLittleEndian<std::uint16_t>(s + boot::kTotalSectors16Offset);
    const std::uint64_t sectors = sectors16 != 0 ? sectors16 : loadLittleEndian<std::uint32_t>(s + boot::kTotalSectors32Offset);
    if (bytesPerSector < kSectorSize || bytesPerSector % kSectorSize != 0) return 0;
    // E.g. 4096-byte sectors with a 16-bit count of 0 and a 32-bit count of 1000 give 8000; a
    // sector size under 512, or not a multiple of it, gives 0.
    return sectors * (bytesPerSector / kSectorSize);
}

LostPartitionScanner::LostPartitionScanner(SectorSource read, std::uint64_t totalSectors, std::size_t maxRegions)
    : read_(std::move(read)), totalSectors_(totalSectors), maxRegions_(maxRegions) {}

void LostPartitionScanner::markKnown(std::uint64_t firstSector) { knownStarts_.insert(firstSector); }

std::vector<LostRegion> LostPartitionScanner::examine(std::uint64_t lba, SectorView sector) {
    std::vector<LostRegion> out;
    if (lba >= totalSectors_ || !HasBootSignature(sector)) return out;
    // A boot sector is not also walked as a table: its boot code may look like entries.
    if (IsBootSector(sector)) {
        examineBootSector(lba, sector, out);
    } else if (IsPartitionTable(sector) && !tableBudgetSpent()) {
        examineTable(lba, out);
    }
    return out;
}

std::vector<LostRegion> LostPartitionScanner::finish() {
    std::vector<LostRegion> out;
    closeOpenRegion(totalSectors_, out);
    return out;
}

void LostPartitionScanner::examineBootSector(std::uint64_t lba, SectorView sector, std::vector<LostRegion>& out) {
    // Only the boot sector just before is compared: an identical copy that follows it is skipped,
    // and lastBoot_ stays unchanged.
    if (lastBoot_ && std::equal(sector.begin(), sector.end(), lastBoot_->begin())) return;
    lastBoot_.emplace();
    std::copy(sector.begin(), sector.end(), lastBoot_->begin());

    // Any volume still open ends here, even if this boot sector is then dropped itself.
    closeOpenRegion(lba, out);
    LostRegion region;
    region.firstSector = lba;
    region.fileSystemCode = bootSectorFileSystem(sector);
    const std::uint64_t rest = totalSectors_ - lba;
    const std::uint64_t announced = bootSectorVolumeSectors(sector);
    if (announced != 0) {
        // Clipped to the disk: a boot sector at 100 that announces 2048 sectors on a 1000-sector
        // disk gives 900.
        region.sectorCount = std::min(announced, rest);
        report(region, out);
        return;
    }
    if (full() || knownStarts_.contains(lba)) return;
    // Held back until its end is known; its start is taken now so nothing repeats it.
    knownStarts_.insert(lba);
    // The open region counts toward maxRegions_ already, though it appears in the output only once
    // it is closed.
    ++reported_;
    region.sectorCount = rest;
    open_ = region;
}

void LostPartitionScanner::examineTable(std::uint64_t lba, std::vector<LostRegion>& out) {
    const SectorSource fromTable = [this, lba](std::uint64_t relative,
                                               std::span<std::uint8_t, kSectorSize> target) {
        if (tableBudgetSpent()) return false;
        ++tableReads_;
        return read_(lba + relative, target);
    };
    gptHeaders_.base = lba;
    // The walk sees a disk that starts at lba, so its reads go through fromTable and stop once the
    // budget is spent.
    const PartitionTable table = readPartitionTable(fromTable, totalSectors_ - lba, &gptHeaders_);
    for (const PartitionEntry& entry : table.partitions) {
        // An entry that does not fit before the disk's end is not a partition of it.
        if (entry.cutAtDiskEnd) continue;
        LostRegion region;
        region.firstSector = lba + entry.firstSector;
        region.sectorCount = entry.sectorCount;
        region.fileSystemCode = entry.mbrType != 0 ? entry.mbrType : kFileSystemNone;
        region.fromTable = true;
        report(region, out);
    }
}

void LostPartitionScanner::closeOpenRegion(std::uint64_t endSector, std::vector<LostRegion>& out) {
    if (!open_) return;
    // E.g. a region open at 100 with 900 sectors and the next boot sector at 400 gives 300; an end
    // at or before the start leaves the count as it was.
    if (endSector > open_->firstSector)
        open_->sectorCount = std::min(open_->sectorCount, endSector - open_->firstSector);
    out.push_back(*open_);
    open_.reset();
}

void LostPartitionScanner::report(const LostRegion& region, std::vector<LostRegion>& out) {
    // The insert both checks and records the start, so any later region at the same sector, from a
    // table or a boot sector, is dropped.
    if (full() || region.sectorCount == 0 || !knownStarts_.insert(region.firstSector).second) return;
    ++reported_;
    out.push_back(region);
}

}  // namespace engine::lost
