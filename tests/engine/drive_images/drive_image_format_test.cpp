// The image file's header and the checks that make records read back from a file safe.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/drive_images/drive_image_format.h"

namespace {

using namespace engine::image;

// The partition count is stored little-endian in bytes 14 and 15, so 0x0102 gives 0x02 then 0x01.
// The drive record starts at byte 32, and every other byte up to kHeaderSize must be zero.
TEST(ImageHeader, HoldsTheCountAndTheRecordAndZerosElsewhere) {
    _LDRIVE drive{};
    drive.Id = 3;
    drive.TotalSectors = 0x123456789ull;
    std::memcpy(drive.Label, "DATA", 5);
    const Header header = buildHeader(drive, 0x0102);
    EXPECT_EQ(header[14], 0x02);
    EXPECT_EQ(header[15], 0x01);
    EXPECT_EQ(partitionCount(header), 0x0102);
    for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(header[i], 0) << i;
    for (std::size_t i = 16; i < 32; ++i) EXPECT_EQ(header[i], 0) << i;
    // ASSERT rather than EXPECT, so a non-zero tail stops the test at its first byte instead of
    // reporting every remaining byte.
    for (std::size_t i = 32 + sizeof(_LDRIVE); i < kHeaderSize; ++i) ASSERT_EQ(header[i], 0) << i;
    const _LDRIVE back = driveRecord(header);
    EXPECT_EQ(std::memcmp(&back, &drive, sizeof drive), 0);
    // Sector data follows the 4096-byte header plus 915 bytes for each partition record, so two
    // partitions give 4096 + 1830 = 5926. The 0xFFFF case expects the full 64-bit product.
    EXPECT_EQ(dataOffset(2), 4096u + 2 * 915);
    EXPECT_EQ(dataOffset(0xFFFF), 4096u + 0xFFFFull * 915);
}

TEST(ImageHeader, DescriptionNamesLetterAndLabelEvenUnterminated) {
    _LDRIVE drive{};
    drive.Letter = 'C';
    std::memcpy(drive.Label, "SYSTEM", 7);
    EXPECT_EQ(imageDescription(drive), "Image from C (SYSTEM) drive.");
    // A label filled to all of its 30 bytes with no terminator still yields exactly 30 characters
    // in the description.
    std::memset(drive.Label, 'L', sizeof drive.Label);
    EXPECT_EQ(imageDescription(drive), "Image from C (" + std::string(30, 'L') + ") drive.");
}

// A volume's non-zero BaseOffset is used directly. Otherwise the first layout entry's
// StartingOffset is used, and a negative start such as -512 comes out as 0.
TEST(ImagePartitions, StartComesFromTheBaseOffsetOrAVolumesLayout) {
    _LDRIVE volume{};
    volume.Kind = kDriveVolume;
    volume.BaseOffset = 1 << 20;
    EXPECT_EQ(partitionStart(volume), 1u << 20);
    volume.BaseOffset = 0;
    volume.Layout.PartitionCount = 1;
    volume.Layout.PartitionEntry[0].StartingOffset = 5 << 20;
    EXPECT_EQ(partitionStart(volume), 5u << 20);
    volume.Layout.PartitionEntry[0].StartingOffset = -512;
    EXPECT_EQ(partitionStart(volume), 0u);
    // A region's layout describes its parent, not itself.
    _LDRIVE region{};
    region.Kind = kDriveLostPartition;
    region.Layout.PartitionCount = 1;
    region.Layout.PartitionEntry[0].StartingOffset = 7 << 20;
    EXPECT_EQ(partitionStart(region), 0u);
}

// The record starts as all 0xFF bytes and the file holds 10 * 512 + 100 = 5220 bytes. The strings
// get terminated at their last byte and the slots are cleared. A zero SectorsPerCluster becomes 1
// and a BytesPerSector of 1000 becomes 512, so BytesPerCluster is 512. TotalSectors is capped at
// 5220 / 512 = 10 and SpaceTotal at 5220.
TEST(LoadedRecords, AreMadeSafe) {
    _LDRIVE record;
    std::memset(&record, 0xFF, sizeof record);
    record.SectorsPerCluster = 0;
    record.BytesPerSector = 1000;
    sanitizeLoadedRecord(record, 10 * 512 + 100);
    EXPECT_EQ(record.Label[29], '\0');
    EXPECT_EQ(record.FileSystemName[29], '\0');
    EXPECT_EQ(record.Description[511], '\0');
    EXPECT_EQ(+record.DevicePathSlot, 0u);
    EXPECT_EQ(+record.QueryThreadSlot, 0u);
    EXPECT_EQ(+record.SectorsPerCluster, 1u);
    EXPECT_EQ(+record.BytesPerSector, 512u);
    EXPECT_EQ(+record.BytesPerCluster, 512u);
    EXPECT_EQ(+record.TotalSectors, 10u);
    EXPECT_EQ(+record.SpaceTotal, 10u * 512 + 100);
    EXPECT_EQ(+record.TotalClusters, 10u);
    EXPECT_LE(+record.Layout.PartitionCount, 4u);

    // Sane values within a 1 GiB file are kept, and BytesPerCluster is recomputed as 8 * 4096 =
    // 32768.
    _LDRIVE plausible{};
    plausible.SectorsPerCluster = 8;
    plausible.BytesPerSector = 4096;
    plausible.TotalSectors = 100;
    sanitizeLoadedRecord(plausible, 1 << 30);
    EXPECT_EQ(+plausible.SectorsPerCluster, 8u);
    EXPECT_EQ(+plausible.BytesPerCluster, 32768u);
    EXPECT_EQ(+plausible.TotalSectors, 100u);
}

}  // namespace
