#include "wizard/scans/file_listing.h"

#include <atomic>
#include <utility>

#include "wizard/bridge/engine_api.h"

namespace {

// The FAT reader reports the volume's label entry too; it names the volume, not a file.
constexpr std::uint32_t kVolumeLabelAttribute = 0x08;
// NTFS keeps its own files in its first 16 records and under $Extend (record 11).
constexpr std::uint64_t kNtfsFirstUserRecord = 16;
constexpr std::uint64_t kNtfsExtendRecord = 11;

// What the file system keeps for itself, not for the user: folders, the FAT volume label,
// the NTFS metafiles. A volume listing nothing else (a quick-formatted card) holds no file.
bool IsFileSystemOwn(const FoundFileRecord& record, bool ntfs) {
    if ((record.Flags & kFileDirectory) != 0 || (record.Attributes & kVolumeLabelAttribute) != 0) return true;
    return ntfs && (record.RecordNumber < kNtfsFirstUserRecord || record.ParentNumber == kNtfsExtendRecord);
}

}  // namespace

FileListing::FileListing(std::shared_ptr<const TRecoveryDrive> drive, bool existingToo, std::int32_t& run)
    : drive_(std::move(drive)),
      existingToo_(existingToo),
      ntfs_(drive_->Info().FileSystemCode == kFileSystemNtfs),
      run_(run) {}

void FileListing::Run() {
    std::int64_t records = 0;
    while (std::atomic_ref<std::int32_t>(run_).load() != 0) {
        const FoundFileRecord* record = engine().FileGetNext();
        if (!record) {
            const std::lock_guard lock(mutex_);
            listed_.ended = true;
            return;
        }
        ++records;
        const bool own = IsFileSystemOwn(*record, ntfs_);
        const bool candidate = ((record->Flags & kFileDeleted) != 0 || existingToo_) &&
                               (record->Flags & kFileDirectory) == 0 &&
                               (record->Attributes & kVolumeLabelAttribute) == 0;
        std::unique_ptr<TBaseElement> element =
            candidate ? std::make_unique<TBaseElement>(*record, records, drive_) : nullptr;
        const std::lock_guard lock(mutex_);
        listed_.records = records;
        listed_.fileListed = listed_.fileListed || !own;
        if (element) listed_.candidates.push_back(std::move(element));
    }
}

ListedEntries FileListing::Take() {
    const std::lock_guard lock(mutex_);
    ListedEntries taken;
    taken.records = listed_.records;
    taken.fileListed = listed_.fileListed;
    taken.ended = listed_.ended;
    taken.candidates = std::exchange(listed_.candidates, {});
    return taken;
}
