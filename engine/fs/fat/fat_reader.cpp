/*
 * Implements the FAT volume reader on top of a CDrive. Initialize parses the boot sector into
 * geometry_, loads the FAT into fat_, fills the drive's cluster map, and loads table_ from the
 * folders through one salvaging sector pass. GetFileNext walks table_ with cursor_ and refills the
 * single shared record_ and name_. GetFilePath extends folderPath_ from the previous call.
 * FileRead and GuessedDataStart pass a record to data_ with a read mode chosen from its flags and
 * from whether table_ still holds a live entry for it, so all of them depend on state that
 * Initialize sets.
 */
#include "engine/fs/fat/fat_reader.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engine/fs/fat/fat_copies.h"
#include "engine/fs/fat/fat_sectors.h"
#include "engine/log.h"
#include "engine/sector_size.h"
#include "platform/time.h"

namespace {

// An unconvertible date and time pair gives the zero FILETIME, so callers never have to check for
// a failure.
FILETIME dosTime(std::uint16_t date, std::uint16_t time) {
    FILETIME converted{0, 0};
    if (!DosDateTimeToFileTime(date, time, &converted)) return FILETIME{0, 0};
    return converted;
}

}  // namespace

CFAT::CFAT(CDrive* drive) : drive_(drive) { resetFoundFileOnConstruction(record_); }

CFAT::~CFAT() {
    if (drive_) drive_->Close();
}

// The callback is stored before Initialize so that both the FAT read and the folder reads can ask
// it whether to go on.
int CFAT::open(std::function<bool()> goOn) {
    setGoOn(std::move(goOn));
    return Initialize();
}

int CFAT::Initialize() {
    if (!drive_) return 0;
    // Reopens the drive and refreshes its boot-sector fields; a drive that cannot be
    // opened fails at the boot-sector read below.
    drive_->Initialize();
    _LDRIVE* info = drive_->GetDriveInfo();
    std::array<std::uint8_t, kSectorSize> boot{};
    if (!drive_->ReadBootSector(boot)) {
        Log(kLogError, "CFAT.Initialize: can't read the boot sector");
        return 0;
    }
    // The drive's size in bytes is given to the geometry parser; for example, 2,097,152 sectors ×
    // 512 = 1 GiB.
    const std::uint64_t driveBytes = info->TotalSectors * kSectorSize;
    FatGeometryResult parsed = parseFatGeometry(boot, info->FileSystemCode, driveBytes);
    if (!parsed.geometry) {
        // Only a drive whose code claims FAT logs the parse error; other codes fail quietly.
        if (isFatFileSystem(info->FileSystemCode)) {
            Log(kLogError, "CFAT.Initialize: %s", parsed.error.c_str());
        }
        return 0;
    }
    geometry_ = *parsed.geometry;
    info->BytesPerSector = geometry_->bytesPerSector;
    info->SectorsPerCluster = geometry_->sectorsPerCluster;
    info->BytesPerCluster = geometry_->bytesPerCluster;

    try {
        loadFat();
        // clusterUse_ exists only when the map was filled, and overwriteEstimate returns 0 without
        // it.
        if (fat_.fillClusterMap(drive_->clusterMap())) {
            // Bit i is FAT cluster i, and cluster 2 starts the data area.
            drive_->SetClusterMapOrigin({geometry_->dataOffset / kSectorSize, 2});
            clusterUse_.emplace(drive_->clusterMap());
        } else {
            Log(kLogWarning, "CFAT.Initialize: no cluster map");
        }
        // data_ is built from fat_, so it must come after loadFat.
        data_ = std::make_unique<FatFileData>(*drive_, *geometry_, fat_);
        // A failure while loading folders is logged and swallowed, so whatever table_ already
        // holds is still counted and listed.
        try {
            // One pass for every folder: a dead region met in one is skipped in the others.
            engine::disk::SectorPass folders = driveSectorPass(*drive_);
            if (goOn_) folders.setGoOn(goOn_);
            const FatDirectoryTable::ReadFunction read = [&folders](std::uint64_t offset,
                                                                    std::span<std::uint8_t> out) {
                return readSectorsSalvaging(folders, offset, out);
            };
            table_.load(*geometry_, fat_, read);
        } catch (const std::exception&) {
            Log(kLogError, "CFAT.LoadDirectrorys.except");
        }
        // Resetting the cursor and the cached path makes a repeated Initialize list from the first
        // entry again.
        cursor_ = 0;
        folderPath_ = {};
        // The count is clamped to the int range; for example, 3,000,000,000 entries return
        // 2,147,483,647.
        return static_cast<int>(std::min<std::size_t>(table_.countFiles(), 0x7FFFFFFF));
    } catch (const std::exception&) {
        Log(kLogError, "CFAT.Initialize.except");
        return 0;
    }
}

void CFAT::loadFat() {
    const FatReadFunction read = [this](std::uint64_t offset, std::span<std::uint8_t> out) {
        // A short read counts as a failure, so readFatCopies turns to another copy.
        return readDriveBytes(*drive_, offset, out) == out.size();
    };
    FatCopies copies = readFatCopies(*geometry_, read, goOn_);
    if (copies.copiesDiffer) {
        Log(kLogWarning, "CFAT.Initialize: FAT1 and FAT2 not equal! (FAT1 or FAT2 corruppted)");
    }
    fat_ = FatTable(*geometry_, std::move(copies.bytes));
}

FoundFileRecord* CFAT::GetFileNext() {
    while (cursor_ < table_.size()) {
        // The cursor is advanced before fillRecord, so an entry that throws is never returned
        // twice.
        const std::size_t index = cursor_++;
        const FatDirEntry& entry = table_.entry(index);
        if (!entry.isValid() || entry.isLongName() || entry.isDotEntry()) continue;
        try {
            fillRecord(index);
        } catch (const std::exception&) {
            Log(kLogError, "GetFileNext except");
            // The partly filled record is still returned, marked damaged, instead of being
            // dropped.
            record_.Flags |= kFileDamaged;
        }
        return &record_;
    }
    return nullptr;
}

void CFAT::fillRecord(std::size_t index) {
    const FatDirEntry& entry = table_.entry(index);
    resetFoundFileForFill(record_);
    const std::uint32_t key = entry.key();
    record_.ParentNumber = table_.parentKey(index);
    record_.Flags = kFileHasName;
    if (table_.isDeletedOrInDeleted(index)) record_.Flags |= kFileDeleted;
    if (entry.isDirectory()) record_.Flags |= kFileDirectory;
    record_.RecordNumber = key;
    record_.FirstCluster = key;
    // The cluster number is mapped to a byte offset, with cluster 2 at dataOffset. For example,
    // key 5, 4096-byte clusters and dataOffset 1,048,576 give 3 × 4096 + 1,048,576 = 1,060,864.
    record_.DataPosition = static_cast<std::uint64_t>(
        (static_cast<std::int64_t>(key) - 2) * static_cast<std::int64_t>(geometry_->bytesPerCluster) +
        static_cast<std::int64_t>(geometry_->dataOffset));
    record_.Size = entry.fileSize();
    record_.CreationTime = dosTime(entry.creationDate(), entry.creationTime());
    record_.LastWriteTime = dosTime(entry.writeDate(), entry.writeTime());
    record_.LastAccessTime = dosTime(entry.accessDate(), 0);
    record_.Attributes = entry.attributes();
    if (readMode(record_) == FatReadMode::FreeClusters) {
        record_.OverwriteEstimate = overwriteEstimate(key, record_.Size);
    }
    // record_.Name points into name_, so it stays valid only until the next fillRecord.
    name_ = table_.name(index);
    record_.Name = name_.c_str();
}

std::uint8_t CFAT::overwriteEstimate(std::uint32_t first, std::uint64_t size) const {
    // Clusters 0 and 1 hold no data; the data area ends with the FAT's entries.
    const std::uint32_t end = fat_.entryCount();
    // There is no estimate without a cluster map, or for a first cluster outside the data area.
    if (!clusterUse_ || first < 2 || first >= end) return 0;
    // The size is rounded up to whole clusters; for example, 10,000 bytes in 4096-byte clusters is
    // 3.
    const std::uint64_t clusters = (size + geometry_->bytesPerCluster - 1) / geometry_->bytesPerCluster;
    // The run is clipped at the volume's end; a file starting 2 clusters before the end counts 2
    // clusters, not 3.
    const std::uint64_t inVolume = std::min<std::uint64_t>(clusters, end - first);
    return overwritePercent(clusterUse_->inUse(first, inVolume), inVolume);
}

const char16_t* CFAT::GetFilePath(const FoundFileRecord* record) {
    const char letter = drive_ ? drive_->GetDriveInfo()->Letter : '?';
    std::uint32_t folder = FatDirectoryTable::kRoot;
    // A parent of 0, a parent wider than 32 bits, or a key that table_ does not know all fall back
    // to the root.
    if (record && record->ParentNumber != 0 && record->ParentNumber <= 0xFFFFFFFF) {
        folder = table_.folderByKey(static_cast<std::uint32_t>(record->ParentNumber)).value_or(folder);
    }
    // The entries of one folder follow each other, and each folder's entries follow its
    // parent's: the last path is kept and extended.
    table_.updateFolderPath(folder, folderPath_);
    // The cast through unsigned char keeps a letter byte above 0x7F from sign-extending.
    path_.assign(1, static_cast<char16_t>(static_cast<unsigned char>(letter)));
    path_ += u':';
    path_ += folderPath_.text;
    return path_.c_str();
}

FatReadMode CFAT::readMode(const FoundFileRecord& record) const {
    // A record found by signature has no chain, so it is read as one contiguous run.
    if (record.Flags & kFileFoundBySignature) return FatReadMode::Contiguous;
    if ((record.Flags & kFileDeleted) && record.RecordNumber <= 0xFFFFFFFF &&
        !table_.hasLiveEntry(static_cast<std::uint32_t>(record.RecordNumber), record.ParentNumber)) {
        // A file of a deleted folder whose own entry is live keeps its chain.
        return FatReadMode::FreeClusters;
    }
    return FatReadMode::Chain;
}

std::uint64_t CFAT::FileRead(const FileReadRequest& request) {
    if (!data_ || request.size == 0) return 0;
    const FoundFileRecord* record = request.record;
    if (!record) return 0;
    const std::uint64_t got = data_->read(request, readMode(*record));
    if (got == 0) {
        const std::uint64_t sector = request.record ? request.record->DataPosition / kSectorSize : 0;
        Log(kLogError, "CNTFS.FileRead: Can't read sector at: %I64d", static_cast<long long>(sector));
    }
    return got;
}

std::optional<std::uint64_t> CFAT::GuessedDataStart(const FoundFileRecord& record) const {
    // Only chain reads can place data by a guess.
    if (!data_ || readMode(record) != FatReadMode::Chain) return std::nullopt;
    return data_->guessedStart(record.RecordNumber);
}
