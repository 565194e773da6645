/*
 * Builds and reads the 4096-byte header of a drive image, and makes records read back from a file
 * usable. Writing strips the source identity from the drive record and stores it at a fixed offset
 * next to the partition count. Loading reads both back, places the sector data after every
 * declared record, and passes each record through sanitizeLoadedRecord before a drive uses it.
 */
#include "engine/drive_images/drive_image_format.h"

#include <cstdio>
#include <cstring>

#include "engine/byte_order.h"

namespace engine::image {
namespace {

// Keeps SectorsPerCluster times a sector size of at most 4096 to no more than 134217728 bytes per
// cluster.
constexpr std::uint32_t kMaxSectorsPerCluster = 32768;

template <std::size_t N>
void terminate(char (&field)[N]) {
    // The last byte is forced to NUL, so a text read from a file ends inside its field even if the
    // file filled every byte.
    field[N - 1] = '\0';
}

std::uint64_t atMost(std::uint64_t value, std::uint64_t limit) { return value < limit ? value : limit; }

bool acceptableSectorSize(std::uint32_t bytes) {
    // Only 512, 1024, 2048 and 4096 pass. The expression bytes & (bytes - 1) is zero only when a
    // single bit is set: 1536 & 1535 is nonzero, so 1536 is rejected.
    return bytes >= 512 && bytes <= 4096 && (bytes & (bytes - 1)) == 0;
}

}  // namespace

_LDRIVE storedRecord(const _LDRIVE& drive) {
    _LDRIVE record = drive;
    // Where the drive's bytes came from means nothing in a file: those bytes stay zero.
    record.SourceDevice = 0;
    record.SourceInode = 0;
    std::memset(record.Reserved697, 0, sizeof record.Reserved697);
    return record;
}

Header buildHeader(const _LDRIVE& drive, std::uint16_t partitionCount) {
    Header header{};
    // The count goes in little-endian at byte 14; bytes 0 to 13 and the gap up to 32 stay zero
    // from the value-initialised header.
    storeLittleEndian(header.data() + kPartitionCountOffset, partitionCount);
    const _LDRIVE record = storedRecord(drive);
    std::memcpy(header.data() + kDriveRecordOffset, &record, kRecordSize);
    return header;
}

std::uint16_t partitionCount(const Header& header) {
    return loadLittleEndian<std::uint16_t>(header.data() + kPartitionCountOffset);
}

_LDRIVE driveRecord(const Header& header) {
    _LDRIVE record;
    std::memcpy(&record, header.data() + kDriveRecordOffset, kRecordSize);
    return record;
}

// With n = 2 and 915-byte records, the data starts at 4096 + 1830 = 5926.
std::uint64_t dataOffset(std::uint16_t partitionCount) { return kHeaderSize + std::uint64_t{partitionCount} * kRecordSize; }

std::string imageDescription(const _LDRIVE& drive) {
    char text[sizeof drive.Description];
    // snprintf cuts the text to the Description field's size, and strnlen keeps an unterminated
    // label from being read past its field.
    std::snprintf(text, sizeof text, "Image from %c (%.*s) drive.", drive.Letter,
                  static_cast<int>(strnlen(drive.Label, sizeof drive.Label)), drive.Label);
    return text;
}

std::uint64_t partitionStart(const _LDRIVE& partition) {
    // A nonzero base offset wins. Only a volume-kind record falls back to its first layout entry,
    // and a start of zero or below yields 0.
    if (partition.BaseOffset != 0) return partition.BaseOffset;
    if (partition.Kind == kDriveVolume && partition.Layout.PartitionCount >= 1) {
        const LONGLONG start = partition.Layout.PartitionEntry[0].StartingOffset;
        return start > 0 ? static_cast<std::uint64_t>(start) : 0;
    }
    return 0;
}

void sanitizeLoadedRecord(_LDRIVE& record, std::uint64_t availableBytes) {
    terminate(record.Label);
    terminate(record.FileSystemName);
    terminate(record.Description);
    record.DevicePathSlot = 0;
    record.QueryThreadSlot = 0;
    if (!acceptableSectorSize(record.BytesPerSector)) record.BytesPerSector = static_cast<std::uint32_t>(kSectorSize);
    // A cluster size of 0 or one above the cap becomes 1 sector, so BytesPerCluster is never zero
    // for the division below.
    if (record.SectorsPerCluster == 0 || record.SectorsPerCluster > kMaxSectorsPerCluster) record.SectorsPerCluster = 1;
    record.BytesPerCluster = record.SectorsPerCluster * record.BytesPerSector;
    // Counted in kSectorSize units, whatever BytesPerSector says.
    const std::uint64_t availableSectors = availableBytes / kSectorSize;
    record.TotalSectors = atMost(record.TotalSectors, availableSectors);
    record.SpaceTotal = atMost(record.SpaceTotal, availableBytes);
    // Capped after SpaceTotal, so free space never exceeds the already clamped total.
    record.SpaceFree = atMost(record.SpaceFree, record.SpaceTotal);
    record.TotalClusters = atMost(record.TotalClusters, availableBytes / record.BytesPerCluster);
    // The count cannot exceed the PartitionEntry array, so loops over the layout stay inside it.
    record.Layout.PartitionCount =
        static_cast<DWORD>(atMost(record.Layout.PartitionCount, std::size(record.Layout.PartitionEntry)));
}

}  // namespace engine::image
