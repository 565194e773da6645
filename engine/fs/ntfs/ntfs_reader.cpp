// Opening an NTFS volume: the geometry bounded by the drive, $MFT checked against its
// runs and its mirror, and the cluster map.

#include "engine/fs/ntfs/ntfs_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/log.h"
#include "engine/fs/ntfs/ntfs_record.h"
#include "engine/scope_exit.h"
#include "engine/sector_size.h"

using namespace ntfs;

namespace {

// Bytes of $Bitmap read at once.
constexpr std::uint64_t kBitmapPiece = 1024 * 1024;

// Sectors from `first` into `out` through `pass`; true when every one was read.
bool readWhole(engine::disk::SectorPass& pass, std::uint64_t first, std::span<std::uint8_t> out) {
    const std::vector<engine::disk::SectorState> states = pass.readRun(first, out);
    return std::all_of(states.begin(), states.end(),
                       [](engine::disk::SectorState state) { return state == engine::disk::SectorState::Read; });
}

}  // namespace

CNTFS::CNTFS(CDrive* drive) : drive_(drive) { resetFoundFileOnConstruction(record_); }

CNTFS::~CNTFS() {
    if (drive_) drive_->Close();
}

int CNTFS::open(std::function<bool()> goOn) {
    setGoOn(std::move(goOn));
    return Initialize();
}

int CNTFS::Initialize() {
    try {
        if (!drive_) return 0;
        stoppable_ = true;
        const ScopeExit watch([this] { stoppable_ = false; });
        std::array<std::uint8_t, kSectorSize> boot{};
        if (!drive_->ReadBootSector(boot)) {
            Log(kLogError, "CNTFS.Initialize: Can't read boot sector");
            return 0;
        }
        std::string error;
        if (!parseBootSector(boot, geometry_, error)) {
            Log(kLogError, "CNTFS.Initialize: %s", error.c_str());
            return 0;
        }
        if (!clampToDrive()) return 0;
        recordSize_ = geometry_.recordSize;
        // Reads go in 512-byte sectors whatever the volume's own sector size, and the
        // cluster map and the search count the clusters found here.
        _LDRIVE* info = drive_->GetDriveInfo();
        info->BytesPerCluster = geometry_.bytesPerCluster;
        info->SectorsPerCluster = geometry_.sectorsPerCluster();
        info->BytesPerSector = kSectorSize;
        info->TotalClusters = geometry_.totalClusters;
        pass_ = std::make_unique<engine::disk::SectorPass>(
            [drive = drive_](std::uint64_t first, std::span<std::uint8_t> out, engine::disk::Attempts) {
                return drive->ReadSectors(first, out.size() / kSectorSize, out.data());
            },
            geometry_.totalClusters * geometry_.sectorsPerCluster());
        pass_->setGoOn([this] { return !stoppable_ || !stopped(); });
        const bool loaded = Load_MFT();
        if (loaded && LoadClustersBitmap()) clusterUse_.emplace(drive_->clusterMap());
        if (stopped()) {
            // Nothing half loaded stays for the enumeration, the paths or the reads.
            Log(kLogError, "CNTFS.Initialize: stopped");
            mftFile_.reset();
            clusterUse_.reset();
            totalMftRecords_ = 0;
            window_.reset();
            return 0;
        }
        if (!loaded) {
            Log(kLogError, "Load MFT failed.");
            return 0;
        }
        sharedFile_ = std::make_unique<CNTFile>(*this);
        pathFile_ = std::make_unique<CNTFile>(*this);
        folders_ = std::make_unique<FolderPaths>(
            driveRoot(), [this](std::uint64_t number) { return readFolder(number); });
        return static_cast<int>(static_cast<std::uint32_t>(totalMftRecords_));
    } catch (...) {
        Log(kLogError, "CNTFS.Initialize except");
        return 0;
    }
}

bool CNTFS::clampToDrive() {
    // Every count below is bounded by the clusters the drive can hold, whatever the boot
    // sector claims: a truncated image still lists what it holds.
    const std::uint64_t driveSectors = drive_->GetDriveInfo()->TotalSectors;
    if (driveSectors == 0) return true;
    const std::uint64_t driveClusters = driveSectors / geometry_.sectorsPerCluster();
    if (geometry_.totalClusters > driveClusters) {
        Log(kLogError, "CNTFS.Initialize: the volume's %I64d sectors exceed the drive's %I64d",
            geometry_.totalClusters * geometry_.sectorsPerCluster(), driveSectors);
        geometry_.totalClusters = driveClusters;
    }
    if (geometry_.mftCluster >= geometry_.totalClusters) {
        Log(kLogError, "CNTFS.Initialize: MFT cluster %I64d past the drive's end",
            geometry_.mftCluster);
        return false;
    }
    return true;
}

bool CNTFS::Load_MFT() {
    Log(kLogStatus, "CNTFS.Load_MFT: Load MFT start.");
    // Record 0's own sectors only: a bad sector in the records after it must not hide
    // the volume.
    std::array<std::uint8_t, kMaxRecordSize> first{};
    const std::uint64_t sector = geometry_.mftCluster * geometry_.sectorsPerCluster();
    auto readFirst = [&](std::uint32_t bytes) {
        return readWhole(*pass_, sector, {first.data(), bytes});
    };
    if (!readFirst(recordSize_) || !isFileRecord(first)) return false;
    // Record 0 knows its own size; the boot sector's value stands when it is not sane.
    auto allocated = fieldOr<std::uint32_t>(Bytes(first), kHeaderAllocatedSize);
    if (isPowerOfTwo(allocated) && allocated >= kMinRecordSize && allocated <= kMaxRecordSize &&
        allocated != recordSize_) {
        if (allocated > recordSize_ && !readFirst(allocated)) return false;
        recordSize_ = allocated;
    }
    mftFile_ = std::make_unique<CNTFile>(*this);
    if (!mftFile_->SetFileRecord(first.data())) {
        mftFile_.reset();
        return false;
    }
    if (mftFile_->HasAttribute(kAttrAttributeList)) {
        mftFile_->MergeAttributeList(0, [this](std::uint64_t extent, std::uint64_t base, std::uint8_t* buffer) {
            return readListedExtension(extent, base, buffer);
        });
    }
    if (!mftFile_->HasData() || mftFile_->Runs().empty()) {
        mftFile_.reset();
        return false;
    }
    // Only records that the runs cover can be read, and no more than the drive holds
    // (runs may repeat clusters).
    const std::uint64_t driveBytes = geometry_.totalClusters * geometry_.bytesPerCluster;
    totalMftRecords_ =
        std::min({mftFile_->DataSize(), mftFile_->CoveredBytes(), driveBytes}) / recordSize_;
    window_.emplace(
        [this](std::uint64_t offset, std::span<std::uint8_t> out) { return readMftSalvaging(offset, out); },
        recordSize_, geometry_.bytesPerCluster, totalMftRecords_);
    CheckMFT();
    if (CompareMFTMirr() != 1) {
        Log(kLogWarning, "CNTFS.Load_MFT: MFT and MFTMirr not equal! (MFT or MFTMirr corruppted)");
    }
    Log(kLogStatus, "CNTFS.Load_MFT: Load MFT complete.");
    return true;
}

void CNTFS::CheckMFT() const {
    std::uint64_t found = 0;
    for (const DataRun& run : mftFile_->Runs()) found += run.clusterCount;
    // The runs cover the allocation, which may run ahead of the data by whole clusters.
    std::uint64_t expected = mftFile_->AllocatedSize() / geometry_.bytesPerCluster;
    if (found != expected) {
        Log(kLogError, "CNTFS.CheckMFT: Not all found MFT clusters! Must be: %I64d, Found : %I64d,",
            expected, found);
    }
}

int CNTFS::CompareMFTMirr() {
    // $MFTMirr holds copies of the first four records ($MFT, $MFTMirr, $LogFile, $Volume)
    // in the clusters the boot sector names. The records come from the enumeration's
    // first window, which is read once for both.
    constexpr std::uint64_t kMirrored = 4;
    const std::uint64_t records = std::min(kMirrored, totalMftRecords_);
    if (records == 0 || !window_ || geometry_.mftMirrorCluster >= geometry_.totalClusters) return 0;
    std::vector<std::uint8_t> mirror(records * recordSize_);
    const std::uint64_t sector = geometry_.mftMirrorCluster * geometry_.sectorsPerCluster();
    if (!readWhole(*pass_, sector, mirror)) return 0;
    for (std::uint64_t number = 0; number < records; ++number) {
        const std::uint8_t* own = window_->moveTo(number);
        if (!own || std::memcmp(own, mirror.data() + number * recordSize_, recordSize_) != 0) {
            return 0;
        }
    }
    return 1;
}

bool CNTFS::LoadClustersBitmap() {
    Log(kLogStatus, "Load Clusters Bitmap begin");
    CNTFile bitmap(*this);
    if (!readRecordSalvaging(kBitmapRecord, bitmap.RecordBuffer()) || !bitmap.ParseRecord()) return false;
    // One bit per cluster of the drive, and only the bits stored on disk: the search
    // takes clusters past the map as free, as a zeroed map would have them. A longer
    // $Bitmap only holds padding, or lies.
    const std::uint64_t bits = std::min({bitmap.InitializedSize(), bitmap.CoveredBytes(),
                                         (geometry_.totalClusters + 7) / 8}) * 8;
    CBitArray& map = drive_->clusterMap();
    if (bits == 0 || !map.Init(bits, false)) return false;
    if (bitmap.Runs().empty()) {
        bitmap.GetData(0, map.sizeInBytes(), map.GetData());
    } else {
        // Through the pass, a piece at a time; what cannot be read stays clear.
        const StreamPlace place{bitmap.Runs(), bitmap.InitializedSize(), geometry_.sectorsPerCluster()};
        std::vector<std::uint8_t> piece;
        for (std::uint64_t at = 0; at < map.sizeInBytes() && !stopped(); at += kBitmapPiece) {
            const std::uint64_t bytes = std::min<std::uint64_t>(kBitmapPiece, map.sizeInBytes() - at);
            piece.assign((bytes + kSectorSize - 1) / kSectorSize * kSectorSize, 0);
            readStreamSalvaging(*pass_, place, at, piece);
            std::memcpy(map.GetData() + at, piece.data(), bytes);
        }
    }
    Log(kLogStatus, "Load Clusters Bitmap complete");
    return true;
}
