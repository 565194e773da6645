// Data reads of found files: records, records found by signature and raw signature hits.

#include <algorithm>

#include "engine/log.h"
#include "engine/fs/ntfs/ntfs_reader.h"
#include "engine/fs/ntfs/ntfs_record.h"
#include "engine/sector_size.h"

namespace {

// Recovery, thumbnails and the viewer may each be reading a file.
constexpr std::size_t kReadCacheEntries = 4;

}  // namespace

std::uint64_t CNTFS::readSignatureHit(const FileReadRequest& request) const {
    const FoundFileRecord& record = *request.record;
    std::uint64_t size = static_cast<std::uint32_t>(request.size);
    std::uint64_t position;
    // The read starts at the sector holding position; any remainder within that sector is dropped
    // by the division.
    if (__builtin_add_overflow(record.DataPosition, request.offset, &position)) return 0;
    std::uint64_t sectors = (size + kSectorSize - 1) / kSectorSize;
    std::uint64_t read = drive_->ReadSectors(position / kSectorSize, sectors, request.buffer);
    if (read == 0) {
        Log(kLogError, "CNTFS.FileRead: Can't read record at");
        return 0;
    }
    // For a size of 1000, two sectors (1024 bytes) are read and at most 1000 is returned; for a
    // multiple of 512, the byte count read is returned as it stands.
    return size % kSectorSize ? std::min(size, read) : read;
}

std::shared_ptr<const CNTFile> CNTFS::parsedForRead(const FoundFileRecord& record) const {
    const bool bySignature =
        (record.Flags & kFileNtfsRecordBySignature) && record.DataPosition != 0;
    // A record found by signature is keyed by its position on disk and any other record by its
    // number; bySignature is matched too, so the two kinds never meet.
    const std::uint64_t key = bySignature ? record.DataPosition : record.RecordNumber;
    {
        std::lock_guard lock(readCacheLock_);
        for (const ReadCacheEntry& entry : readCache_) {
            if (entry.bySignature == bySignature && entry.key == key) return entry.file;
        }
    }
    // The lock is not held while the record is read and parsed.
    auto file = std::make_shared<CNTFile>(*this);
    if (bySignature) {
        // Reads recordSize_ / 512 sectors starting at the sector of DataPosition.
        std::uint64_t bytes = drive_->ReadSectors(record.DataPosition / kSectorSize,
                                                  recordSize_ / kSectorSize, file->RecordBuffer());
        if (bytes < recordSize_) {
            Log(kLogError, "CNTFS.FileRead: Can't read record at");
            return nullptr;
        }
    } else if (!GetFileRec(record.RecordNumber, file->RecordBuffer())) {
        Log(kLogError, "CNTFS.FileRead: Can't read record");
        return nullptr;
    }
    // A record that fails to parse is not cached, so the next read tries again.
    if (!file->ParseRecord()) return nullptr;
    // Extension records name their base by its place in the MFT, which a record found
    // by signature states itself.
    const std::uint64_t number = bySignature
                                     ? ntfs::ownNumber(file->Record()).value_or(record.RecordNumber)
                                     : record.RecordNumber;
    file->MergeAttributeList(number);
    std::lock_guard lock(readCacheLock_);
    // Most recent first: with four entries, a fifth insertion drops the oldest.
    readCache_.insert(readCache_.begin(), ReadCacheEntry{bySignature, key, file});
    if (readCache_.size() > kReadCacheEntries) readCache_.pop_back();
    return file;
}

std::uint64_t CNTFS::FileRead(const FileReadRequest& request) const {
    try {
        if (request.size == 0 || !request.record || !request.buffer) return 0;
        const FoundFileRecord& record = *request.record;
        // Signature hits bypass both the cache and record parsing.
        if (record.Flags & kFileFoundBySignature) return readSignatureHit(request);
        // A file is read piece by piece: its record is read and merged once.
        std::shared_ptr<const CNTFile> file = parsedForRead(record);
        return file ? file->GetData(request.offset, request.size, request.buffer) : 0;
    } catch (...) {
        Log(kLogError, "CNTFS.FileRead except");
        return 0;
    }
}
