// Reading $MFT: single records in their own sectors or through the reader's sector
// pass, and the records that the enumeration's window holds where they lie.

#include <algorithm>
#include <cstring>

#include "engine/log.h"
#include "engine/fs/ntfs/ntfs_reader.h"
#include "engine/fs/ntfs/ntfs_record.h"
#include "engine/fs/ntfs/ntfs_stream.h"
#include "engine/sector_size.h"

using namespace ntfs;

// from and to are byte offsets inside the cluster, and the bytes land at the same offsets in
// buffer.
bool CNTFS::ReadClusters(std::uint64_t lcn, std::uint32_t from, std::uint32_t to,
                         std::uint8_t* buffer) const {
    if (lcn >= geometry_.totalClusters || from >= to || to > geometry_.bytesPerCluster) return false;
    const std::uint64_t first = from / kSectorSize;
    // Whole sectors covering [from, to): from 700 and to 1500 give first 1 and count 3 - 1 = 2,
    // read into buffer + 512.
    const std::uint64_t count = (to + kSectorSize - 1) / kSectorSize - first;
    return drive_->ReadSectors(lcn * geometry_.sectorsPerCluster() + first, count, buffer + first * kSectorSize) ==
           count * kSectorSize;
}

// The initialized size marks where a piece's stored bytes end; readMft zero-fills the rest of each
// piece.
ntfs::StreamPlace CNTFS::mftPlace() const {
    return {mftFile_->Runs(), mftFile_->InitializedSize(), geometry_.sectorsPerCluster()};
}

bool CNTFS::readMft(std::uint64_t offset, std::uint64_t length, std::uint8_t* out) const {
    // Written as DataSize - offset < length so that offset + length cannot overflow.
    if (!mftFile_ || offset > mftFile_->DataSize() || mftFile_->DataSize() - offset < length) {
        return false;
    }
    return forEachStreamPiece(mftPlace(), offset, length, [&](const StreamPiece& piece) {
        std::uint8_t* to = out + piece.at;
        // Only the stored bytes are read, rounded up to whole sectors; a piece with nothing stored
        // reads no sector.
        const std::uint64_t sectors = (piece.stored + kSectorSize - 1) / kSectorSize;
        if (sectors > 0 && drive_->ReadSectors(piece.sector, sectors, to) < piece.stored) return false;
        std::memset(to + piece.stored, 0, piece.length - piece.stored);
        return true;
    });
}

std::vector<bool> CNTFS::readMftSalvaging(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!mftFile_ || !pass_ || offset > mftFile_->DataSize() || mftFile_->DataSize() - offset < out.size()) {
        // Every sector is flagged unread when $MFT or the pass is not loaded or the range leaves
        // the data.
        return std::vector<bool>(out.size() / kSectorSize, false);
    }
    return readStreamSalvaging(*pass_, mftPlace(), offset, out);
}

bool CNTFS::readRecordSalvaging(std::uint64_t number, std::uint8_t* buffer) {
    // Keeps number * recordSize_ from overflowing: with 1024-byte records, any number from 2^54 up
    // is refused.
    if (number >= ~std::uint64_t{0} / recordSize_) return false;
    const std::vector<bool> read = readMftSalvaging(number * recordSize_, {buffer, recordSize_});
    // One unread sector fails the whole record.
    if (std::find(read.begin(), read.end(), false) != read.end()) return false;
    // A mismatch is only logged; the record still counts as read.
    checkRecordNumber(number, buffer);
    return true;
}

void CNTFS::checkRecordNumber(std::uint64_t number, const std::uint8_t* record) const {
    Bytes bytes(record, recordSize_);
    if (!isFileRecord(bytes)) return;
    auto stored = ownNumber(bytes);
    if (stored && *stored != number) {
        Log(kLogError,
            "GetFileRec: Req: %d read: %d; read file record not equal reqest file record!",
            static_cast<int>(number), static_cast<int>(*stored));
    }
}

std::uint32_t CNTFS::GetFileRec(std::uint64_t number, std::uint8_t* buffer) const {
    try {
        // Returns the record's size on success and 0 on any failure, including an exception.
        if (number >= ~std::uint64_t{0} / recordSize_) return 0;
        if (!readMft(number * recordSize_, recordSize_, buffer)) return 0;
        checkRecordNumber(number, buffer);
        return recordSize_;
    } catch (...) {
        Log(kLogError, "GetFileRec: except");
        return 0;
    }
}

bool CNTFS::readListedRecord(std::uint64_t number, std::uint8_t* buffer) {
    // A record in the window is never read again through the pass; a null from held means its
    // sectors could not be read.
    if (window_ && window_->holds(number)) {
        const std::uint8_t* stored = window_->held(number);
        if (!stored) return false;
        std::memcpy(buffer, stored, recordSize_);
        return true;
    }
    return readRecordSalvaging(number, buffer);
}

bool CNTFS::readListedExtension(std::uint64_t number, std::uint64_t base, std::uint8_t* buffer) {
    if (window_ && window_->holds(number)) {
        const std::uint8_t* stored = window_->held(number);
        // The extension check runs before the copy, so buffer is left untouched when the record is
        // not one.
        if (!stored || !isExtensionOf(Bytes(stored, recordSize_), base)) return false;
        std::memcpy(buffer, stored, recordSize_);
        return true;
    }
    // Outside the window the record is read into buffer first, so buffer may hold it even when the
    // check fails.
    return readRecordSalvaging(number, buffer) && isExtensionOf(Bytes(buffer, recordSize_), base);
}
