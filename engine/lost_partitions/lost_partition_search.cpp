/*
 * Walks a sector range of one disk in the drive array and feeds each readable sector to a
 * LostPartitionScanner. Every region the scanner reports is appended as a new lost-partition drive
 * that reads the parent disk at the region's offset. LostSearch runs on the caller's thread;
 * StartLostSearch hands it to a new thread through a heap SearchThread, which the thread entry
 * then owns. Range sectors come through PieceReader and table sectors through the scanner's
 * callback, both from one SectorPass whose go-on check reads Run. Progress goes out through
 * CurrentSector and through step messages gated by StepPending.
 */
#include "engine/lost_partitions/lost_partition_search.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/disk/drive_pass.h"
#include "engine/log.h"
#include "engine/lost_partitions/lost_partition_scan.h"
#include "engine/messages.h"
#include "platform/device_info.h"
#include "platform/handles.h"
#include "platform/messages.h"

namespace engine::lost {
namespace {

// Serves the sectors of the range from pieces read through the search's sector pass:
// a piece that does not read whole is read sector by sector, a bad sector costing only
// itself and a dead region a handful of reads.
class PieceReader {
public:
    // The buffer is sized once for a full piece and reused by every load.
    PieceReader(engine::disk::SectorPass& pass, std::uint64_t lastSector)
        : pass_(pass), lastSector_(lastSector), buffer_(kPieceSectors * kSectorSize) {}

    // The sector's bytes, or nothing when it cannot be read.
    const std::uint8_t* sector(std::uint64_t lba) {
        // Reloads when nothing is loaded yet or lba lies outside the current piece; the search
        // asks in rising order, so one read serves kPieceSectors sectors.
        if (states_.empty() || lba < first_ || lba - first_ >= states_.size()) load(lba);
        if (states_[lba - first_] != engine::disk::SectorState::Read) return nullptr;
        // The pointer stays valid only until the next load overwrites the buffer.
        return buffer_.data() + (lba - first_) * kSectorSize;
    }

private:
    // The piece starts at lba and is clipped to lastSector_: with lastSector_ 1000 and lba 900 it
    // spans min(256, 101) = 101 sectors. The caller keeps lba at or below lastSector_.
    void load(std::uint64_t lba) {
        first_ = lba;
        const std::uint64_t count = std::min(kPieceSectors, lastSector_ - lba + 1);
        states_ = pass_.readRun(first_, {buffer_.data(), count * kSectorSize});
    }

    engine::disk::SectorPass& pass_;
    std::uint64_t lastSector_;
    std::vector<std::uint8_t> buffer_;
    // One state per sector of the loaded piece, indexed from first_.
    std::vector<engine::disk::SectorState> states_;
    std::uint64_t first_ = 0;
};

// Posts a step unless the last one is still waiting for the receiver.
void postStep(LostSearchRequest& request) {
    // exchange returns the old flag: 1 means the last post is still unhandled, so nothing is
    // queued. A failed post clears the flag so a later sector can try again.
    std::atomic_ref<std::int32_t> pending(request.StepPending);
    if (pending.exchange(1) != 0) return;
    if (!PostMessageW(request.Window, WM_ENGINE_LOST_SEARCH_STEP, 0, 0)) pending.store(0);
}

bool running(LostSearchRequest& request) { return std::atomic_ref<std::int32_t>(request.Run).load() != 0; }

// Offset and size are sector figures times kSectorSize: a region at sector 2048 starts 2048 * 512
// = 1048576 bytes into the disk. snprintf cuts the description to fit its buffer.
void appendRegion(CStorageArray& drives, CDrive& disk, const LostRegion& region) {
    const _LDRIVE& parent = *disk.GetDriveInfo();
    auto drive = std::make_shared<CDrive>();
    DriveSource source;
    source.kind = kDriveLostPartition;
    source.path = disk.openPath();
    source.baseOffset = region.firstSector * kSectorSize;
    source.sizeBytes = region.sectorCount * kSectorSize;
    drive->SetSource(source);
    drive->SetParentPath(disk.openPath());
    _LDRIVE& info = *drive->GetDriveInfo();
    info.ParentId = parent.Id;
    info.SourceDevice = parent.SourceDevice;
    info.SourceInode = parent.SourceInode;
    info.FileSystemCode = region.fileSystemCode;
    info.DriveType = platform::kDriveTypeFixed;
    info.Ready = 1;
    std::snprintf(info.Description, sizeof info.Description, "Partition at sector %llu of drive %d",
                  static_cast<unsigned long long>(region.firstSector), parent.Id);
    const int index = drives.add(std::move(drive));
    Log(kLogStatus, "CStorageArray.LostSearch: found %s at sector %I64u, %I64u sectors, index %d",
        region.fromTable ? "partition" : "volume", region.firstSector, region.sectorCount, index);
}

// Regions that earlier searches already added for this disk.
void markListedRegions(const CStorageArray& drives, const _LDRIVE& disk, LostPartitionScanner& scanner) {
    // Earlier finds are drives of the lost-partition kind whose ParentId is this disk's Id. Each
    // one's first sector, taken from BaseOffset, goes to markKnown before the walk starts.
    for (int i = 0; i < drives.count(); ++i) {
        const std::shared_ptr<CDrive> drive = drives.share(i);
        if (!drive) continue;
        const _LDRIVE& info = *drive->GetDriveInfo();
        if (info.Kind == kDriveLostPartition && info.ParentId == disk.Id)
            scanner.markKnown(info.BaseOffset / kSectorSize);
    }
}

struct SearchThread {
    CStorageArray* drives;
    LostSearchRequest* request;
};

// Takes ownership of the SearchThread that StartLostSearch allocated. On an exception Run is still
// cleared, so a caller watching it sees the end, and the exit code is the drive count, as on a
// normal return.
DWORD searchThreadMain(void* parameter) {
    std::unique_ptr<SearchThread> work(static_cast<SearchThread*>(parameter));
    try {
        return static_cast<DWORD>(LostSearch(*work->drives, *work->request));
    } catch (...) {
        Log(kLogError, "CStorageArray.LostSearch.except");
        std::atomic_ref<std::int32_t>(work->request->Run).store(0);
        return static_cast<DWORD>(work->drives->count());
    }
}

}  // namespace

int LostSearch(CStorageArray& drives, LostSearchRequest& request) {
    const std::shared_ptr<CDrive> disk = drives.share(request.DiskIndex);
    if (!disk) return drives.count();
    if (!disk->isOpen()) disk->OpenDrive();
    const std::uint64_t totalSectors = disk->GetDriveInfo()->TotalSectors;

    std::atomic_ref<std::uint64_t> current(request.CurrentSector);
    current.store(request.StartSector);
    // A 1 left over from an earlier search would block every post, so the flag is cleared before
    // the walk.
    std::atomic_ref<std::int32_t>(request.StepPending).store(0);
    std::atomic_ref<std::int32_t>(request.Run).store(1);
    // Run was set to 1 just above, so an empty disk also returns with it cleared.
    if (totalSectors == 0) {
        std::atomic_ref<std::int32_t>(request.Run).store(0);
        return drives.count();
    }
    std::uint64_t last = request.EndSector;
    // 0 or all ones mean the disk's last sector, and a larger end is clamped: with 1000 sectors,
    // an EndSector of 5000 becomes 999. A StartSector past that skips the walk, but finish still
    // runs.
    if (last == 0 || last == ~std::uint64_t{0}) last = totalSectors - 1;
    last = std::min(last, totalSectors - 1);

    // One pass for the range and the tables it leads to: a dead region is found once, and
    // a stop ends the pass between two reads.
    engine::disk::SectorPass pass = engine::disk::drivePass(*disk);
    pass.setGoOn([&request] { return running(request); });
    LostPartitionScanner scanner(
        [&pass](std::uint64_t lba, std::span<std::uint8_t, kSectorSize> target) {
            // Table reads go one sector at a time through the same pass; only a Read state counts
            // as success.
            return pass.readRun(lba, target).front() == engine::disk::SectorState::Read;
        },
        totalSectors, kMaxFoundDrives);
    markListedRegions(drives, *disk->GetDriveInfo(), scanner);
    PieceReader pieces(pass, last);

    for (std::uint64_t lba = request.StartSector; lba <= last && running(request); ++lba) {
        current.store(lba);
        // The step is posted before the read, so progress shows even while a slow region is being
        // read.
        postStep(request);
        const std::uint8_t* bytes = pieces.sector(lba);
        // An unreadable sector is skipped, but CurrentSector has already moved to it.
        if (!bytes) continue;
        for (const LostRegion& region : scanner.examine(lba, SectorView(bytes, kSectorSize)))
            appendRegion(drives, *disk, region);
    }
    // Regions the scanner still holds come out here, whether the walk ended at last or on a stop.
    for (const LostRegion& region : scanner.finish()) appendRegion(drives, *disk, region);
    if (scanner.full()) Log(kLogWarning, "CStorageArray.LostSearch: stopped adding after %u drives",
                               static_cast<unsigned>(kMaxFoundDrives));
    if (scanner.tableBudgetSpent())
        Log(kLogWarning, "CStorageArray.LostSearch: stopped walking tables after %I64u sector reads",
            kTableReadBudget);
    std::atomic_ref<std::int32_t>(request.Run).store(0);
    return drives.count();
}

HANDLE StartLostSearch(CStorageArray& drives, LostSearchRequest* request) {
    if (!request) return nullptr;
    auto work = std::make_unique<SearchThread>(SearchThread{&drives, request});
    HANDLE thread = CreateThread(nullptr, 0, &searchThreadMain, work.get(), 0, nullptr);
    // Ownership passes to the thread only when it starts; otherwise work frees the block on
    // return.
    if (thread) work.release();
    return thread;
}

}  // namespace engine::lost
