// The file enumeration exports end to end: a FAT image put into the drive array, opened
// with DriveInitialize, listed with FileGetNext and FileGetPath and read with FileRead.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <thread>

#include "engine/engine_state.h"
#include "engine/exports.h"
#include "engine/fs/fat/fat_fixture.h"
#include "engine/fs/ntfs/ntfs_test_volume.h"
#include "engine/messages.h"
#include "engine/support/faulty_drive.h"
#include "engine/support/scoped_settings.h"
#include "engine/support/test_images.h"
#include "platform/local_heap.h"
#include "platform/messages.h"

namespace {

using fattest::MemoryDrive;
using Buffer = std::vector<std::uint8_t>;

// Each test starts with no file reader, an initialized library and notifications routed to a queue
// window. The window counts init-failure messages and frees the report that arrives with each
// I/O-error message.
class FileEnumeration : public ::testing::Test {
protected:
    void SetUp() override {
        engine::releaseFileReaders();
        Library_Initialize(u"\\Software\\Test");
        settings_.NotifyWindow = window_.handle();
    }
    void TearDown() override { engine::releaseFileReaders(); }

    // Ownership of the drive moves to the drive array, while drive_ keeps a raw pointer so tests
    // can edit the image in memory. The return value is the index to put in DiskNumber.
    int addDrive(std::vector<std::uint8_t> image, std::int32_t code) {
        auto drive = std::make_unique<MemoryDrive>(std::move(image), code, 'E');
        drive_ = drive.get();
        return engine::state().drives->add(std::move(drive));
    }

    // Every named entry of the open drive by its full path.
    std::map<std::string, FoundFileRecord> listAll() {
        std::map<std::string, FoundFileRecord> listed;
        while (FoundFileRecord* record = FileGetNext()) {
            // Only named records are kept, keyed by path plus name, so entries with the same full
            // path collapse into one.
            if (record->Name) listed[fattest::utf8(FileGetPath(record)) + fattest::utf8(record->Name)] = *record;
        }
        return listed;
    }

    // Messages are counted only when dispatched, so pending ones are drained before the count is
    // read.
    int initFailures() {
        window_.dispatchPending();
        return initFailures_;
    }

    test_support::ScopedSettings scopedSettings_{1};
    EngineSettings& settings_ = scopedSettings_.get();
    MemoryDrive* drive_ = nullptr;
    int initFailures_ = 0;
    // The lambda captures this. An I/O-error message carries a report in lParam that the receiver
    // must free, so undispatched messages keep their reports.
    platform::QueueWindow window_{[this](const platform::Message& message) -> LRESULT {
        if (message.message == WM_ENGINE_INIT_FAILED) ++initFailures_;
        if (message.message == WM_ENGINE_IO_ERROR) LocalFree(reinterpret_cast<void*>(message.lParam));
        return 0;
    }};
};

// SetUp released every reader, so each lookup returns its failure value: null for pointers and 0
// bytes for a read.
TEST_F(FileEnumeration, ReturnNothingBeforeAnyDriveIsOpen) {
    FoundFileRecord record{};
    std::uint8_t buffer[512];
    EXPECT_EQ(FileGetNext(), nullptr);
    EXPECT_EQ(FileGetPath(&record), nullptr);
    EXPECT_EQ(FileGetInfo(1, 0), nullptr);
    EXPECT_EQ(FileRead(&record, buffer, 0, 100), 0u);
}

TEST_F(FileEnumeration, ListLookUpAndReadNtfsAndFatVolumes) {
    // The NTFS volume is opened first, and the FAT12 drive is opened later in the same test. The
    // second DriveInitialize makes the FAT reader current in place of the NTFS one.
    settings_.DiskNumber = addDrive(test_images::gunzip("ntfs/ntfs-basic.img.gz"), kFileSystemNtfs);
    ASSERT_GT(DriveInitialize(&settings_), 0);
    EXPECT_EQ(engine::state().settings, &settings_);
    EXPECT_TRUE(listAll().contains("E:\\docs\\sub\\deep.txt"));
    // The record number is passed as its low and high 32-bit halves, here 64 and 0.
    FoundFileRecord* info = FileGetInfo(64, 0);  // hello.txt
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(fattest::utf8(info->Name), "hello.txt");
    std::vector<std::uint8_t> buffer(1536);
    // The buffer holds 1536 bytes, but only the 13 requested are read.
    EXPECT_EQ(FileRead(info, buffer.data(), 0, 13), 13u);

    settings_.DiskNumber = addDrive(fattest::loadImage("fat12"), kFileSystemFat12);
    ASSERT_GT(DriveInitialize(&settings_), 0);
    auto listed = listAll();
    ASSERT_TRUE(listed.contains("E:\\DOCS\\REPORT.DOC"));
    ASSERT_TRUE(listed.contains("E:\\deleted long name.txt"));
    FoundFileRecord& deleted = listed["E:\\deleted long name.txt"];
    // A deleted file's first 1200 bytes are read back and compared with the fixture's expected
    // content. A length of 0 reads nothing.
    ASSERT_EQ(FileRead(&deleted, buffer.data(), 0, 1200), 1200u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 1200), fattest::content(900, 1200));
    EXPECT_EQ(FileRead(&deleted, buffer.data(), 0, 0), 0u);
    EXPECT_EQ(FileGetInfo(1, 0), nullptr);  // FAT records are not looked up by number
    EXPECT_EQ(initFailures(), 0);
}

TEST_F(FileEnumeration, AnUnreadableSecondSectorListsAsTheIntactVolume) {
    // Sector 1 is FAT1's first sector on the floppy, FSInfo on FAT32 and boot code on NTFS.
    for (const char* image : {"fat/fat12.img.gz", "fat/fat32.img.gz", "ntfs/ntfs-basic.img.gz"}) {
        SCOPED_TRACE(image);
        // Each call adds a new faulty drive holding the same image and returns the size of every
        // listed path. Only the set of listed paths and their sizes is compared.
        const auto sizesListed = [&](bool badSecondSector) {
            auto plan = std::make_shared<platform::FaultPlan>();
            // Bytes 512 up to 1024 form the second 512-byte sector.
            if (badSecondSector) plan->failReads(512, 1024, EIO, -1);
            settings_.DiskNumber =
                engine::state().drives->add(test_support::faultyImageDrive(test_images::gunzip(image), plan));
            EXPECT_GT(DriveInitialize(&settings_), 0);
            std::map<std::string, std::uint64_t> sizes;
            for (const auto& [path, record] : listAll()) sizes[path] = record.Size;
            window_.dispatchPending();  // frees the read-error reports
            return sizes;
        };
        const auto intact = sizesListed(false);
        // Requiring more than 10 entries keeps the comparison from passing on two empty listings.
        ASSERT_GT(intact.size(), 10u);
        EXPECT_EQ(sizesListed(true), intact);
    }
}

// Index 57 and index -1 each fail and post exactly one init failure; the count accumulates across
// both.
TEST_F(FileEnumeration, AnUnknownDriveFailsAndPostsInitFailedOnce) {
    settings_.DiskNumber = 57;
    EXPECT_EQ(DriveInitialize(&settings_), 0);
    EXPECT_EQ(initFailures(), 1);
    EXPECT_EQ(FileGetNext(), nullptr);
    settings_.DiskNumber = -1;
    EXPECT_EQ(DriveInitialize(&settings_), 0);
    EXPECT_EQ(initFailures(), 2);
}

TEST_F(FileEnumeration, ADriveWithoutFileSystemListsNothing) {
    // 4096 zero bytes with no file system. The return value is not checked; only what can be
    // listed afterwards is.
    settings_.DiskNumber = addDrive(std::vector<std::uint8_t>(4096, 0), kFileSystemNone);
    DriveInitialize(&settings_);
    EXPECT_EQ(FileGetNext(), nullptr);
    FoundFileRecord record{};
    EXPECT_EQ(FileGetPath(&record), nullptr);
}

TEST_F(FileEnumeration, AFatVolumeThatCountsNoEntriesStillLists) {
    settings_.DiskNumber = addDrive(fattest::loadImage("fat12"), kFileSystemFat12);
    // The reference edits the image the drive array now owns, after it was added and before it is
    // opened.
    std::vector<std::uint8_t>& image = drive_->image();
    // Root region of the floppy: sectors 19..32; hide every entry.
    for (std::size_t at = 19 * 512; at < 33 * 512; at += 32) {
        // Each root entry is 32 bytes, with its attribute byte at offset 11. Free and end-marker
        // entries (first byte 0) and long-name entries (0x0F) are left alone; the rest get the
        // hidden attribute 0x02.
        if (image[at] != 0 && image[at + 11] != 0x0F) image[at + 11] = 0x02;
    }
    // The raw fallback cannot open a drive in memory, so the count stays 0; the reader
    // stays current all the same.
    EXPECT_EQ(DriveInitializeSimple(settings_.DiskNumber), 0);
    EXPECT_NE(FileGetNext(), nullptr);
}

TEST_F(FileEnumeration, ANewDriveInitializeWaitsForReadsInFlight) {
    settings_.DiskNumber = addDrive(fattest::loadImage("fat16"), kFileSystemFat16);
    ASSERT_GT(DriveInitialize(&settings_), 0);
    FoundFileRecord* first = nullptr;
    while (FoundFileRecord* record = FileGetNext()) {
        if (fattest::utf8(record->Name) == "BIG.BIN") {
            first = record;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    // The reader thread works on its own copy of the record.
    FoundFileRecord big = *first;
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    std::thread reader([&] {
        std::vector<std::uint8_t> buffer(65536);
        while (!stop) {
            // Only full 64 KiB reads are counted.
            if (FileRead(&big, buffer.data(), 0, buffer.size()) == buffer.size()) ++reads;
        }
    });
    const auto waitForReads = [&](int atLeast) {
        // Waits at most about 5 s in 1 ms steps. It returns the count reached even if that is
        // below atLeast.
        for (int i = 0; i < 5000 && reads.load() < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return reads.load();
    };
    const int before = waitForReads(1);
    EXPECT_GT(before, 0);
    // Five re-opens of the same drive happen while the other thread keeps reading.
    for (int i = 0; i < 5; ++i) EXPECT_GT(DriveInitialize(&settings_), 0);
    // Reads go on through the new reader.
    EXPECT_GT(waitForReads(before + 1), before);
    stop = true;
    reader.join();
}

// Drives whose reads of a dead region fail, and whose failures stop the work (Run written
// 0, as by the program's stop) once there have been `stopAfter` of them.
TEST_F(FileEnumeration, AStopEndsAnOpenOrAnNtfsListingWithinAFewFailedReads) {
    const Buffer archive = ntfs_test::photoArchive(8192, 6000, 1).image();
    // Byte offset of the first MFT record. Records are 1024 bytes each, so record n starts at mft
    // + n × 1024.
    const std::uint64_t mft = ntfs_test::VolumeBuilder::kMftCluster * 4096;
    const std::uint64_t record = 1024;
    const Buffer fat32 = fattest::loadImage("fat32");
    // (32 + 1232) × 512 = 647168 bytes into the image.
    const std::uint64_t fat32Data = (32 + 2 * 616) * 512;  // the root folder's first cluster
    std::shared_ptr<platform::FaultPlan> plan;
    const auto open = [&](const Buffer& image, std::uint64_t deadFrom, std::uint64_t deadTo, std::size_t stopAfter) {
        plan = std::make_shared<platform::FaultPlan>();
        plan->failReads(deadFrom, deadTo, EIO, -1);
        // stopAfter is captured by copy because the callback stays in the plan after open returns.
        // The store is atomic because the failing read may run on another thread.
        plan->onFailedRead([&, stopAfter](std::size_t failed) {
            if (failed == stopAfter) std::atomic_ref<std::int32_t>(settings_.Run).store(0);
        });
        settings_.DiskNumber = engine::state().drives->add(test_support::faultyImageDrive(image, plan));
        // A previous stop left Run at 0, so it is set back before each open.
        settings_.Run = 1;
        return DriveInitialize(&settings_);
    };

    const struct {
        const char* name;
        const Buffer& image;
        std::uint64_t deadFrom, deadTo;
    } opens[] = {
        {"NTFS, the records compared with their mirror", archive, mft + record, mft + 1500 * record},
        {"FAT32, the root folder and what follows it", fat32, fat32Data, fat32Data + 20000 * 512},
    };
    for (const auto& c : opens) {
        SCOPED_TRACE(c.name);
        // Stopping after the second failed read makes the open itself fail. The checks are: the
        // stop message as the last error, one init failure, nothing listed, and at most one
        // further failed read before the stop took effect.
        EXPECT_EQ(open(c.image, c.deadFrom, c.deadTo, 2), 0);
        EXPECT_STREQ(GetLastErrorString(), "DLLEXPORT.DriveInitialize: stopped before the drive was open");
        EXPECT_EQ(initFailures(), 1);
        initFailures_ = 0;
        EXPECT_EQ(FileGetNext(), nullptr);
        EXPECT_LE(plan->failedReads(), 3u);
        window_.dispatchPending();
    }

    // The listing stops at the window of records that holds records 3000 to 3009.
    ASSERT_EQ(open(archive, mft + 3000 * record, mft + 3010 * record, 1), 6000);
    std::size_t listed = 0, damaged = 0;
    const auto list = [&] {
        while (FoundFileRecord* found = FileGetNext()) {
            ++listed;
            if (found->Flags & kFileDamaged) ++damaged;
        }
    };
    list();
    EXPECT_LT(listed, 3000u);
    // While Run stays 0, FileGetNext keeps returning null.
    EXPECT_EQ(FileGetNext(), nullptr);
    EXPECT_LE(plan->failedReads(), 2u);
    // Set going again, the listing goes on from where it stopped: only the dead records
    // and the 13 zeroed ones of the volume are damaged.
    settings_.Run = 1;
    // listed keeps counting from the first pass, so 6000 means no record was listed twice or
    // skipped.
    list();
    EXPECT_EQ(listed, 6000u);
    // 13 damaged records from the volume itself plus the 10 dead ones.
    EXPECT_EQ(damaged, 13u + 10u);
    // Frees the read-error reports still queued.
    window_.dispatchPending();
}

}  // namespace
