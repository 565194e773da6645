/*
 * Recognizes a found file by its 512-byte header and names its type from the stream names in its
 * directory. ExtractDocInfo is the entry point. ParseHeader checks the signature and the sector
 * shift, then derives the sector size, the bytes the FAT can address and the directory's offset.
 * The record's Size is set from that bound, cut to the drive's room after DataPosition.
 * readDriveBytes then fetches the directory through the caller's sector pass, and ClassifyStorage
 * matches each entry's name against kStreamRules. The result is kStorageTypeId when nothing more
 * specific is found, and 0 when the directory lies beyond the drive or less than one entry of it
 * can be read.
 */
#include "engine/search/compound_file.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <vector>

#include "engine/byte_order.h"
#include "engine/disk/drive.h"
#include "engine/disk/sector_pass.h"
#include "engine/log.h"
#include "engine/records.h"
#include "engine/sector_size.h"

namespace compound {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Byte offsets within the header of the sector-size exponent, the FAT sector count and the first
// directory sector number, each read little-endian.
constexpr std::size_t kSectorShiftOffset = 30;
constexpr std::size_t kFatSectorCountOffset = 44;
constexpr std::size_t kFirstDirectorySectorOffset = 48;
constexpr std::size_t kHeaderBytes = 512;
// The accepted exponents give sectors from 128 bytes up to 64 KiB.
constexpr std::uint16_t kMinSectorShift = 7;
constexpr std::uint16_t kMaxSectorShift = 16;
constexpr std::size_t kNameUnits = 32;

struct StreamRule {
    std::u16string_view name;
    // When true, the entry name only needs to start with `name`, compared case-folded.
    bool prefix;
    std::uint16_t typeId;
};

// Tried in this order on every entry; the first rule that holds names the type.
constexpr StreamRule kStreamRules[] = {
    {u"Workbook", false, 11},
    {u"WordDocument", false, 12},
    {u"PowerPoint Document", false, 13},
    {u"Scene", false, 30},
    {u"Props", false, 16},
    {u"VisioDocument", false, 15},
    {u"Envelope", false, 18},
    {u"Symbol ", true, 33},
    {u"DocumentViewStyles", false, 27},
};

// Folds ASCII lower case only; any other unit must match exactly.
char16_t foldCase(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// The entry's name: up to its terminator, at most 32 units.
std::u16string entryName(std::span<const std::uint8_t> entry) {
    std::u16string name;
    // The 2 * i + 1 bound keeps a short span from being read past its end.
    for (std::size_t i = 0; i < kNameUnits && 2 * i + 1 < entry.size(); ++i) {
        const auto unit = engine::loadLittleEndian<std::uint16_t>(entry.data() + 2 * i);
        if (unit == 0) break;
        name.push_back(static_cast<char16_t>(unit));
    }
    return name;
}

bool sameText(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return foldCase(x) == foldCase(y); });
}

bool ruleHolds(const StreamRule& rule, std::u16string_view name) {
    // For example, an entry named "symbol 7" holds the "Symbol " prefix rule, giving 33.
    if (rule.prefix) return name.size() >= rule.name.size() && sameText(name.substr(0, rule.name.size()), rule.name);
    return sameText(name, rule.name);
}

// Fills `out` from byte `position` of the drive through whole-sector reads of the pass
// (positions need not lie on a sector boundary); unreadable sectors come back as zeros.
// Returns the bytes filled, fewer at the drive's end, 0 when the first sector cannot be read.
std::size_t readDriveBytes(engine::disk::SectorPass& reads, std::uint64_t position, std::span<std::uint8_t> out) {
    using engine::disk::SectorState;
    // Example: position 1000 and 512 bytes out give skip 488 and (488 + 512 + 511) / 512 = 2
    // sectors from sector 1. If both are read, 512 bytes are filled; if the second is NotRead, 512
    // - 488 = 24.
    const std::uint64_t skip = position % kSectorSize;
    const std::uint64_t sectors = (skip + out.size() + kSectorSize - 1) / kSectorSize;
    std::vector<std::uint8_t> buffer(sectors * kSectorSize, 0);
    const std::vector<SectorState> states = reads.readRun(position / kSectorSize, buffer);
    // Because the first sector was read, read is at least 512 and above skip, so read - skip
    // cannot wrap.
    if (states.front() != SectorState::Read) return 0;
    // Only NotRead ends the filled range; Failed or Skipped sectors inside it stay as the buffer's
    // zeros.
    const auto reached = std::find(states.begin(), states.end(), SectorState::NotRead);
    const std::uint64_t read = static_cast<std::uint64_t>(reached - states.begin()) * kSectorSize;
    const std::size_t filled = static_cast<std::size_t>(std::min<std::uint64_t>(read - skip, out.size()));
    std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(skip), filled, out.begin());
    return filled;
}

}  // namespace

std::optional<CompoundHeader> ParseHeader(std::span<const std::uint8_t> unit) {
    // Anything shorter than a header, or without the signature, is not this kind of file.
    if (unit.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), unit.begin())) return std::nullopt;
    const auto shift = engine::loadLittleEndian<std::uint16_t>(unit.data() + kSectorShiftOffset);
    if (shift < kMinSectorShift || shift > kMaxSectorShift) return std::nullopt;
    CompoundHeader header;
    header.sectorSize = std::uint32_t{1} << shift;
    // For example, 2 FAT sectors of 512 bytes address 2 x 128 x 512 = 131072 bytes.
    const std::uint64_t fatSectors = engine::loadLittleEndian<std::uint32_t>(unit.data() + kFatSectorCountOffset);
    // Each FAT sector addresses S / 4 sectors of S bytes: at most 2^32 x 2^30, no overflow.
    header.addressableBytes = fatSectors * (header.sectorSize / 4) * header.sectorSize;
    // With 512-byte sectors, directory sector 1 starts (1 + 1) x 512 = 1024 bytes into the file.
    const std::uint64_t directorySector = engine::loadLittleEndian<std::uint32_t>(unit.data() + kFirstDirectorySectorOffset);
    // Sector n of the file starts after the header sector.
    header.directoryOffset = (directorySector + 1) * header.sectorSize;
    return header;
}

std::uint16_t ClassifyStorage(std::span<const std::uint8_t> directory) {
    // entryName can throw while growing a string; any std::exception falls back to kStorageTypeId.
    try {
        const std::size_t entries = std::min(kDirectoryEntries, directory.size() / kDirectoryEntrySize);
        // A span whose first entry is not Root Entry (case-folded) is not classified further.
        if (entries == 0 || !sameText(entryName(directory.first(kDirectoryEntrySize)), u"Root Entry")) {
            return kStorageTypeId;
        }
        // Entries are scanned in order and rules in table order within each entry, so the earliest
        // matching entry decides.
        for (std::size_t e = 0; e < entries; ++e) {
            const std::u16string name = entryName(directory.subspan(e * kDirectoryEntrySize, kDirectoryEntrySize));
            for (const StreamRule& rule : kStreamRules) {
                if (ruleHolds(rule, name)) return rule.typeId;
            }
        }
    } catch (const std::exception&) {
    }
    return kStorageTypeId;
}

std::uint16_t ExtractDocInfo(CDrive& drive, engine::disk::SectorPass& reads, FoundFileRecord& record,
                             std::span<const std::uint8_t> unit) {
    try {
        std::optional<CompoundHeader> header = ParseHeader(unit);
        if (!header) return kStorageTypeId;
        // Size is set here even when the directory turns out unreadable; a DataPosition past the
        // drive's end gives 0.
        const std::uint64_t driveBytes = drive.GetDriveInfo()->TotalSectors * kSectorSize;
        const std::uint64_t room = driveBytes > record.DataPosition ? driveBytes - record.DataPosition : 0;
        record.Size = std::min(header->addressableBytes, room);

        const std::uint64_t directoryPosition = record.DataPosition + header->directoryOffset;
        // The first test catches the addition wrapping around.
        if (directoryPosition < record.DataPosition || directoryPosition >= driveBytes) return 0;
        std::vector<std::uint8_t> directory(kDirectoryBytes, 0);
        const std::size_t filled = readDriveBytes(reads, directoryPosition, directory);
        if (filled < kDirectoryEntrySize) return 0;
        // A directory cut by the drive's end is classified over the entries that exist.
        return ClassifyStorage(std::span<const std::uint8_t>(directory).first(filled));
    } catch (const std::exception&) {
        Log(kLogWarning, "CSearcher.ExtractDocInfo.except");
        return kStorageTypeId;
    }
}

}  // namespace compound
