/*
 * Exercises readPartitionTable over a SparseDisk, covering MBR primaries, extended chains of boot
 * records and GPT headers with a backup fallback, plus the inputs it must drop, cut or refuse.
 * Each test lays out sectors with slot or writeGpt, then parse() hands the disk's counting sector
 * source and its total to the parser. The disk's reads counter lets tests bound how much the
 * parser touches, so malformed tables cannot make it walk a long chain or a huge array.
 */
#include "engine/partitions/partition_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "sparse_disk.h"

namespace {

using disktest::crc32;
using disktest::putLe;
using disktest::slot;
using disktest::SparseDisk;
using engine::PartitionScheme;
using engine::PartitionTable;

// Partition numbers follow slot index plus one, so the empty slot 1 leaves the second kept entry
// as number 3; byteOffset is firstSector times 512, here 2048 * 512.
TEST(MbrTable, PrimaryPartitionsInSlotOrderWithTheirNumbers) {
    SparseDisk disk{100000};
    slot(disk.at(0), 0, 0x06, 2048, 8192, 0x80);
    slot(disk.at(0), 2, 0x07, 10240, 12288);
    const PartitionTable table = disk.parse();
    EXPECT_EQ(table.scheme, PartitionScheme::Mbr);
    ASSERT_EQ(table.partitions.size(), 2u);
    EXPECT_EQ(table.partitions[0].number, 1u);
    EXPECT_EQ(table.partitions[0].mbrType, 0x06);
    EXPECT_EQ(table.partitions[0].byteOffset(), 2048u * 512);
    EXPECT_EQ(table.partitions[0].byteLength(), 8192u * 512);
    EXPECT_EQ(table.partitions[1].number, 3u);
    EXPECT_FALSE(table.partitions[1].logical);
}

// On 10000 sectors, slot 0 starts at sector 0, slot 1 starts at 10000 (equal to the total), and
// slot 2 is empty, so all three are dropped. Slot 3 is cut to 10000 - 8000 = 2000 sectors and
// flagged cutAtDiskEnd.
TEST(MbrTable, EntriesOutsideTheDiskAreDroppedAndOverlongOnesCut) {
    SparseDisk disk{10000};
    slot(disk.at(0), 0, 0x06, 0, 100);           // would overlay the MBR itself
    slot(disk.at(0), 1, 0x06, 10000, 100);       // starts past the end
    slot(disk.at(0), 2, 0x0B, 9000, 0);          // empty
    slot(disk.at(0), 3, 0x07, 8000, 0xFFFFFFFF);  // runs far past the end
    const PartitionTable table = disk.parse();
    ASSERT_EQ(table.partitions.size(), 1u);
    EXPECT_EQ(table.partitions[0].number, 4u);
    EXPECT_EQ(table.partitions[0].sectorCount, 2000u);
    EXPECT_TRUE(table.partitions[0].cutAtDiskEnd);
}

// Each build leaves sector 0 looking like a boot record but failing one check: a cleared signature
// byte, a boot flag other than 0 or 0x80, a failing read, a zero-sector disk, or a FAT or NTFS
// volume boot sector.
TEST(MbrTable, SectorsThatAreNoPartitionTable) {
    const struct {
        const char* name;
        std::uint64_t sectors;
        std::function<void(SparseDisk&)> build;
    } cases[] = {
        {"unsigned", 10000, [](SparseDisk& d) { slot(d.at(0), 0, 0x06, 64, 100); d.at(0)[511] = 0; }},
        {"bad boot flag", 10000, [](SparseDisk& d) { slot(d.at(0), 0, 0x06, 64, 100, 0x12); }},
        {"unreadable", 10000, [](SparseDisk& d) { slot(d.at(0), 0, 0x06, 64, 100); d.failing.insert(0); }},
        {"empty disk", 0, [](SparseDisk&) {}},
        // Volume boot code that happens to look like a slot.
        {"FAT boot", 10000, [](SparseDisk& d) { d.at(0) = disktest::fatBoot(100); slot(d.at(0), 0, 0x06, 64, 100); }},
        {"NTFS boot", 10000, [](SparseDisk& d) {
             // Only the eight-byte OEM name is written at offset 3, as ntfsBoot does; the rest of
             // the volume boot sector stays zero.
             std::memcpy(d.at(0).data() + 3, "NTFS    ", 8);
             slot(d.at(0), 0, 0x07, 64, 100);
         }},
    };
    for (const auto& c : cases) {
        SparseDisk disk{c.sectors};
        c.build(disk);
        EXPECT_EQ(disk.parse().scheme, PartitionScheme::None) << c.name;
        // A zero-sector disk must be rejected before sector 0 is even read.
        if (c.sectors == 0) {
            EXPECT_EQ(disk.reads, 0);
        }
    }
}

// An extended container at 1000 with logical partitions chained through boot records.
TEST(MbrTable, ExtendedChainGivesLogicalPartitionsFromFive) {
    // Logical starts are relative to their own record (1000 + 63 = 1063), while the link is
    // relative to the container (1000 + 3000 = 4000, giving 4063). Logical numbering begins at 5
    // whatever the primaries are.
    SparseDisk disk{20000};
    slot(disk.at(0), 0, 0x06, 63, 900);
    slot(disk.at(0), 1, 0x0F, 1000, 9000);
    slot(disk.at(1000), 0, 0x07, 63, 2000);    // logical 5 at 1063
    slot(disk.at(1000), 1, 0x05, 3000, 4000);  // next record at 4000
    slot(disk.at(4000), 0, 0x0B, 63, 1000);    // logical 6 at 4063
    const PartitionTable table = disk.parse();
    ASSERT_EQ(table.partitions.size(), 3u);
    EXPECT_EQ(table.partitions[0].number, 1u);
    EXPECT_EQ(table.partitions[1].number, 5u);
    EXPECT_TRUE(table.partitions[1].logical);
    EXPECT_EQ(table.partitions[1].firstSector, 1063u);
    EXPECT_EQ(table.partitions[1].mbrType, 0x07);
    EXPECT_EQ(table.partitions[2].number, 6u);
    EXPECT_EQ(table.partitions[2].firstSector, 4063u);
}

// The container spans 1000 to 6000. For "loop", 1000 links to 3000 and 3000 links to 3000 again,
// which is already visited, so there are 2 partitions. For "outside", the link reaches 10000, past
// the container. For "container start", a link of 0 points back to 1000.
TEST(MbrTable, ChainThatLoopsLeavesItsContainerOrPointsBackStops) {
    const struct {
        const char* name;
        std::uint32_t secondNext;  // the link of the record at 3000, relative to the container
        std::uint32_t firstNext;   // the link of the record at 1000
        std::size_t partitions;
    } cases[] = {
        {"loop", 2000, 2000, 2},
        {"outside the container", 0, 9000, 1},
        {"container start", 0, 0, 1},
    };
    for (const auto& c : cases) {
        SparseDisk disk{50000};
        slot(disk.at(0), 0, 0x05, 1000, 5000);
        slot(disk.at(1000), 0, 0x07, 63, 100);
        slot(disk.at(1000), 1, 0x05, c.firstNext, 100);
        slot(disk.at(3000), 0, 0x07, 63, 100);
        slot(disk.at(3000), 1, 0x05, c.secondNext, 100);
        EXPECT_EQ(disk.parse().partitions.size(), c.partitions) << c.name;
        EXPECT_LT(disk.reads, 10) << c.name;
    }
}

// The logical entry at 1000 + 20000 = 21000 lies past the container's 6000 and is dropped, but the
// link to 2000 is still followed. Its partition at 2063 takes number 5, so only kept entries are
// numbered.
TEST(MbrTable, LogicalPartitionOutsideItsContainerIsDroppedButChainGoesOn) {
    SparseDisk disk{50000};
    slot(disk.at(0), 0, 0x05, 1000, 5000);
    slot(disk.at(1000), 0, 0x07, 20000, 100);  // far past the container
    slot(disk.at(1000), 1, 0x05, 1000, 1000);
    slot(disk.at(2000), 0, 0x07, 63, 100);
    const PartitionTable table = disk.parse();
    ASSERT_EQ(table.partitions.size(), 1u);
    EXPECT_EQ(table.partitions[0].firstSector, 2063u);
    EXPECT_EQ(table.partitions[0].number, 5u);
}

// Each of the 300 records links to 1000 + (i + 1) * 200, the next record, so only the cap ends the
// walk.
TEST(MbrTable, VeryLongChainIsCapped) {
    SparseDisk disk{1000000};
    slot(disk.at(0), 0, 0x05, 1000, 900000);
    for (std::uint32_t i = 0; i < 300; ++i) {
        const std::uint64_t record = 1000 + i * 200ull;
        slot(disk.at(record), 0, 0x07, 10, 100);
        slot(disk.at(record), 1, 0x05, (i + 1) * 200, 200);
    }
    EXPECT_EQ(disk.parse().partitions.size(), engine::kMaxLogicalPartitions);
}

// The CRC field at offset 16 is zeroed before the CRC over the 92-byte header is taken, then
// filled in; any later header edit must be followed by this call.
void sealGptHeader(SparseDisk& disk, std::uint64_t headerLba) {
    std::uint8_t* h = disk.at(headerLba).data();
    putLe(h + 16, 0, 4);
    putLe(h + 16, crc32(h, 92), 4);
}

// A protective MBR and a GPT header at `headerLba` with `count` 128-byte entries at `entriesLba`.
void writeGpt(SparseDisk& disk, std::uint64_t headerLba, std::uint64_t entriesLba, std::uint32_t count,
              const std::vector<std::pair<std::uint64_t, std::uint64_t>>& extents) {
    // A protective entry of type 0xEE covers sectors 1 to 19999.
    slot(disk.at(0), 0, 0xEE, 1, 19999);
    // Unused entries stay all zero; extents are first and inclusive last LBA, written at offsets
    // 32 and 40.
    std::vector<std::uint8_t> array(std::size_t{count} * 128, 0);
    for (std::size_t i = 0; i < extents.size(); ++i) {
        std::uint8_t* e = array.data() + i * 128;
        e[0] = 0xA2;  // a basic-data type GUID needs only to be non-zero here
        e[15] = 0xC7;
        putLe(e + 32, extents[i].first, 8);
        putLe(e + 40, extents[i].second, 8);
    }
    // The array is copied in 512-byte chunks, and the last chunk may be partial.
    for (std::size_t s = 0; s * 512 < array.size(); ++s)
        std::memcpy(disk.at(entriesLba + s).data(), array.data() + s * 512, std::min<std::size_t>(512, array.size() - s * 512));
    // The usable range lies between the primary and the backup arrays.
    const std::uint64_t arraySectors = (array.size() + 511) / 512;
    // The primary at LBA 1 points at the last sector as its alternate, and a backup points at 1.
    // For example, with 20000 sectors and 128 entries (32 sectors), the primary's usable range is
    // 34 to 19966.
    const bool primary = headerLba == 1;
    std::uint8_t* h = disk.at(headerLba).data();
    std::memcpy(h, "EFI PART", 8);
    putLe(h + 8, 0x00010000, 4);
    putLe(h + 12, 92, 4);
    putLe(h + 24, headerLba, 8);
    putLe(h + 32, primary ? disk.total - 1 : 1, 8);
    putLe(h + 40, primary ? entriesLba + arraySectors : 2 + arraySectors, 8);
    putLe(h + 48, primary ? disk.total - 2 - arraySectors : entriesLba - 1, 8);
    putLe(h + 72, entriesLba, 8);
    putLe(h + 80, count, 4);
    putLe(h + 84, 128, 4);
    // The array CRC must be stored before sealing, since the header CRC covers offset 88.
    putLe(h + 88, crc32(array.data(), array.size()), 4);
    sealGptHeader(disk, headerLba);
}

// Last sectors are inclusive, so 10239 - 2048 + 1 = 8192. The middle entry is dropped, and numbers
// stay entry indexes plus one.
TEST(GptTable, EntriesWithInclusiveLastSectorAndEntryNumbers) {
    SparseDisk disk{20000};
    writeGpt(disk, 1, 2, 128, {{2048, 10239}, {0, 0}, {12000, 12999}});
    const PartitionTable table = disk.parse();
    EXPECT_EQ(table.scheme, PartitionScheme::Gpt);
    ASSERT_EQ(table.partitions.size(), 2u);  // the middle entry starts at sector 0
    EXPECT_EQ(table.partitions[0].number, 1u);
    EXPECT_EQ(table.partitions[0].sectorCount, 8192u);
    EXPECT_EQ(table.partitions[1].number, 3u);
    EXPECT_EQ(table.partitions[1].firstSector, 12000u);
    EXPECT_NE(table.partitions[0].gptType, engine::Guid{});
}

// Flipping the first-usable byte breaks the primary's CRC, so the backup at 19999, with its array
// at 19998, supplies the table.
TEST(GptTable, DamagedPrimaryHeaderFallsBackToTheBackup) {
    SparseDisk disk{20000};
    writeGpt(disk, 1, 2, 4, {{2048, 4095}});
    writeGpt(disk, 19999, 19998, 4, {{2048, 4095}});
    disk.at(1)[40] ^= 0xFF;  // CRC no longer matches
    const PartitionTable table = disk.parse();
    EXPECT_EQ(table.scheme, PartitionScheme::Gpt);
    ASSERT_EQ(table.partitions.size(), 1u);
    EXPECT_EQ(table.partitions[0].firstSector, 2048u);
}

// The header is resealed, so only the entry counts are wrong. The parser then reports plain MBR
// without listing the protective entry, in under 10 reads. The second disk's 32-sector array at
// 19990 would end past 20000.
TEST(GptTable, HostileHeadersAreRefused) {
    for (std::uint32_t count : {100000u, 0xFFFFFFFFu}) {
        SparseDisk disk{20000};
        writeGpt(disk, 1, 2, 4, {{2048, 4095}});
        putLe(disk.at(1).data() + 80, count, 4);
        sealGptHeader(disk, 1);
        const PartitionTable table = disk.parse();
        EXPECT_EQ(table.scheme, PartitionScheme::Mbr) << count;  // the protective entry alone
        EXPECT_TRUE(table.partitions.empty());
        EXPECT_LT(disk.reads, 10);
    }
    SparseDisk pastEnd{20000};
    writeGpt(pastEnd, 1, 19990, 128, {{2048, 4095}});  // array runs past the disk
    EXPECT_TRUE(pastEnd.parse().partitions.empty());
}

// Each case overwrites one 8-byte field and reseals the header. With 1024 entries (256 sectors),
// last usable is 19742, so a first usable of 19900 reverses the range, and a first usable of 2
// puts the array at LBA 2 inside it.
TEST(GptTable, HeaderWhoseFiguresDoNotFitTheDiskIsNotFollowedToItsArray) {
    const struct {
        const char* what;
        std::size_t offset;
        std::uint64_t value;
    } cases[] = {
        {"own position", 24, 7},
        {"alternate header past the disk", 32, 20000},
        {"last usable past the disk", 48, 20000},
        {"usable range reversed", 40, 19900},
        {"array inside the usable range", 40, 2},
    };
    for (const auto& c : cases) {
        SparseDisk disk{20000};
        writeGpt(disk, 1, 2, 1024, {{2048, 4095}});
        putLe(disk.at(1).data() + c.offset, c.value, 8);
        sealGptHeader(disk, 1);
        const PartitionTable table = disk.parse();
        EXPECT_TRUE(table.partitions.empty()) << c.what;
        EXPECT_LT(disk.reads, 10) << c.what;  // neither array of 256 sectors was read
    }
}

// The first entry is reversed, the second lies past the disk, and the fourth starts at sector 0,
// so all three are dropped. The third is cut to 20000 - 15000 = 5000 sectors and flagged
// cutAtDiskEnd.
TEST(GptTable, ReversedOrOutOfDiskEntriesDroppedOverlongCut) {
    SparseDisk disk{20000};
    writeGpt(disk, 1, 2, 4, {{5000, 4000}, {30000, 40000}, {15000, ~std::uint64_t{0}}, {0, 100}});
    const PartitionTable table = disk.parse();
    ASSERT_EQ(table.partitions.size(), 1u);
    EXPECT_EQ(table.partitions[0].number, 3u);
    EXPECT_EQ(table.partitions[0].sectorCount, 5000u);
    EXPECT_TRUE(table.partitions[0].cutAtDiskEnd);
}

}  // namespace
