// Reading $MFT: single records in their own sectors, and the enumeration's records a
// window at a time along the runs through the reader's sector pass, so that a volume is
// listed in few large reads and a bad sector costs only the records it holds.

#include <algorithm>
#include <cstring>

#include "engine/log.h"
#include "engine/fs/ntfs.h"
#include "engine/fs/ntfs_record.h"
#include "engine/fs/ntfs_stream.h"

using namespace ntfs;

namespace {

constexpr std::uint64_t kSector = CDrive::kSectorSize;
// Bytes of $MFT read at once by the enumeration (at least one cluster).
constexpr std::uint64_t kWindowBytes = 1024 * 1024;

}  // namespace

bool CNTFS::ReadClusters(std::uint64_t lcn, std::uint32_t from, std::uint32_t to,
                         std::uint8_t* buffer) const {
    if (lcn >= geometry_.totalClusters || from >= to || to > geometry_.bytesPerCluster) return false;
    const std::uint64_t first = from / kSector;
    // Covers [from, to) with whole sectors and writes them at the same place in buffer, which
    // stands for the whole cluster. With 512-byte sectors, from 700 and to 1500 read sectors 1-2
    // into bytes 512-1535.
    const std::uint64_t count = (to + kSector - 1) / kSector - first;
    return drive_->ReadSectors(lcn * geometry_.sectorsPerCluster() + first, count, buffer + first * kSector) ==
           count * kSector;
}

ntfs::StreamPlace CNTFS::MftPlace() const {
    return {mftFile_->Runs(), mftFile_->InitializedSize(), geometry_.sectorsPerCluster()};
}

bool CNTFS::ReadMft(std::uint64_t offset, std::uint64_t length, std::uint8_t* out) const {
    // Written as a subtraction so that offset + length cannot wrap.
    if (!mftFile_ || offset > mftFile_->DataSize() || mftFile_->DataSize() - offset < length) {
        return false;
    }
    return forEachStreamPiece(MftPlace(), offset, length, [&](const StreamPiece& piece) {
        std::uint8_t* to = out + piece.at;
        const std::uint64_t sectors = (piece.stored + kSector - 1) / kSector;
        // Only the stored sectors are read, and a short read fails only when it ends before the
        // stored bytes. Everything in the piece past them is zeroed.
        if (sectors > 0 && drive_->ReadSectors(piece.sector, sectors, to) < piece.stored) return false;
        std::memset(to + piece.stored, 0, piece.length - piece.stored);
        return true;
    });
}

std::vector<bool> CNTFS::ReadMftSalvaging(std::uint64_t offset, std::span<std::uint8_t> out) {
    // On bad bounds or without a sector pass, every flag is false and out is left as it was.
    if (!mftFile_ || !pass_ || offset > mftFile_->DataSize() || mftFile_->DataSize() - offset < out.size()) {
        return std::vector<bool>(out.size() / kSector, false);
    }
    return readStreamSalvaging(*pass_, MftPlace(), offset, out);
}

bool CNTFS::ReadRecordSalvaging(std::uint64_t number, std::uint8_t* buffer) {
    // Keeps number * recordSize_ from overflowing.
    if (number >= ~std::uint64_t{0} / recordSize_) return false;
    const std::vector<bool> read = ReadMftSalvaging(number * recordSize_, {buffer, recordSize_});
    // Every sector of the record must have been read or read as zeros; fixups are not applied
    // here.
    if (std::find(read.begin(), read.end(), false) != read.end()) return false;
    CheckRecordNumber(number, buffer);
    return true;
}

void CNTFS::CheckRecordNumber(std::uint64_t number, const std::uint8_t* record) const {
    Bytes bytes(record, recordSize_);
    if (!isFileRecord(bytes)) return;
    auto stored = ownNumber(bytes);
    // A mismatch is only logged, and the callers still return the record.
    if (stored && *stored != number) {
        Log(kLogError,
            "GetFileRec: Req: %d read: %d; read file record not equal reqest file record!",
            static_cast<int>(number), static_cast<int>(*stored));
    }
}

// Returns recordSize_ on success and 0 on any failure, including an exception thrown during the
// read.
std::uint32_t CNTFS::GetFileRec(std::uint64_t number, std::uint8_t* buffer) const {
    try {
        if (number >= ~std::uint64_t{0} / recordSize_) return 0;
        if (!ReadMft(number * recordSize_, recordSize_, buffer)) return 0;
        CheckRecordNumber(number, buffer);
        return recordSize_;
    } catch (...) {
        Log(kLogError, "GetFileRec: except");
        return 0;
    }
}

const std::uint8_t* CNTFS::WindowRecord(std::uint64_t number) {
    RecordWindow& w = window_;
    if (number < w.first || number - w.first >= w.count) {
        const std::uint64_t perWindow =
            std::max<std::uint64_t>(kWindowBytes, geometry_.bytesPerCluster) / recordSize_;
        // Windows are aligned to multiples of perWindow records and clipped to totalMftRecords_,
        // so number must be below that total. Example: 1024-byte records and 4096-byte clusters
        // give 1024 records per window, and record 2500 loads records from 2048 on.
        w.first = number - number % perWindow;
        w.count = std::min(perWindow, totalMftRecords_ - w.first);
        w.bytes.resize(w.count * recordSize_);
        // A bad sector costs only the records it holds, a dead region a handful of reads.
        const std::vector<bool> read = ReadMftSalvaging(w.first * recordSize_, w.bytes);
        const std::uint64_t perRecord = recordSize_ / kSector;
        w.readable.resize(w.count);
        for (std::uint64_t i = 0; i < w.count; ++i) {
            const auto sectors = read.begin() + static_cast<std::ptrdiff_t>(i * perRecord);
            // A record is readable only when all recordSize_ / kSector of its sectors were read or
            // read as zeros.
            w.readable[i] = std::find(sectors, sectors + static_cast<std::ptrdiff_t>(perRecord), false) ==
                            sectors + static_cast<std::ptrdiff_t>(perRecord);
        }
    }
    const std::uint64_t index = number - w.first;
    // The pointer stays valid only until a call for a record outside this window rereads w.bytes.
    return w.readable[index] ? w.bytes.data() + index * recordSize_ : nullptr;
}

bool CNTFS::ReadListedRecord(std::uint64_t number, std::uint8_t* buffer) {
    const RecordWindow& w = window_;
    // Uses the current window without moving it; records outside it fall back to a single-record
    // read.
    if (number >= w.first && number - w.first < w.count) {
        if (!w.readable[number - w.first]) return false;
        std::memcpy(buffer, w.bytes.data() + (number - w.first) * recordSize_, recordSize_);
        return true;
    }
    return ReadRecordSalvaging(number, buffer);
}

bool CNTFS::ReadListedExtension(std::uint64_t number, std::uint64_t base, std::uint8_t* buffer) {
    const RecordWindow& w = window_;
    if (number >= w.first && number - w.first < w.count) {
        if (!w.readable[number - w.first]) return false;
        const std::uint8_t* stored = w.bytes.data() + (number - w.first) * recordSize_;
        // A record that does not name base is rejected before buffer is touched.
        if (!isExtensionOf(Bytes(stored, recordSize_), base)) return false;
        std::memcpy(buffer, stored, recordSize_);
        return true;
    }
    // Here buffer is filled before the base check, so it holds the record even when the result is
    // false.
    return ReadRecordSalvaging(number, buffer) && isExtensionOf(Bytes(buffer, recordSize_), base);
}
