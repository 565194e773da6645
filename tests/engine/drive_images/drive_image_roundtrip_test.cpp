// Drive images written by the imaging thread and loaded back: the file's bytes, the
// messages, failures and cancelling, refusing a target on the source, and hostile files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/disk/disk_test_support.h"
#include "engine/drive_images/drive_image.h"
#include "engine/drive_images/drive_image_format.h"
#include "engine/engine_state.h"
#include "engine/exports.h"
#include "engine/messages.h"
#include "platform/fault_injection.h"
#include "platform/handles.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
using disktest::ScopedSettings;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts the three imaging messages and keeps the lParam of the last failure and the last done.
// doneCode starts at -1 so that a done carrying code 0 can be told apart from no done at all.
// onProgress runs on every progress message.
struct Messages {
    int progress = 0;
    int failed = 0;
    int done = 0;
    LPARAM failedCode = 0;
    LPARAM doneCode = -1;
    std::function<void()> onProgress;

    void take(const platform::Message& message) {
        if (message.message == WM_ENGINE_IMAGE_PROGRESS) {
            ++progress;
            if (onProgress) onProgress();
        }
        if (message.message == WM_ENGINE_IMAGE_FAILED) ++failed, failedCode = message.lParam;
        if (message.message == WM_ENGINE_IMAGE_DONE) ++done, doneCode = message.lParam;
    }
};

class DriveImages : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps concurrent test runs from sharing files.
        work_ = fs::temp_directory_path() / ("image-" + std::to_string(::getpid()));
        fs::create_directories(work_);
        source_ = work_ / "source.img";
        // Each source sector carries its own index, which disktest::sectorNumberAt reads back, so
        // any sector in the image shows where it was copied from.
        writeFile(source_, *disktest::numberedSectors(kSourceSectors));
    }
    void TearDown() override { fs::remove_all(work_); }

    // Offsets and lengths are given in sectors and stored in bytes, so (1000, 500) covers bytes
    // 512000 to 768000. The volume is always lettered 'C' and labelled "SOURCE". Returns the index
    // the array assigned.
    int addVolume(const fs::path& path, std::uint64_t offsetSectors, std::uint64_t sectors, std::int32_t parent) {
        auto drive = std::make_shared<CDrive>();
        drive->SetSource({kDriveVolume, path.string(), offsetSectors * 512, sectors * 512});
        drive->GetDriveInfo()->Letter = 'C';
        drive->GetDriveInfo()->ParentId = parent;
        std::memcpy(drive->GetDriveInfo()->Label, "SOURCE", 7);
        return drives_.add(std::move(drive));
    }
    // Images drive `index` into `target` on the imaging thread and waits for it.
    void image(int index, const fs::path& target, HWND window) {
        request_.DiskIndex = index;
        request_.Window = window;
        platform::copyToField(request_.Path, engine::image::kPathCapacity, platform::toUtf16(target.string()));
        // waitForThread blocks until the imaging thread has ended, so the request's counters are
        // final when this returns.
        disktest::waitForThread(engine::image::StartCreateImage(drives_, &request_));
    }
    // Messages posted to the queue window are handled only by dispatchPending, after the thread
    // has ended, so the counts are read all at once and on this thread.
    void imageQueued(int index, const fs::path& target) {
        platform::QueueWindow window([this](const platform::Message& m) {
            messages_.take(m);
            return LRESULT{0};
        });
        image(index, target, window.handle());
        window.dispatchPending();
    }
    static std::uint64_t sectorOf(CDrive& drive, std::uint64_t lba) {
        std::uint8_t sector[512];
        // Yields all ones whenever the read returns anything but 512 bytes, for example past a
        // drive's end.
        return drive.ReadSectors(lba, 1, sector) == 512 ? disktest::sectorNumberAt(sector) : ~std::uint64_t{0};
    }

    static constexpr std::uint64_t kSourceSectors = 10000;
    ScopedSettings settings_{1};
    CStorageArray drives_{4};
    fs::path work_;
    fs::path source_;
    ImageRequest request_{};
    Messages messages_;
};

// A volume with no partitions: the data starts right after the 4096-byte header, and imaging 10000
// sectors posts three progress messages. The loaded image gets Id 1 because the volume holds index
// 0.
TEST_F(DriveImages, VolumeImageHoldsHeaderAndEverySectorAndLoadsBack) {
    const int volume = addVolume(source_, 0, kSourceSectors, -1);
    const fs::path target = work_ / "volume.image";
    imageQueued(volume, target);
    EXPECT_EQ(messages_.progress, 3);
    EXPECT_EQ(messages_.done, 1);
    EXPECT_EQ(messages_.doneCode, 0);
    EXPECT_EQ(+request_.TotalSectors, kSourceSectors);

    const std::vector<std::uint8_t> bytes = fileBytes(target);
    ASSERT_EQ(bytes.size(), 4096 + kSourceSectors * 512);
    // Reads the little-endian partition count from bytes 14 and 15.
    EXPECT_EQ(bytes[14] | bytes[15] << 8, 0);
    _LDRIVE stored;
    std::memcpy(&stored, bytes.data() + 32, sizeof stored);
    EXPECT_STREQ(stored.Description, "Image from C (SOURCE) drive.");
    EXPECT_EQ(+stored.TotalSectors, kSourceSectors);
    EXPECT_EQ(disktest::sectorNumberAt(bytes.data() + 4096 + 9999 * 512), 9999u);

    std::shared_ptr<CDrive> loaded = engine::image::LoadImage(drives_, target.string());
    ASSERT_NE(loaded, nullptr);
    const _LDRIVE& info = *loaded->GetDriveInfo();
    EXPECT_EQ(+info.Kind, kDriveImage);
    EXPECT_EQ(+info.Id, 1);
    EXPECT_EQ(+info.ParentId, -1);
    EXPECT_EQ(+info.BaseOffset, 4096u);
    EXPECT_EQ(drives_.count(), 2);
    for (std::uint64_t lba : {0u, 4095u, 4096u, 9999u}) EXPECT_EQ(sectorOf(*loaded, lba), lba);
    // Sector 10000 lies one past the image's data, so the read fails.
    EXPECT_EQ(sectorOf(*loaded, kSourceSectors), ~std::uint64_t{0});
}

// The disk's two volumes name it as their parent, so the image holds 2 partition records and its
// data starts at 4096 + 2 * 915 = 5926. Loading appends the disk at index 3 and its partitions at
// 4 and 5, each with parent 3.
TEST_F(DriveImages, DiskImageCarriesItsPartitionsWhichReadFromTheirOwnOffsets) {
    auto disk = std::make_shared<CDrive>();
    disk->SetSource({kDrivePhysical, source_.string(), 0, kSourceSectors * 512});
    disk->GetDriveInfo()->Letter = '0';
    const int diskIndex = drives_.add(disk);
    addVolume(source_, 1000, 500, diskIndex);
    addVolume(source_, 2000, 800, diskIndex);
    const fs::path target = work_ / "disk.image";
    imageQueued(diskIndex, target);
    EXPECT_EQ(messages_.doneCode, 0);

    const std::vector<std::uint8_t> bytes = fileBytes(target);
    ASSERT_EQ(bytes.size(), 5926 + kSourceSectors * 512);
    EXPECT_EQ(bytes[14] | bytes[15] << 8, 2);
    EXPECT_EQ(disktest::sectorNumberAt(bytes.data() + 5926), 0u);

    std::shared_ptr<CDrive> loaded = engine::image::LoadImage(drives_, target.string());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(drives_.count(), 6);
    EXPECT_EQ(+loaded->GetDriveInfo()->BaseOffset, 5926u);
    EXPECT_EQ(+loaded->GetDriveInfo()->Id, 3);
    for (int index : {4, 5}) {
        const _LDRIVE* part = drives_.DiskGetInformation(index);
        EXPECT_EQ(+part->Kind, kDriveImage);
        EXPECT_EQ(+part->Id, index);
        EXPECT_EQ(+part->ParentId, 3);
    }
    EXPECT_EQ(+drives_.DiskGetInformation(4)->TotalSectors, 500u);
    // Partition 4 reads from its own offset: its sector 0 is the source's sector 1000 and its
    // sector 499 is 1499. Sector 500 lies past its 500 sectors.
    EXPECT_EQ(sectorOf(*drives_.share(4), 0), 1000u);
    EXPECT_EQ(sectorOf(*drives_.share(4), 499), 1499u);
    EXPECT_EQ(sectorOf(*drives_.share(4), 500), ~std::uint64_t{0});
    EXPECT_EQ(sectorOf(*drives_.share(5), 0), 2000u);
    // The loaded disk spans all the data, so its sector 2000 is the source's sector 2000.
    EXPECT_EQ(sectorOf(*loaded, 2000), 2000u);
}

// The errno from creating the target is passed as the failure code, and no progress or done
// message follows.
TEST_F(DriveImages, TargetThatCannotBeCreatedFailsWithoutDone) {
    const int volume = addVolume(source_, 0, 100, -1);
    imageQueued(volume, work_ / "missing-folder" / "x.image");
    EXPECT_EQ(messages_.failed, 1);
    EXPECT_EQ(messages_.failedCode, ENOENT);
    EXPECT_EQ(messages_.done, 0);
    EXPECT_EQ(messages_.progress, 0);
}

// The source itself, a hard link to it and a symlink reached through "." are each refused with
// EINVAL, so the target is matched by the file it names rather than by its path text. Only the
// fourth, unrelated target is imaged.
TEST_F(DriveImages, TargetOnTheSourceIsRefusedAndTheSourceUntouched) {
    const std::vector<std::uint8_t> before = fileBytes(source_);
    const int volume = addVolume(source_, 0, kSourceSectors, -1);
    imageQueued(volume, source_);
    fs::create_hard_link(source_, work_ / "alias.img");
    imageQueued(volume, work_ / "alias.img");
    fs::create_symlink(source_, work_ / "link.img");
    imageQueued(volume, work_ / "." / "link.img");
    imageQueued(volume, work_ / "new.img");  // another file is fine
    EXPECT_EQ(messages_.failed, 3);
    EXPECT_EQ(messages_.failedCode, EINVAL);
    EXPECT_EQ(messages_.done, 1);
    EXPECT_EQ(fileBytes(source_), before);
}

// The handler clears Run on the first progress message, and the copy stops after the first 4096
// sectors. It still reports done with code 0 and leaves a file of header plus 4096 sectors.
TEST_F(DriveImages, CancelStopsBeforeTheNextPieceAndStillSaysDone) {
    const int volume = addVolume(source_, 0, kSourceSectors, -1);
    // atomic_ref because the imaging thread reads Run while this handler writes it.
    messages_.onProgress = [this] { std::atomic_ref<std::int32_t>(request_.Run).store(0); };
    // Received on the imaging thread itself, so the handler cancels between pieces.
    disktest::ImmediateWindow window([this](const platform::Message& m) { messages_.take(m); });
    image(volume, work_ / "cancelled.image", window.handle());
    EXPECT_EQ(messages_.progress, 1);
    EXPECT_EQ(messages_.done, 1);
    EXPECT_EQ(messages_.doneCode, 0);
    EXPECT_EQ(+request_.CurrentSector, 4096u);
    EXPECT_EQ(fs::file_size(work_ / "cancelled.image"), 4096u + 4096 * 512);
}

// One bad sector at 5000, and a run of 2000 bad sectors from 3000, with 10 retries allowed. Bad
// sectors must come out as zeros at their own offsets and be counted. The failed reads must stay
// within 13 and 40, far below ten retries for every sector.
TEST_F(DriveImages, UnreadableSectorsAreWrittenAsZerosInPlaceAndCountedAtTheCostOfAFewReads) {
    const struct {
        std::uint64_t first, sectors;
        std::size_t maxFailedReads;
    } cases[] = {{5000, 1, 13}, {3000, 2000, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sectors);
        settings_.get().ReadRetries = 10;
        auto bytes = disktest::numberedSectors(kSourceSectors);
        auto plan = std::make_shared<platform::FaultPlan>();
        plan->failReads(c.first * 512, (c.first + c.sectors) * 512, EIO, -1);
        auto drive = std::make_shared<CDrive>();
        drive->SetSource({kDriveVolume, "memory-volume", 0, bytes->size()});
        drive->SetDeviceOpener(platform::faultyOpener(plan, platform::memoryOpener(bytes)));
        // The fixture's messages are shared by both cases, so the counts are reset before each
        // run.
        messages_ = {};
        imageQueued(drives_.add(drive), work_ / "failing.image");
        EXPECT_EQ(messages_.progress, 3);
        EXPECT_EQ(messages_.doneCode, 0);
        EXPECT_EQ(+request_.UnreadableSectors, c.sectors);
        EXPECT_LE(plan->failedReads(), c.maxFailedReads);

        const std::vector<std::uint8_t> image = fileBytes(work_ / "failing.image");
        ASSERT_EQ(image.size(), 4096 + kSourceSectors * 512);
        const auto sectorAt = [&](std::uint64_t lba) {
            return disktest::sectorNumberAt(image.data() + 4096 + lba * 512);
        };
        // The sectors just before and after the bad range, and the last sector, must keep their
        // own numbers.
        EXPECT_EQ(sectorAt(c.first - 1), c.first - 1);
        EXPECT_EQ(sectorAt(c.first), 0u);
        EXPECT_EQ(sectorAt(c.first + c.sectors - 1), 0u);
        EXPECT_EQ(sectorAt(c.first + c.sectors), c.first + c.sectors);
        EXPECT_EQ(sectorAt(kSourceSectors - 1), kSourceSectors - 1);
    }
}

// Sectors 1000 to 9000 all fail. stop is given Run and the fault plan, and is installed as the
// notify window. After it stops the copy, at most 3 more failed reads may follow; the fallback of
// 99 fails the check if it never stopped. The copy must still end with done and code 0.
TEST_F(DriveImages, CancelInsideADeadRegionEndsTheCopyWithinAFewFailedReads) {
    settings_.get().ReadRetries = 10;
    auto bytes = disktest::numberedSectors(kSourceSectors);
    auto plan = std::make_shared<platform::FaultPlan>();
    plan->failReads(1000 * 512, 9000 * 512, EIO, -1);
    auto drive = std::make_shared<CDrive>();
    drive->SetSource({kDriveVolume, "memory-volume", 0, bytes->size()});
    drive->SetDeviceOpener(platform::faultyOpener(plan, platform::memoryOpener(bytes)));
    disktest::StopAtFirstError stop(request_.Run, *plan);
    settings_.get().NotifyWindow = stop.handle();
    disktest::ImmediateWindow window([this](const platform::Message& m) { messages_.take(m); });
    image(drives_.add(drive), work_ / "cancelled.image", window.handle());
    EXPECT_EQ(messages_.done, 1);
    EXPECT_EQ(messages_.doneCode, 0);
    EXPECT_LE(stop.failedAfterStop(*plan).value_or(99), 3u);
    EXPECT_EQ(+request_.CurrentSector, 0u);
}

// A missing file and a 4095-byte file, one byte short of the header, both load as null and add no
// drive.
TEST_F(DriveImages, HostileFilesLoadOnlyWhatTheyHold) {
    EXPECT_EQ(engine::image::LoadImage(drives_, (work_ / "absent").string()), nullptr);
    writeFile(work_ / "short", std::vector<std::uint8_t>(4095, 0));
    EXPECT_EQ(engine::image::LoadImage(drives_, (work_ / "short").string()), nullptr);
    EXPECT_EQ(drives_.count(), 0);

    // Claims 60000 partitions and a huge drive; holds one record and no sector data.
    _LDRIVE record;
    std::memset(&record, 'A', sizeof record);
    record.TotalSectors = ~std::uint64_t{0};
    record.SectorsPerCluster = 0;
    record.BytesPerSector = 512;
    // The same record serves as the header's drive record and as the one partition record appended
    // after it, so the file ends without any sector data.
    const engine::image::Header header = engine::image::buildHeader(record, 60000);
    std::vector<std::uint8_t> file(header.begin(), header.end());
    file.insert(file.end(), reinterpret_cast<const std::uint8_t*>(&record),
                reinterpret_cast<const std::uint8_t*>(&record) + sizeof record);
    writeFile(work_ / "hostile", file);

    std::shared_ptr<CDrive> loaded = engine::image::LoadImage(drives_, (work_ / "hostile").string());
    ASSERT_NE(loaded, nullptr);
    // Only the one partition record present is loaded, not 60000, so the array holds the disk and
    // one partition.
    ASSERT_EQ(drives_.count(), 2);
    EXPECT_EQ(+loaded->GetDriveInfo()->TotalSectors, 0u);  // the record is made safe as it loads
    EXPECT_EQ(sectorOf(*loaded, 0), ~std::uint64_t{0});
    const _LDRIVE* part = drives_.DiskGetInformation(1);
    EXPECT_EQ(+part->TotalSectors, 0u);
    EXPECT_EQ(+part->ParentId, 0);
    EXPECT_EQ(+part->Id, 1);
}

// The same flow through the exported functions, acting on the engine's own array that
// Library_Initialize sets up.
TEST_F(DriveImages, ExportsCreateAndLoadThroughTheEngineArray) {
    ASSERT_EQ(Library_Initialize(u"\\Software\\Test"), 1);
    CStorageArray& engineDrives = *engine::state().drives;
    auto volume = std::make_shared<CDrive>();
    volume->SetSource({kDriveVolume, source_.string(), 0, 64 * 512});
    request_.DiskIndex = engineDrives.add(volume);
    const fs::path target = work_ / "export.image";
    platform::copyToField(request_.Path, engine::image::kPathCapacity, platform::toUtf16(target.string()));
    // 64 sectors make a file of 4096 + 64 * 512 = 36864 bytes.
    disktest::waitForThread(DriveImageCreate(&request_));
    EXPECT_EQ(fs::file_size(target), 4096u + 64 * 512);

    CDrive* loaded = DriveImageLoad(platform::toUtf16(target.string()).c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(DriveGetCount(), 2);
    // DriveGetInformation returns the loaded drive's own record, not a copy.
    EXPECT_EQ(DriveGetInformation(1), loaded->GetDriveInfo());
    EXPECT_EQ(sectorOf(*loaded, 63), 63u);
}

}  // namespace
