// A dying card, as printed figures: reads, failed reads and bytes read, and the time taken,
// with 10 attempts per read and, when given, a delay on every failed read.
//  search:   the free-space signature search of a 512 MiB FAT32 card (4 KiB clusters,
//            40 MiB in use) with 1 % of its data sectors unreadable, scattered;
//  recovery: every deleted file (1 to 5 MiB each, 200 MiB in all) of a 512 MiB FAT32 card
//            recovered through the exports, with 20,000 sectors in a row across them
//            unreadable;
//  open:     listing a 32 GiB FAT32 card (sparse file, two 4 MiB FATs) with 1 % of the
//            sectors of each FAT copy unreadable, scattered;
//  lost:     the lost-partition search over a 512 MiB card with 20,000 sectors in a row
//            unreadable, between the volume it finds and the card's end;
//  ntfs:     opening and listing (with paths) a 1 GiB NTFS photo archive of 8,360 MFT
//            records, every fifth photo deleted, whose records 3,000 to 5,499 lie in 5,000
//            dead sectors;
//  slow:     the free-space search of the search card with 0.1 % of its sectors bad and
//            a JPEG header every 64 KiB of free space: the hits against the same card
//            intact (a bad header sector loses its hit);
//  photo:    a 7.4 MB deleted photo with two bad sectors in a row in its middle, on a
//            reader that fails any read started within 50 ms of a failed one, at 10
//            attempts and a 100 ms pause (always in real time);
//  archive:  2,000 deleted pictures (192 to 704 KiB) of a 1 GiB FAT32 card recovered
//            through the exports, with 20 regions of 10,000 sectors that never read;
//  ntfsarchive: the 2,000 deleted pictures (16 KiB, every fifth of 10,000) of a 1 GiB NTFS
//            photo archive recovered through the exports, with 40 regions of 5,000
//            sectors that never read, 37 of them over pictures.
// Usage: dying_card_bench [work-folder]
// [search|recovery|open|lost|ntfs|slow|photo|archive|ntfsarchive|all]
// [milliseconds per failed read] (default /tmp, all, 0), from the repository root (it
// reads tests/data). The time at
// 0.2 s per failed read is also printed as the time without delay plus that much per
// failed read.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/disk/drive.h"
#include "engine/engine_state.h"
#include "engine/exports.h"
#include "engine/fs/fat/fat_reader.h"
#include "engine/fs/ntfs/ntfs_reader.h"
#include "engine/lost_partitions/lost_partition_search.h"
#include "engine/recovery/recovery_writer.h"
#include "engine/search/information_storage.h"
#include "engine/search/searcher.h"
#include "platform/fault_injection.h"
#include "platform/text.h"
#include "tests/engine/fs/fat/fat_crafted_images.h"
#include "tests/engine/fs/ntfs/ntfs_test_volume.h"
#include "tests/engine/support/test_images.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::uint64_t kKiB = 1 << 10;

// Which sectors fail, and what the reads cost; shared by every handle of one drive.
struct Faults {
    std::vector<bool> bad;  // by 512-byte sector
    std::chrono::milliseconds delay{0};
    // A read started this soon after a failed one fails too.
    std::chrono::milliseconds rest{0};
    std::atomic<Clock::rep> lastFailure{0};
    std::atomic<std::uint64_t> reads{0}, failed{0}, bytes{0};

    bool resting() const {
        return rest.count() != 0 && Clock::now().time_since_epoch().count() - lastFailure.load() <
                                        std::chrono::duration_cast<Clock::duration>(rest).count();
    }
    platform::IoResult fail() {
        ++failed;
        std::this_thread::sleep_for(delay);
        lastFailure = Clock::now().time_since_epoch().count();
        return {0, EIO};
    }
};

class FailingDevice final : public platform::RawDevice {
public:
    FailingDevice(std::unique_ptr<platform::RawDevice> inner, std::shared_ptr<Faults> faults)
        : inner_(std::move(inner)), faults_(std::move(faults)) {}

    platform::IoResult readAt(std::uint64_t offset, void* buffer, std::size_t bytes) override {
        ++faults_->reads;
        faults_->bytes += bytes;
        if (faults_->resting()) return faults_->fail();
        for (std::uint64_t s = offset / 512; s < (offset + bytes + 511) / 512 && s < faults_->bad.size(); ++s) {
            if (faults_->bad[s]) return faults_->fail();
        }
        return inner_->readAt(offset, buffer, bytes);
    }
    std::optional<std::uint64_t> byteSize() const override { return inner_->byteSize(); }
    std::uint32_t logicalSectorSize() const override { return 512; }
    platform::DeviceGeometry geometry() const override { return inner_->geometry(); }
    std::optional<platform::PartitionExtent> partition() const override { return std::nullopt; }
    std::optional<dev_t> deviceNumber() const override { return std::nullopt; }
    std::unique_ptr<platform::RawDevice> duplicate() const override {
        auto copy = inner_->duplicate();
        return copy ? std::make_unique<FailingDevice>(std::move(copy), faults_) : nullptr;
    }

private:
    std::unique_ptr<platform::RawDevice> inner_;
    std::shared_ptr<Faults> faults_;
};

platform::DeviceOpener failingOpener(platform::DeviceOpener inner, std::shared_ptr<Faults> faults) {
    return [inner = std::move(inner), faults](const std::string& path, platform::OpenMode mode) {
        platform::OpenResult opened = inner(path, mode);
        if (opened.device) opened.device = std::make_unique<FailingDevice>(std::move(opened.device), faults);
        return opened;
    };
}

std::unique_ptr<CDrive> failingDrive(std::vector<std::uint8_t> image, const std::shared_ptr<Faults>& faults) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(image));
    auto drive = std::make_unique<CDrive>();
    drive->SetSource({kDriveImage, "memory", 0, bytes->size()});
    drive->GetDriveInfo()->Letter = 'D';
    drive->SetDeviceOpener(failingOpener(platform::memoryOpener(bytes), faults));
    return drive;
}

void report(const char* name, const Faults& faults, std::uint64_t cardBytes, double seconds) {
    std::printf("%-9s %9llu reads %8llu failed %9.1f MiB read (%.1fx the card) %8.2f s; "
                "at 0.2 s per failed read %.0f s\n",
                name, static_cast<unsigned long long>(faults.reads.load()),
                static_cast<unsigned long long>(faults.failed.load()),
                static_cast<double>(faults.bytes.load()) / kMiB,
                static_cast<double>(faults.bytes.load()) / static_cast<double>(cardBytes), seconds,
                seconds + (faults.delay.count() == 0 ? 0.2 * static_cast<double>(faults.failed.load()) : 0));
}

// A 512 MiB FAT32 card of 4 KiB clusters whose data sectors hold their own numbers; files
// of the sizes given, one after another from the root's cluster on.
fattest::Fat32Builder card(const std::vector<std::uint32_t>& sizes, bool deleted, std::vector<std::uint32_t>& firsts) {
    fattest::Fat32Builder volume(131000, 8);
    char name[12];
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        std::snprintf(name, sizeof name, "F%06u BIN", static_cast<unsigned>(k % 1000000));
        firsts.push_back(volume.addFile(fattest::Fat32Builder::kRootCluster, name, sizes[k]));
        if (deleted) volume.markDeleted(firsts.back());
    }
    if (deleted) volume.freeClustersFrom(3);
    volume.numberSectorsFrom(3);
    return volume;
}

// Free space gets a JPEG header every 64 KiB when `headers` is set.
void searchCard(const char* name, int badPerMille, bool headers, std::chrono::milliseconds delay) {
    std::vector<std::uint32_t> firsts;
    fattest::Fat32Builder volume = card(std::vector<std::uint32_t>(40, kMiB), false, firsts);
    const std::uint64_t cardBytes = volume.image().size();
    const std::uint64_t dataSector = volume.dataOffset() / 512;
    if (headers) {
        static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0};
        for (std::uint64_t at = volume.clusterOffset(firsts.back()) + 41 * kMiB; at + 512 <= cardBytes; at += 64 * kKiB) {
            std::copy(std::begin(kJpeg), std::end(kJpeg), volume.image().begin() + static_cast<long>(at));
        }
    }
    const std::vector<std::uint8_t> intact = headers ? volume.image() : std::vector<std::uint8_t>{};
    auto faults = std::make_shared<Faults>();
    auto drive = failingDrive(std::move(volume.image()), faults);
    CFAT reader(drive.get());
    if (reader.Initialize() <= 0) std::abort();
    faults->bad.assign(cardBytes / 512, false);
    std::mt19937_64 random(35);
    for (std::uint64_t s = dataSector; s < faults->bad.size(); ++s) faults->bad[s] = random() % 1000 < static_cast<unsigned>(badPerMille);
    faults->delay = delay;
    faults->reads = faults->failed = faults->bytes = 0;

    EngineSettings settings{};
    settings.ReadRetries = 10;
    settings.FreeSpaceOnly = 1;
    static std::vector<std::uint64_t>* hits = nullptr;
    std::vector<std::uint64_t> found;
    hits = &found;
    settings.FoundCallback = [](std::uint32_t, FoundFileRecord* record) { hits->push_back(record->DataPosition); };
    EngineSettings* previous = std::exchange(engine::state().settings, &settings);
    CInformationStorage types(u"\\Software\\Unused");
    types.AddBuiltinFileTypes();
    const auto start = Clock::now();
    CSearcher(*drive, settings, types).Search();
    report(name, *faults, cardBytes, std::chrono::duration<double>(Clock::now() - start).count());
    if (headers) {
        // The same search over the card intact, and the hits it lost on bad sectors.
        std::vector<std::uint64_t> healthy;
        hits = &healthy;
        auto intactFaults = std::make_shared<Faults>();
        auto intactDrive = failingDrive(intact, intactFaults);
        CFAT intactReader(intactDrive.get());
        if (intactReader.Initialize() <= 0) std::abort();
        settings.FreeSpaceOnly = 1;
        CSearcher(*intactDrive, settings, types).Search();
        std::size_t onBad = 0, missed = 0;
        std::sort(found.begin(), found.end());
        for (const std::uint64_t hit : healthy) {
            if (faults->bad[hit / 512]) {
                ++onBad;
            } else if (!std::binary_search(found.begin(), found.end(), hit)) {
                ++missed;
            }
        }
        std::printf("          %zu hits of the intact card's %zu (%zu on bad sectors, %zu others missed)\n",
                    found.size(), healthy.size(), onBad, missed);
    }
    hits = nullptr;
    engine::state().settings = previous;
}

void benchSearch(std::chrono::milliseconds delay) { searchCard("search", 10, false, delay); }

// Recovers every deleted file of the card `image` through the exports, with the sectors
// that `setUp` marks bad, and prints the figures and how many sectors of the files came
// out other than they are on the card (every data sector holds its number).
void recoverCard(const char* name, const std::filesystem::path& work, std::vector<std::uint8_t> image,
                 std::int32_t pause, const std::function<void(Faults&)>& setUp) {
    const std::uint64_t cardBytes = image.size();
    auto faults = std::make_shared<Faults>();
    auto drive = failingDrive(std::move(image), faults);

    Library_Initialize(u"\\Software\\Bench");
    // The engine keeps the settings it is given.
    static EngineSettings settings{};
    settings.ReadRetries = 10;
    settings.RetryPause = static_cast<std::uint32_t>(pause);
    settings.DiskNumber = engine::state().drives->add(std::move(drive));
    if (DriveInitialize(&settings) <= 0) std::abort();
    std::vector<FoundFileRecord> files;
    while (FoundFileRecord* next = FileGetNext()) {
        if (next->Flags & kFileDeleted) files.push_back(*next);
    }
    faults->bad.assign(cardBytes / 512, false);
    setUp(*faults);
    faults->reads = faults->failed = faults->bytes = 0;

    const std::filesystem::path out = work / "dying_card_bench.out";
    std::uint64_t zeros = 0, lost = 0, touched = 0, written = 0;
    const auto start = Clock::now();
    for (const FoundFileRecord& file : files) {
        RecoveryRequest request{};
        request.Options = kRecoveryDefaultOptions;
        platform::copyToField(request.TargetPath, kRecoveryTargetCapacity, platform::toUtf16(out.string()));
        request.Record = &file;
        DoFileRecovery(&request);
        // A file of which nothing could be read counts the sectors it lost instead.
        if (request.Outcome != kRecoveryNothingReadable) zeros += request.UnreadableSectors;
        written += request.Outcome == kRecoveryWhole || request.Outcome == kRecoveryDataEnded ||
                   request.Outcome == kRecoveryTailUnreadable;
        std::ifstream copy(out, std::ios::binary);
        std::vector<char> sector(512);
        bool hit = false;
        for (std::uint64_t at = 0; at < file.Size; at += 512) {
            const std::uint64_t number = (file.DataPosition + at) / 512;
            const bool bad = faults->bad[number];
            hit = hit || bad;
            // A last sector shorter than the number holds only the number's first bytes.
            const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(8, file.Size - at));
            std::uint64_t got = 0;
            copy.read(sector.data(), 512);
            if (static_cast<std::size_t>(copy.gcount()) >= bytes) std::memcpy(&got, sector.data(), bytes);
            lost += !bad && got != (bytes == 8 ? number : number & ((std::uint64_t{1} << (8 * bytes)) - 1));
        }
        touched += hit;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    report(name, *faults, cardBytes, seconds);
    std::printf("          %zu files (%llu over bad sectors), %llu written, %llu sectors written as zeros, "
                "%llu readable sectors lost\n",
                files.size(), static_cast<unsigned long long>(touched), static_cast<unsigned long long>(written),
                static_cast<unsigned long long>(zeros), static_cast<unsigned long long>(lost));
    std::filesystem::remove(out);
    engine::releaseFileReaders();
}

void benchRecovery(const std::filesystem::path& work, std::chrono::milliseconds delay) {
    std::mt19937_64 random(35);
    std::vector<std::uint32_t> sizes;
    for (std::uint64_t total = 0; total < 200 * kMiB; total += sizes.back()) {
        sizes.push_back(static_cast<std::uint32_t>(kMiB + random() % (4 * kMiB)));
    }
    std::vector<std::uint32_t> firsts;
    fattest::Fat32Builder volume = card(sizes, true, firsts);
    const std::uint64_t deadFrom = volume.clusterOffset(firsts[sizes.size() / 2]) / 512 + 1000;
    recoverCard("recovery", work, std::move(volume.image()), 0, [&](Faults& faults) {
        std::fill_n(faults.bad.begin() + static_cast<long>(deadFrom), 20000, true);
        faults.delay = delay;
    });
}

void benchPhoto(const std::filesystem::path& work) {
    std::vector<std::uint32_t> firsts;
    fattest::Fat32Builder volume = card({7444992}, true, firsts);
    const std::uint64_t middle = volume.clusterOffset(firsts[0]) / 512 + 7000;
    recoverCard("photo", work, std::move(volume.image()), 100, [&](Faults& faults) {
        faults.bad[middle] = faults.bad[middle + 1] = true;
        faults.rest = std::chrono::milliseconds(50);
    });
}

void benchArchive(const std::filesystem::path& work, std::chrono::milliseconds delay) {
    // 64 KiB clusters keep the 2,000 entries in the root's one cluster.
    fattest::Fat32Builder volume(16380, 128);
    std::mt19937_64 random(35);
    char name[12];
    for (unsigned k = 0; k < 2000; ++k) {
        std::snprintf(name, sizeof name, "P%06u JPG", k);
        const auto size = static_cast<std::uint32_t>(192 * kKiB + random() % (512 * kKiB));
        volume.markDeleted(volume.addFile(fattest::Fat32Builder::kRootCluster, name, size));
    }
    volume.freeClustersFrom(3);
    volume.numberSectorsFrom(3);
    const std::uint64_t data = volume.clusterOffset(3) / 512, sectors = volume.image().size() / 512;
    recoverCard("archive", work, std::move(volume.image()), 0, [&](Faults& faults) {
        for (std::uint64_t k = 0; k < 20; ++k) {
            const std::uint64_t from = data + (sectors - data) / 20 * k + 5000;
            std::fill_n(faults.bad.begin() + static_cast<long>(from), 10000, true);
        }
        faults.delay = delay;
    });
}

// 10,000 pictures of 4 clusters, one after another; the pictures' sectors and the free
// space after them hold their numbers. The regions lie one every 8,600 sectors from the
// first picture's 100th sector on, over 1,177 of the deleted pictures.
void benchNtfsArchive(const std::filesystem::path& work, std::chrono::milliseconds delay) {
    constexpr std::uint32_t kPhotos = 10000, kClustersPerPhoto = 4;
    ntfs_test::VolumeBuilder volume = ntfs_test::photoArchive(262144, kPhotos + 16, kClustersPerPhoto);
    std::vector<std::uint8_t>& image = volume.image();
    const std::uint64_t first = volume.firstDataCluster() * 8;
    for (std::uint64_t sector = first; sector < image.size() / 512; ++sector) {
        engine::storeLittleEndian<std::uint64_t>(image.data() + sector * 512, sector);
    }
    recoverCard("ntfsarchive", work, std::move(image), 0, [&](Faults& faults) {
        for (std::uint64_t k = 0; k < 40; ++k) {
            std::fill_n(faults.bad.begin() + static_cast<long>(first + 100 + 8600 * k), 5000, true);
        }
        faults.delay = delay;
    });
}

void benchOpen(const std::filesystem::path& work, std::chrono::milliseconds delay) {
    const std::vector<std::uint8_t> fixture = test_images::gunzip("fat/fat32.img.gz");
    const std::string path = (work / "dying_card_bench.img").string();
    constexpr std::uint32_t kFatSectors = 8192;
    if (fixture.empty() || !fattest::writeWideFatImage(fixture, path, 32ull << 30, kFatSectors, 0)) std::abort();
    auto faults = std::make_shared<Faults>();
    const std::uint64_t fat = engine::loadLittleEndian<std::uint16_t>(fixture.data() + 14);
    faults->bad.assign(fat + 2 * kFatSectors, false);
    std::mt19937_64 random(35);
    for (std::uint64_t s = fat; s < faults->bad.size(); ++s) faults->bad[s] = random() % 100 == 0;
    faults->delay = delay;

    EngineSettings settings{};
    settings.ReadRetries = 10;
    EngineSettings* previous = std::exchange(engine::state().settings, &settings);
    CDrive drive;
    drive.SetSource({kDriveImage, path, 0, 0});
    drive.SetDeviceOpener(failingOpener(&platform::openRawDevice, faults));
    const auto start = Clock::now();
    CFAT reader(&drive);
    reader.Initialize();
    int entries = 0;
    while (FoundFileRecord* record = reader.GetFileNext()) {
        reader.GetFilePath(record);
        ++entries;
    }
    report("open", *faults, 32ull << 30, std::chrono::duration<double>(Clock::now() - start).count());
    std::printf("          %d entries listed\n", entries);
    engine::state().settings = previous;
    std::filesystem::remove(path);
}

void benchLost(std::chrono::milliseconds delay) {
    std::vector<std::uint32_t> firsts;
    fattest::Fat32Builder volume = card({kMiB}, false, firsts);
    const std::uint64_t cardBytes = volume.image().size();
    auto faults = std::make_shared<Faults>();
    faults->bad.assign(cardBytes / 512, false);
    std::fill_n(faults->bad.begin() + static_cast<long>(cardBytes / 512 / 2), 20000, true);
    faults->delay = delay;

    EngineSettings settings{};
    settings.ReadRetries = 10;
    EngineSettings* previous = std::exchange(engine::state().settings, &settings);
    CStorageArray drives(4);
    LostSearchRequest request{};
    request.DiskIndex = drives.add(failingDrive(std::move(volume.image()), faults));
    request.EndSector = ~std::uint64_t{0};
    const auto start = Clock::now();
    engine::lost::LostSearch(drives, request);
    report("lost", *faults, cardBytes, std::chrono::duration<double>(Clock::now() - start).count());
    std::printf("          %d volumes found\n", drives.count() - 1);
    engine::state().settings = previous;
}

void benchNtfs(std::chrono::milliseconds delay) {
    constexpr std::uint64_t kDeadFrom = 3000, kDeadTo = 5500;  // records
    ntfs_test::VolumeBuilder volume = ntfs_test::photoArchive(262144, 8360, 30);
    const std::uint64_t mft = ntfs_test::VolumeBuilder::kMftCluster * 8;
    const std::uint64_t cardBytes = volume.image().size();
    auto faults = std::make_shared<Faults>();
    faults->bad.assign(cardBytes / 512, false);
    std::fill(faults->bad.begin() + static_cast<long>(mft + 2 * kDeadFrom),
              faults->bad.begin() + static_cast<long>(mft + 2 * kDeadTo), true);
    faults->delay = delay;
    auto drive = failingDrive(std::move(volume.image()), faults);
    drive->GetDriveInfo()->FileSystemCode = kFileSystemNtfs;

    EngineSettings settings{};
    settings.ReadRetries = 10;
    EngineSettings* previous = std::exchange(engine::state().settings, &settings);
    const auto start = Clock::now();
    CNTFS reader(drive.get());
    if (reader.Initialize() <= 0) std::abort();
    std::uint64_t deleted = 0, damaged = 0;
    while (FoundFileRecord* record = reader.FileGetNext()) {
        if (record->Flags & kFileDamaged) ++damaged;
        else if ((record->Flags & kFileDeleted) && reader.FileGetPath(record)) ++deleted;
    }
    report("ntfs", *faults, cardBytes, std::chrono::duration<double>(Clock::now() - start).count());
    std::printf("          %llu deleted files listed, %llu records damaged\n",
                static_cast<unsigned long long>(deleted), static_cast<unsigned long long>(damaged));
    engine::state().settings = previous;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = argc > 1 ? argv[1] : "/tmp";
    const std::string which = argc > 2 ? argv[2] : "all";
    const std::chrono::milliseconds delay(argc > 3 ? std::atoi(argv[3]) : 0);
    if (which == "all" || which == "search") benchSearch(delay);
    if (which == "all" || which == "recovery") benchRecovery(work, delay);
    if (which == "all" || which == "open") benchOpen(work, delay);
    if (which == "all" || which == "lost") benchLost(delay);
    if (which == "all" || which == "ntfs") benchNtfs(delay);
    if (which == "all" || which == "slow") searchCard("slow", 1, true, delay);
    if (which == "all" || which == "photo") benchPhoto(work);
    if (which == "all" || which == "archive") benchArchive(work, delay);
    if (which == "all" || which == "ntfsarchive") benchNtfsArchive(work, delay);
    return 0;
}
