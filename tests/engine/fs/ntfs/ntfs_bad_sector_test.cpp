// One unreadable sector on a failing disk costs the NTFS listing only what the sector
// held, and a dead region a handful of reads: the images read through the fault-injection
// backend, each listing compared with the intact one.

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "../../disk/disk_test_support.h"
#include "engine/fs/ntfs/ntfs_reader.h"
#include "engine/fs/fat/fat_fixture.h"
#include "ntfs_crafted.h"
#include "platform/fault_injection.h"

using namespace ntfs_crafted;

namespace {

constexpr std::uint64_t kSector = 512;
constexpr std::int32_t kRetries = 3;
constexpr std::uint32_t kPause = 7;

// An image on a drive whose reads of `badSectors` sectors from `badSector` always fail.
struct FailingDisk {
    FailingDisk(const Buffer& image, std::optional<std::uint64_t> badSector, std::uint64_t badSectors = 1)
        : bytes(std::make_shared<std::vector<std::uint8_t>>(image)),
          plan(std::make_shared<platform::FaultPlan>()) {
        drive.SetSource({kDriveImage, "memory", 0, bytes->size()});
        drive.SetDeviceOpener(platform::faultyOpener(plan, platform::memoryOpener(bytes)));
        drive.SetSleeper(pauses.sleeper());
        drive.GetDriveInfo()->Letter = 'E';
        if (badSector) plan->failReads(*badSector * kSector, (*badSector + badSectors) * kSector, EIO, -1);
    }

    std::shared_ptr<std::vector<std::uint8_t>> bytes;
    std::shared_ptr<platform::FaultPlan> plan;
    disktest::PauseLog pauses;
    CDrive drive;
};

}  // namespace

TEST(NtfsBadSector, ListingLosesOnlyWhatTheSectorHeld) {
    disktest::ScopedSettings settings(kRetries, kPause);
    const Buffer image = fixture();
    ASSERT_FALSE(image.empty());
    const Layout layout(image);
    const std::uint64_t rootIndex =
        layout.firstCluster(image, ntfs::kRootDirectory, 0xA0) * layout.clusterSize / kSector;
    ASSERT_NE(rootIndex, 0u);

    FailingDisk intactDisk(image, std::nullopt);
    CNTFS intactReader(&intactDisk.drive);
    ASSERT_GT(intactReader.Initialize(), 0);
    const Listing intact = listAll(intactReader);
    ASSERT_GT(intact.records.size(), 20u);
    EXPECT_TRUE(intactDisk.pauses.pauses.empty());

    const struct {
        const char* name;
        std::uint64_t sector;
        std::set<std::uint64_t> lost;  // records the sector held
    } cases[] = {
        {"$MFT record 1", layout.record(1) / kSector, {1}},
        {"$MFT record 3, second sector", layout.record(3) / kSector + 1, {3}},
        {"the root folder's index record", rootIndex, {}},
    };
    for (const auto& c : cases) {
        FailingDisk disk(image, c.sector);
        fattest::LogCapture log;
        CNTFS reader(&disk.drive);
        ASSERT_EQ(reader.Initialize(), intactReader.TotalMFTRecords()) << c.name;
        const Listing listing = listAll(reader);
        EXPECT_EQ(listing.reported, intact.reported) << c.name;
        Listing expected = intact;
        for (std::uint64_t number : c.lost) {
            expected.records.erase(number);
            EXPECT_EQ(log.count("FileGetNext: Can't read file record " + std::to_string(number)), 1u)
                << c.name;
        }
        EXPECT_EQ(listing.records, expected.records) << c.name;
        // The $MFT records compared with their mirror: the comparison notices the loss.
        const bool mirrored = !c.lost.empty() && *c.lost.begin() < 4;
        EXPECT_EQ(log.count("MFT and MFTMirr not equal"), mirrored ? 1u : 0u) << c.name;
        // The window of records around the bad sector was tried once, then the piece
        // that holds it once, then the sector alone kRetries times, each failed read
        // followed by its pause; nothing else pauses.
        EXPECT_EQ(disk.pauses.pauses.size(), c.lost.empty() ? 0u : std::size_t{kRetries} + 2) << c.name;
    }
}

TEST(NtfsBadSector, ADeadRegionOfTheMftCostsAHandfulOfReads) {
    disktest::ScopedSettings settings(kRetries, kPause);
    constexpr std::uint32_t kRecords = 6000;
    const Buffer image = ntfs_test::photoArchive(8192, kRecords, 1).image();
    const Layout layout(image);
    FailingDisk intactDisk(image, std::nullopt);
    CNTFS intactReader(&intactDisk.drive);
    ASSERT_EQ(intactReader.Initialize(), int{kRecords});
    const Listing intact = listAll(intactReader);

    const struct {
        const char* name;
        std::uint64_t first, last;  // records in the dead region
        std::size_t openFailures, failures;  // failed reads at most: of the open, in all
    } cases[] = {
        // The listing reads 1 MiB of records at a time: the region spans three such windows.
        {"records 3000 to 4499", 3000, 4500, 0, 30},
        // The open compares the first records with their mirror and loads $Bitmap (record 6).
        {"the first MiB after record 0", 1, 1024, 30, 30},
        {"one window's last record and the next one's first", 1023, 1025, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FailingDisk disk(image, layout.record(c.first) / kSector, (c.last - c.first) * layout.recordSize / kSector);
        fattest::LogCapture log;
        CNTFS reader(&disk.drive);
        ASSERT_EQ(reader.Initialize(), int{kRecords});
        EXPECT_LE(disk.plan->failedReads(), c.openFailures);
        const Listing listing = listAll(reader);
        EXPECT_LE(disk.plan->failedReads(), c.failures);
        // Every record in the region is listed as damaged, every other one as before.
        EXPECT_EQ(listing.reported, intact.reported);
        Listing expected = intact;
        for (std::uint64_t number = c.first; number < c.last; ++number) expected.records.erase(number);
        EXPECT_EQ(listing.records, expected.records);
        EXPECT_EQ(log.count("FileGetNext: Can't read file record "), c.last - c.first);
    }
}
