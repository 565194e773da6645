// Where each drive's bytes come from (SourceDevice, SourceInode): lost partitions, drive
// images written and loaded back, block devices.

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/drive_images/drive_image.h"
#include "engine/drive_list/listed_images.h"
#include "engine/lost_partitions/lost_partition_search.h"
#include "platform/text.h"

namespace {

// Wraps ::stat so a failing call records a test failure naming the path instead of aborting. On
// failure the zeroed struct is returned, so later comparisons still run.
struct stat statOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

using disktest::expectFileIdentity;
using DriveIdentity = disktest::ListedImages;

// Rescan reports two drives and the search ends with four, so the found partitions sit at indexes
// 2 and 3. Each must carry the identity of the image file it was found on.
TEST_F(DriveIdentity, LostPartitionsTakeTheirDisksIdentity) {
    const std::string image = unpack("lost_primary.img");
    ASSERT_EQ(rescan(image).first, 2u);
    LostSearchRequest request{};
    // All bits set gives the largest 64-bit end sector, so the request puts no end below the
    // disk's own.
    request.EndSector = ~std::uint64_t{0};
    ASSERT_EQ(disktest::waitForThread(DrivesLostSearch(&request)), 4u);
    for (int index : {2, 3}) {
        EXPECT_EQ(+DriveGetInformation(index)->Kind, kDriveLostPartition);
        expectFileIdentity(DriveGetInformation(index), image);
    }
}

// An image written from disk 0 must store zero identity bytes in its records. Loaded back, its
// drives take the identity of the image file itself.
TEST_F(DriveIdentity, ImageFilesStoreNoIdentityAndLoadWithTheirOwn) {
    const std::string disk = unpack("mbr_fat_ntfs.img");
    ASSERT_EQ(rescan(disk).first, 3u);
    const std::string target = (work_ / "disk.image").string();
    ImageRequest request{};
    request.DiskIndex = 0;
    platform::copyToField(request.Path, engine::image::kPathCapacity, platform::toUtf16(target));
    disktest::waitForThread(DriveImageCreate(&request));

    std::ifstream in(target, std::ios::binary);
    const std::vector<std::uint8_t> header((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must reach past two records from offset 4096, so every range checked below lies
    // inside it.
    ASSERT_GT(header.size(), 4096u + 2 * sizeof(_LDRIVE));
    // Record starts checked: 32, 4096 and the record right after it. At each one, the 20 bytes
    // from SourceDevice onward must be zero.
    const std::vector<std::size_t> records = {32, 4096, 4096 + sizeof(_LDRIVE)};
    for (const std::size_t record : records) {
        const auto* reserved = header.data() + record + offsetof(_LDRIVE, SourceDevice);
        EXPECT_EQ(std::vector<std::uint8_t>(reserved, reserved + 20), std::vector<std::uint8_t>(20, 0)) << record;
    }

    CDrive* loaded = DriveImageLoad(platform::toUtf16(target).c_str());
    ASSERT_NE(loaded, nullptr);
    // Three drives were listed before loading, so the three loaded volumes take indexes 3 to 5,
    // six drives in all.
    ASSERT_EQ(DriveGetCount(), 6);
    for (int index : {3, 4, 5}) {
        EXPECT_EQ(+DriveGetInformation(index)->Kind, kDriveImage);
        expectFileIdentity(DriveGetInformation(index), target);
    }
    // Loaded records keep the imaged volumes' flags and labels.
    EXPECT_STREQ(DriveGetInformation(5)->Label, "MBRNTFS");
}

// Uses the first block device found. A physical drive records the device number from st_rdev and
// no inode. A source path that cannot be stat'ed leaves both fields zero.
TEST(DriveIdentityOfDevices, BlockDeviceIsKnownByItsDeviceNumberWithoutInode) {
    const std::optional<std::string> device = disktest::findBlockDevice([](const struct stat&) { return true; });
    if (!device) GTEST_SKIP() << "no block device on this machine";
    CDrive drive;
    drive.SetSource({kDrivePhysical, *device, 0, 0});
    EXPECT_EQ(+drive.GetDriveInfo()->SourceDevice, static_cast<std::uint64_t>(statOf(*device).st_rdev));
    EXPECT_EQ(+drive.GetDriveInfo()->SourceInode, 0u);

    CDrive missing;
    missing.SetSource({kDriveImage, "/nonexistent/undelete.img", 0, 0});
    EXPECT_EQ(+missing.GetDriveInfo()->SourceDevice, 0u);
    EXPECT_EQ(+missing.GetDriveInfo()->SourceInode, 0u);
}

}  // namespace
