// Compound documents: header checks, the size, the directory read and the stream rules.

#include "engine/search/compound_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/byte_order.h"
#include "engine/disk/drive_pass.h"
#include "searcher_test_support.h"

namespace {

using namespace searchtest;

// Builds a 512-byte unit holding the eight-byte magic, the sector shift at 30, the FAT sector
// count at 44 and the first directory sector at 48, all little-endian, with every other byte zero.
std::vector<std::uint8_t> header(std::uint16_t shift, std::uint32_t fatSectors, std::uint32_t directorySector) {
    std::vector<std::uint8_t> unit(512, 0);
    const std::uint8_t magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(unit.data(), magic, 8);
    engine::storeLittleEndian(unit.data() + 30, shift);
    engine::storeLittleEndian(unit.data() + 44, fatSectors);
    engine::storeLittleEndian(unit.data() + 48, directorySector);
    return unit;
}

// Each name starts a 128-byte entry as raw UTF-16 units; the zero fill ends each name, and more
// names than fit in kDirectoryBytes would write past the buffer.
std::vector<std::uint8_t> directoryOf(const std::vector<std::u16string>& names) {
    std::vector<std::uint8_t> directory(compound::kDirectoryBytes, 0);
    std::size_t entry = 0;
    for (const std::u16string& name : names) {
        std::memcpy(directory.data() + 128 * entry++, name.data(), name.size() * 2);
    }
    return directory;
}

TEST(CompoundHeader, NeedsAllMagicBytesAndAUsableSectorShift) {
    const auto valid = header(9, 1, 0);
    auto parsed = compound::ParseHeader(valid);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->sectorSize, 512u);
    // Shift 9 gives 512-byte sectors; one FAT sector of 512 / 4 = 128 entries addresses 128 × 512
    // = 65536 bytes, and directory sector 0 lies one sector after the header, at (0 + 1) × 512.
    EXPECT_EQ(parsed->addressableBytes, 65536u);  // 128 sectors of 512 per FAT sector
    EXPECT_EQ(parsed->directoryOffset, 512u);

    auto wrongMagic = header(9, 1, 0);
    wrongMagic[7] = 0;
    EXPECT_FALSE(compound::ParseHeader(wrongMagic));
    // A unit shorter than 512 bytes is rejected even when its magic is whole.
    EXPECT_FALSE(compound::ParseHeader(std::span(valid).first(511)));
    // Shifts 6, 17 and 41 are refused, while 7 here and 16 below are accepted.
    for (std::uint16_t shift : {6, 17, 41}) EXPECT_FALSE(compound::ParseHeader(header(shift, 1, 0))) << shift;
    EXPECT_TRUE(compound::ParseHeader(header(7, 1, 0)));

    // The largest figures do not overflow.
    auto huge = compound::ParseHeader(header(16, 0xFFFFFFFF, 0xFFFFFFFF));
    ASSERT_TRUE(huge);
    // Shift 16 gives 65536-byte sectors holding 16384 entries each, so 0xFFFFFFFF × 2^14 × 2^16 is
    // 0xFFFFFFFF << 30, and (0xFFFFFFFF + 1) × 2^16 needs 64 bits.
    EXPECT_EQ(huge->addressableBytes, std::uint64_t{0xFFFFFFFF} << 30);
    EXPECT_EQ(huge->directoryOffset, std::uint64_t{0x100000000} << 16);
}

TEST(CompoundClassify, FirstKnownStreamInEntryOrderWins) {
    // Case is ignored ("workbook" gives 11), a name must match whole ("WordDocumentX" gives 10),
    // and the first recognised stream in entry order wins, so WordDocument before Workbook gives
    // 12 where Workbook alone gives 11.
    const std::pair<std::vector<std::u16string>, int> cases[] = {
        {{u"Root Entry", u"x", u"WordDocument", u"Workbook"}, 12}, {{u"ROOT ENTRY", u"workbook"}, 11},
        {{u"Root", u"WordDocument"}, 10}, {{u"Root Entry", u"Symbol 12"}, 33}, {{u"Root Entry", u"Symbol"}, 10},
        {{u"Root Entry", u"PowerPoint Document"}, 13}, {{u"Root Entry", u"DocumentViewStyles"}, 27},
        {{u"Root Entry", u"Scene", u"Props"}, 30}, {{u"Root Entry", u"WordDocumentX"}, 10}};
    for (const auto& [names, type] : cases) {
        EXPECT_EQ(compound::ClassifyStorage(directoryOf(names)), type) << std::string(names[1].begin(), names[1].end());
    }
    EXPECT_EQ(compound::ClassifyStorage({}), 10);
}

TEST(CompoundClassify, NamesWithoutTerminatorStopAt32Units) {
    auto directory = directoryOf({u"Root Entry"});
    // 64 bytes of 'W' with no terminator, then more bytes of the entry.
    for (std::size_t i = 0; i < 64; ++i) directory[128 + 2 * i] = 'W';
    EXPECT_EQ(compound::ClassifyStorage(directory), 10);
    // Only the entries that are there count.
    auto cut = directoryOf({u"Root Entry", u"Workbook"});
    // 200 bytes hold only part of the second entry, which is ignored; 256 bytes hold it whole, so
    // Workbook is found.
    EXPECT_EQ(compound::ClassifyStorage(std::span(cut).first(200)), 10);
    EXPECT_EQ(compound::ClassifyStorage(std::span(cut).first(256)), 11);
}

TEST(CompoundExtract, ReadsTheDirectoryAfterTheHeaderAndCapsTheSize) {
    ScopedSearchSettings scoped;
    // The header sits at sector 4, and its directory (sector 0) follows 512 bytes later, matching
    // the parsed directoryOffset.
    std::vector<std::uint8_t> image(64 * kSector, 0);
    const std::uint64_t at = 4 * kSector;
    auto unit = header(9, 1, 0);
    std::memcpy(image.data() + at, unit.data(), unit.size());
    auto directory = directoryOf({u"Root Entry", u"WordDocument"});
    std::memcpy(image.data() + at + 512, directory.data(), 512);
    MemoryImageDrive memory(std::move(image));
    engine::disk::SectorPass reads = engine::disk::drivePass(memory.drive);

    FoundFileRecord record{};
    record.DataPosition = at;
    EXPECT_EQ(compound::ExtractDocInfo(memory.drive, reads, record, unit), 12);
    // The header claims 65536 bytes, but only the 60 sectors from sector 4 to the drive's end
    // exist, so the size is cut there.
    EXPECT_EQ(+record.Size, 60u * kSector);  // 65536 capped at the drive's end

    record.DataPosition = at;
    // Directory sector 1000 puts the directory about 1001 × 512 bytes past the hit, beyond the
    // image, so the result is 0 rather than the default 10.
    EXPECT_EQ(compound::ExtractDocInfo(memory.drive, reads, record, header(9, 1, 1000)), 0);  // directory past the end

    auto broken = header(9, 1, 0);
    broken[5] = 0;
    record.Size = kUnknownSize;
    // With a broken magic the header is not parsed, so the result is 10 and the size stays as it
    // was.
    EXPECT_EQ(compound::ExtractDocInfo(memory.drive, reads, record, broken), 10);
    EXPECT_EQ(+record.Size, kUnknownSize);
}

TEST(CompoundExtract, SmallSectorsPlaceTheDirectoryInsideASector) {
    ScopedSearchSettings scoped;
    std::vector<std::uint8_t> image(64 * kSector, 0);
    // Shift 7 gives 128-byte sectors, so directory sector 2 lies (2 + 1) × 128 = 384 bytes in, and
    // two FAT sectors of 32 entries address 2 × 32 × 128 bytes.
    auto unit = header(7, 2, 2);  // sectors of 128 bytes: directory at 3 x 128
    std::memcpy(image.data(), unit.data(), unit.size());
    auto directory = directoryOf({u"Root Entry", u"VisioDocument"});
    std::memcpy(image.data() + 384, directory.data(), 512);
    MemoryImageDrive memory(std::move(image));
    engine::disk::SectorPass reads = engine::disk::drivePass(memory.drive);
    FoundFileRecord record{};
    EXPECT_EQ(compound::ExtractDocInfo(memory.drive, reads, record, unit), 15);
    EXPECT_EQ(+record.Size, 32u * 2 * 128);
}

// Hits whose directories lie in one dead region: the first finds it, the others skip it.
TEST(CompoundExtract, DirectoriesInADeadRegionCostItsReadsOnceForAllHits) {
    ScopedSearchSettings scoped;
    // With ten retries per read, every hit retrying the dead region would far exceed the bound
    // checked at the end.
    scoped.get().ReadRetries = 10;
    MemoryImageDrive memory(std::vector<std::uint8_t>(64 * kSector, 0));
    // Reads in the region from sector 20 to sector 40 fail with EIO.
    memory.plan->failReads(20 * kSector, 40 * kSector, EIO, -1);
    engine::disk::SectorPass reads = engine::disk::drivePass(memory.drive);
    for (std::uint32_t hit = 0; hit < 5; ++hit) {
        FoundFileRecord record{};
        record.DataPosition = hit * kSector;
        // Each hit's directory lies in the failing region, so no stream can be read and the result
        // is 0.
        EXPECT_EQ(compound::ExtractDocInfo(memory.drive, reads, record, header(9, 1, 19 + hit)), 0) << hit;
    }
    // All five hits share one SectorPass, so once the first hit finds the region dead, the later
    // hits skip it and the total number of failed reads stays small.
    EXPECT_LE(memory.plan->failedReads(), 25u);
}

}  // namespace
