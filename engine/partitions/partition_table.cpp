/*
 * Parses a disk's partition table from sectors fetched through a SectorSource callback.
 * readPartitionTable reads sector 0 and rejects it unless it carries the boot signature, is not a
 * volume boot sector and has plain boot flags. A protective entry sends it to the GPT, trying the
 * primary header at sector 1 and then the backup at the last sector, with a CRC check on each
 * header and its entry array. Otherwise, or when both GPT headers fail, it reads the four MBR
 * slots and follows each extended container's record chain. Every extent passes through
 * boundedEntry, and an optional GptHeaderMemo makes repeated calls skip header positions already
 * examined.
 */
#include "engine/partitions/partition_table.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "engine/byte_order.h"
#include "engine/disk/boot_fields.h"

namespace engine {
namespace {

using Sector = std::array<std::uint8_t, kSectorSize>;

// The four 16-byte slots start at byte 446: slot 3 starts at 446 + 3 * 16 = 494 and ends at 510.
constexpr std::size_t kMbrEntriesOffset = 446;
constexpr std::size_t kMbrEntrySize = 16;
constexpr std::uint8_t kProtectiveMbrType = 0xEE;
// A header size is accepted from 92 up to one sector.
constexpr std::uint64_t kGptHeaderMinSize = 92;
// Entry sizes run from 128 to 4096 bytes and must also be a multiple of 8.
constexpr std::uint32_t kGptEntryMinSize = 128;
constexpr std::uint32_t kGptEntryMaxSize = 4096;

// Table-driven reflected CRC-32: the table is built once on first use, and the register starts at
// all ones and is inverted at the end. It checks both the GPT header and the entry array against
// their stored values.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Zero is excluded explicitly, because 0 & (0 - 1) is 0 and would otherwise pass.
bool isPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

bool hasBootSignature(const Sector& sector) {
    return sector[boot::kSignatureOffset] == 0x55 && sector[boot::kSignatureOffset + 1] == 0xAA;
}

// A sector at or past the disk's end gives nullopt without calling read, as does a failed read.
std::optional<Sector> readSector(const SectorSource& read, std::uint64_t lba, std::uint64_t totalSectors) {
    if (lba >= totalSectors) return std::nullopt;
    Sector sector{};
    if (!read(lba, std::span<std::uint8_t, kSectorSize>(sector))) return std::nullopt;
    return sector;
}

// Keeps an extent that starts inside [low, high); cuts one that runs past `high`.
std::optional<PartitionEntry> boundedEntry(std::uint64_t first, std::uint64_t count, std::uint64_t low,
                                           std::uint64_t high) {
    // first < high holds past this check, so high - first cannot underflow. With low 1 and high
    // 1000, first 900 and count 200 are cut to 100 sectors and flagged cutAtDiskEnd.
    if (count == 0 || first < low || first >= high) return std::nullopt;
    PartitionEntry entry;
    entry.firstSector = first;
    entry.sectorCount = count;
    if (count > high - first) {
        entry.sectorCount = high - first;
        entry.cutAtDiskEnd = true;
    }
    return entry;
}

// Fields taken from bytes 0, 4, 8 and 12 of one slot.
struct MbrSlot {
    std::uint8_t bootFlag;
    std::uint8_t type;
    std::uint32_t first;
    std::uint32_t count;
};

// index runs 0..3; both 32-bit values are read little-endian.
MbrSlot mbrSlot(const Sector& sector, int index) {
    const std::uint8_t* p = sector.data() + kMbrEntriesOffset + static_cast<std::size_t>(index) * kMbrEntrySize;
    return {p[0], p[4], loadLittleEndian<std::uint32_t>(p + 8), loadLittleEndian<std::uint32_t>(p + 12)};
}

// Logical partitions of one extended container, following the chain of extended boot
// records; each record is visited once and the chain stays inside the container.
void readLogicalChain(const SectorSource& read, std::uint64_t totalSectors, std::uint64_t extendedStart,
                      std::uint64_t extendedEnd, std::set<std::uint64_t>& visited,
                      std::vector<PartitionEntry>& out) {
    std::uint64_t record = extendedStart;
    std::uint32_t logicalCount = 0;
    // Counting the logical entries already in out keeps numbering and the cap running across
    // several extended containers.
    for (const auto& entry : out)
        if (entry.logical) ++logicalCount;
    // insert fails on a record already seen, which ends a looping chain, and also ends a second
    // container that starts where an earlier one did.
    while (logicalCount < kMaxLogicalPartitions && visited.insert(record).second) {
        std::optional<Sector> sector = readSector(read, record, totalSectors);
        if (!sector || !hasBootSignature(*sector)) return;
        const MbrSlot data = mbrSlot(*sector, 0);
        if (data.type != 0 && !isExtendedPartitionType(data.type)) {
            // The data entry's start is relative to its own record and must lie after it and
            // before the container's end.
            if (auto entry = boundedEntry(record + data.first, data.count, record + 1, extendedEnd)) {
                entry->mbrType = data.type;
                entry->logical = true;
                entry->number = 5 + logicalCount++;
                out.push_back(*entry);
            }
        }
        const MbrSlot link = mbrSlot(*sector, 1);
        if (!isExtendedPartitionType(link.type) || link.count == 0) return;
        // The link is relative to the container's start: with extendedStart 1000 and link.first
        // 500 the next record is 1500. It must lie strictly inside the container, so the chain
        // cannot step back to the container's first record.
        const std::uint64_t next = extendedStart + link.first;
        if (next <= extendedStart || next >= extendedEnd) return;
        record = next;
    }
}

PartitionTable readMbr(const SectorSource& read, const Sector& mbr, std::uint64_t totalSectors) {
    PartitionTable table;
    table.scheme = PartitionScheme::Mbr;
    // Sector 0 is marked as seen, and the set is shared by every extended slot.
    std::set<std::uint64_t> visited{0};
    std::vector<PartitionEntry> logical;
    for (int slot = 0; slot < 4; ++slot) {
        const MbrSlot s = mbrSlot(mbr, slot);
        // The protective type is skipped, so the MBR path never lists a GPT's placeholder entry.
        if (s.type == 0 || s.type == kProtectiveMbrType) continue;
        auto entry = boundedEntry(s.first, s.count, 1, totalSectors);
        if (!entry) continue;
        if (isExtendedPartitionType(s.type)) {
            readLogicalChain(read, totalSectors, entry->firstSector, entry->firstSector + entry->sectorCount,
                             visited, logical);
            continue;
        }
        entry->mbrType = s.type;
        entry->number = static_cast<std::uint32_t>(slot + 1);
        table.partitions.push_back(*entry);
    }
    // Logical entries collect separately and are appended after all primaries, so slots 1..4 come
    // first.
    table.partitions.insert(table.partitions.end(), logical.begin(), logical.end());
    return table;
}

// Any boot flag other than 0 or 0x80 rejects the sector as a master boot record.
bool validMbrSlots(const Sector& mbr) {
    for (int slot = 0; slot < 4; ++slot) {
        const std::uint8_t flag = mbrSlot(mbr, slot).bootFlag;
        if (flag != 0 && flag != 0x80) return false;
    }
    return true;
}

bool hasProtectiveEntry(const Sector& mbr) {
    for (int slot = 0; slot < 4; ++slot)
        if (mbrSlot(mbr, slot).type == kProtectiveMbrType) return true;
    return false;
}

// The header's own figures fit the disk: it names its own position, its usable range lies
// inside the disk, and its entry array lies inside the disk outside that range.
bool gptHeaderFits(const Sector& header, std::uint64_t headerLba, std::uint64_t totalSectors,
                   std::uint64_t entriesLba, std::uint64_t arraySectors) {
    const std::uint64_t ownLba = loadLittleEndian<std::uint64_t>(header.data() + 24);
    const std::uint64_t alternateLba = loadLittleEndian<std::uint64_t>(header.data() + 32);
    const std::uint64_t firstUsable = loadLittleEndian<std::uint64_t>(header.data() + 40);
    const std::uint64_t lastUsable = loadLittleEndian<std::uint64_t>(header.data() + 48);
    if (ownLba != headerLba || alternateLba >= totalSectors) return false;
    if (firstUsable > lastUsable || lastUsable >= totalSectors) return false;
    // The size test is written as a subtraction so entriesLba + arraySectors cannot overflow.
    if (entriesLba == 0 || entriesLba >= totalSectors || arraySectors > totalSectors - entriesLba) return false;
    // The array must end at or before firstUsable or start after lastUsable. With entries at 2
    // spanning 32 sectors and firstUsable 34, 2 + 32 = 34 passes.
    return entriesLba + arraySectors <= firstUsable || entriesLba > lastUsable;
}

// One GPT header and its entry array, both checked against their CRCs.
std::optional<PartitionTable> readGptAt(const SectorSource& read, std::uint64_t headerLba,
                                        std::uint64_t totalSectors, GptHeaderMemo* memo) {
    // Positions are keyed as disk sectors (base + headerLba); a position seen before returns
    // nullopt without a read.
    if (memo && !memo->examined.insert(memo->base + headerLba).second) return std::nullopt;
    std::optional<Sector> header = readSector(read, headerLba, totalSectors);
    if (!header || std::memcmp(header->data(), "EFI PART", 8) != 0) return std::nullopt;
    const std::uint32_t headerSize = loadLittleEndian<std::uint32_t>(header->data() + 12);
    if (headerSize < kGptHeaderMinSize || headerSize > kSectorSize) return std::nullopt;
    const std::uint32_t headerCrc = loadLittleEndian<std::uint32_t>(header->data() + 16);
    // The CRC covers headerSize bytes with its own field zeroed, so it is computed on a copy.
    Sector zeroed = *header;
    std::memset(zeroed.data() + 16, 0, 4);
    if (crc32(zeroed.data(), headerSize) != headerCrc) return std::nullopt;

    const std::uint64_t entriesLba = loadLittleEndian<std::uint64_t>(header->data() + 72);
    const std::uint32_t entryCount = loadLittleEndian<std::uint32_t>(header->data() + 80);
    const std::uint32_t entrySize = loadLittleEndian<std::uint32_t>(header->data() + 84);
    const std::uint32_t entriesCrc = loadLittleEndian<std::uint32_t>(header->data() + 88);
    // These limits come before any allocation: at most 1024 entries of 4096 bytes caps the array
    // at 4194304 bytes.
    if (entryCount > kMaxGptEntries || entrySize < kGptEntryMinSize || entrySize > kGptEntryMaxSize ||
        entrySize % 8 != 0)
        return std::nullopt;
    const std::uint64_t arrayBytes = static_cast<std::uint64_t>(entryCount) * entrySize;
    // Rounded up to whole sectors: 128 entries of 128 bytes make 16384 bytes, or 32 sectors.
    const std::uint64_t arraySectors = (arrayBytes + kSectorSize - 1) / kSectorSize;
    if (!gptHeaderFits(*header, headerLba, totalSectors, entriesLba, arraySectors)) return std::nullopt;

    std::vector<std::uint8_t> entries(arraySectors * kSectorSize);
    for (std::uint64_t i = 0; i < arraySectors; ++i) {
        std::span<std::uint8_t, kSectorSize> target(entries.data() + i * kSectorSize, kSectorSize);
        // One unreadable array sector rejects the whole table.
        if (!read(entriesLba + i, target)) return std::nullopt;
    }
    // The CRC covers arrayBytes only, not the padding up to the last sector's end.
    if (crc32(entries.data(), arrayBytes) != entriesCrc) return std::nullopt;

    PartitionTable table;
    table.scheme = PartitionScheme::Gpt;
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        const std::uint8_t* p = entries.data() + static_cast<std::size_t>(i) * entrySize;
        Guid type;
        std::memcpy(type.data(), p, type.size());
        // An all-zero type GUID marks an unused entry.
        if (type == Guid{}) continue;
        const std::uint64_t first = loadLittleEndian<std::uint64_t>(p + 32);
        const std::uint64_t last = loadLittleEndian<std::uint64_t>(p + 40);
        if (last < first) continue;
        // last - first + 1 would wrap to 0 when the span is all ones, so last stands in as the
        // count there.
        const std::uint64_t count = last - first == ~std::uint64_t{0} ? last : last - first + 1;
        auto entry = boundedEntry(first, count, 1, totalSectors);
        if (!entry) continue;
        entry->gptType = type;
        // The number is the entry's index + 1 even after skipped entries, so numbers can have
        // gaps.
        entry->number = i + 1;
        table.partitions.push_back(*entry);
    }
    return table;
}

// The backup header is tried only when the primary fails; under 2 sectors, sector 0 would be the
// only other candidate, so it is not tried.
std::optional<PartitionTable> readGpt(const SectorSource& read, std::uint64_t totalSectors, GptHeaderMemo* memo) {
    if (auto primary = readGptAt(read, 1, totalSectors, memo)) return primary;
    if (totalSectors < 2) return std::nullopt;
    return readGptAt(read, totalSectors - 1, totalSectors, memo);
}

}  // namespace

bool isExtendedPartitionType(std::uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

// An NTFS or exFAT name accepts the sector at once. Otherwise it needs a jump opcode (E9, or EB
// with 90 two bytes on) and plausible BPB fields, plus either a FAT type name or a media byte of
// at least 0xF0.
bool looksLikeVolumeBootSector(std::span<const std::uint8_t, kSectorSize> sector) {
    const std::uint8_t* s = sector.data();
    if (std::memcmp(s + boot::kNtfsTypeOffset, "NTFS    ", 8) == 0 ||
        std::memcmp(s + boot::kOemNameOffset, "EXFAT   ", 8) == 0) {
        return true;
    }
    const bool jump = s[0] == 0xE9 || (s[0] == 0xEB && s[2] == 0x90);
    const std::uint16_t bytesPerSector = loadLittleEndian<std::uint16_t>(s + boot::kBytesPerSectorOffset);
    const std::uint8_t fatCount = s[boot::kFatCountOffset];
    const bool bpb = jump && bytesPerSector >= boot::kMinBytesPerSector && bytesPerSector <= boot::kMaxBytesPerSector &&
                     isPowerOfTwo(bytesPerSector) && isPowerOfTwo(s[boot::kSectorsPerClusterOffset]) &&
                     loadLittleEndian<std::uint16_t>(s + boot::kReservedSectorsOffset) != 0 &&
                     (fatCount == 1 || fatCount == 2);
    const bool fatName = std::memcmp(s + boot::kFat1216TypeOffset, "FAT", 3) == 0 ||
                         std::memcmp(s + boot::kFat32TypeOffset, "FAT", 3) == 0;
    return bpb && (fatName || s[boot::kMediaOffset] >= 0xF0);
}

PartitionTable readPartitionTable(const SectorSource& read, std::uint64_t totalSectors, GptHeaderMemo* memo) {
    std::optional<Sector> mbr = readSector(read, 0, totalSectors);
    // Any rejection returns the default table, whose scheme is None.
    if (!mbr || !hasBootSignature(*mbr) || looksLikeVolumeBootSector(*mbr) || !validMbrSlots(*mbr)) return {};
    if (hasProtectiveEntry(*mbr)) {
        // A GPT that fails both headers falls through to the MBR reading of the same sector.
        if (auto gpt = readGpt(read, totalSectors, memo)) return *gpt;
    }
    return readMbr(read, *mbr, totalSectors);
}

}  // namespace engine
