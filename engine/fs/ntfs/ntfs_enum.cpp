// The enumeration of MFT records and single-record lookups.

#include "engine/log.h"
#include "engine/fs/ntfs/ntfs_reader.h"
#include "engine/fs/ntfs/ntfs_record.h"
#include "engine/scope_exit.h"

using namespace ntfs;

void CNTFS::fillFromRecord(std::uint64_t number, const std::uint8_t* raw, CNTFile& file,
                           FoundFileRecord& record, std::u16string& nameStorage) {
    Bytes header(raw, recordSize_);
    if (!isFileRecord(header)) {
        record.Flags |= kFileDamaged;  // never used, or overwritten
        return;
    }
    record.RecordNumber = number;
    if (!isInUse(header)) record.Flags |= kFileDeleted;
    if (isDirectory(header)) record.Flags |= kFileDirectory;
    if (!file.SetFileRecord(raw)) {
        record.Flags |= kFileDamaged;
        return;
    }
    // A listing shows the data's size and first cluster; the runs of later extents are
    // merged when the file is read.
    if (file.HasAttribute(kAttrAttributeList)) {
        file.MergeDataStart(number, [this](std::uint64_t extent, std::uint64_t base, std::uint8_t* buffer) {
            return readListedExtension(extent, base, buffer);
        });
    }
    if (!file.GetInfo(&record, nameStorage)) record.Flags |= kFileDamaged;
    if (record.Flags & kFileDeleted) record.OverwriteEstimate = overwriteEstimate(file);
}

std::uint8_t CNTFS::overwriteEstimate(const CNTFile& file) const {
    if (!clusterUse_) return 0;
    // The runs lie inside the volume, as decoding bounds them; sparse ones hold no clusters.
    std::uint64_t total = 0;
    std::uint64_t inUse = 0;
    for (const DataRun& run : file.Runs()) {
        if (run.sparse) continue;
        total += run.clusterCount;
        inUse += clusterUse_->inUse(run.clusterBegin, run.clusterCount);
    }
    return overwritePercent(inUse, total);
}

FoundFileRecord* CNTFS::FileGetNext() {
    if (!sharedFile_ || currentFileCount_ >= totalMftRecords_) {
        Log(kLogWarning, "FileGetNext: Requested file record > TotalMFTRecords");
        return nullptr;
    }
    stoppable_ = true;
    const ScopeExit watch([this] { stoppable_ = false; });
    try {
        // Extension records hold attributes of their base record, not files; records
        // without a file name (reserved, never used, a stream without its file) hold
        // none either.
        while (currentFileCount_ < totalMftRecords_ && !stopped()) {
            resetFoundFileForFill(record_);
            const std::uint64_t number = currentFileCount_;
            const std::uint8_t* raw = window_->moveTo(number);
            if (stopped()) {
                // The window's records after the stop were not tried: read them again.
                window_->forget();
                break;
            }
            ++currentFileCount_;
            if (!raw) {
                Log(kLogError, "FileGetNext: Can't read file record %d", static_cast<int>(number));
                record_.Flags |= kFileDamaged;
                return &record_;
            }
            checkRecordNumber(number, raw);
            Bytes header(raw, recordSize_);
            if (isFileRecord(header) && baseRecordOf(header) != 0) continue;
            fillFromRecord(number, raw, *sharedFile_, record_, recordName_);
            if (record_.Flags & kFileDamaged) return &record_;
            if (!sharedFile_->HasAttribute(kAttrFileName)) continue;
            if (stopped()) {
                // An extension record the stop left unread: the record is listed whole later.
                currentFileCount_ = number;
                break;
            }
            if (!sharedFile_->Runs().empty()) {
                const DataRun& first = sharedFile_->Runs().front();
                record_.FirstCluster = first.sparse ? 0 : first.clusterBegin;
                record_.DataPosition = record_.FirstCluster * geometry_.bytesPerCluster;
            }
            return &record_;
        }
        if (stopped()) Log(kLogStatus, "FileGetNext: stopped at record %I64d", currentFileCount_);
        return nullptr;
    } catch (...) {
        Log(kLogError, "except in FileGetNext");
        return &record_;
    }
}

FoundFileRecord* CNTFS::FileGetInfo(std::uint64_t number, FoundFileRecord& info) {
    resetFoundFileForFill(info);
    try {
        if (number > totalMftRecords_) Log(kLogStatus, "CurrentFileCount > TotalMFTRecords");
        std::vector<std::uint8_t> raw(recordSize_);
        if (!readRecordSalvaging(number, raw.data())) {
            Log(kLogError, "Can't read file record %d", static_cast<int>(number));
            info.Flags |= kFileDamaged;
            return &info;
        }
        CNTFile file(*this);
        fillFromRecord(number, raw.data(), file, info, infoName_);
    } catch (...) {
        Log(kLogError, "FileGetInfo: except");
        info.Flags |= kFileDamaged;
    }
    return &info;
}
