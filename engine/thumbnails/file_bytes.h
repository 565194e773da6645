#pragma once
// A found file's bytes as the picture decoders take them: streamed from the drive a piece
// at a time, for a decoder that reads in order and may stop early, or whole, followed by
// zeroed slack, for decoders that need all of it at once.
//
// All reads of one file go through one sector pass (engine/disk/sector_pass.h): a piece
// that does not read whole is read sector by sector, a dead region costs a handful of
// reads, and sectors that cannot be read come back as zeros in their place. The data
// ends where the reader stops giving bytes without a failure.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/disk/sector_pass.h"
#include "engine/imaging/byte_stream.h"
#include "engine/records.h"

namespace engine::thumbnails {

// Zeroed bytes after a whole file, for decoders that read a little past the end.
inline constexpr std::size_t kSlackBytes = 1024;

// Reads `size` bytes of the file from `offset` into `buffer` (which holds the size rounded
// up to whole 512-byte sectors); returns the bytes read.
using FileReader = std::function<std::uint64_t(FoundFileRecord& record, void* buffer, std::uint64_t offset,
                                               std::uint64_t size)>;

class FileBytes final : public imaging::ByteStream {
public:
    // Bytes a piece holds: a multiple of the sector size.
    static constexpr std::size_t kPieceBytes = 256 * 1024;

    // `size` bytes of `record`'s file through `read`; both must outlive this. `goOn`, when
    // given, is asked before each read and between attempts: false ends the data there.
    FileBytes(FoundFileRecord& record, const FileReader& read, std::uint64_t size, std::function<bool()> goOn = {});
    // The pass reads through this object.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // The file's first piece, read once; empty when nothing could be read.
    std::span<const std::uint8_t> Head();
    // The pieces from the start of the file, the first being Head(); empty after the last
    // piece, after a short read, and after one of which no sector could be read.
    std::span<const std::uint8_t> Next() noexcept override;
    // As much of the file as could be read, followed by kSlackBytes zero bytes; empty when
    // nothing could be read or the buffer cannot be had.
    std::span<const std::uint8_t> Whole();
    // The whole file into `buffer` (which holds the size rounded up to whole sectors), for
    // a caller that owns the memory; returns the bytes up to where the data ends, 0 when
    // no sector could be read.
    std::uint64_t ReadAll(std::uint8_t* buffer) { return readInto(buffer, 0, size_); }

private:
    // The bytes from `offset` up to where the data ends, unreadable sectors zeroed; 0 when
    // no sector could be read.
    std::uint64_t readInto(std::uint8_t* buffer, std::uint64_t offset, std::uint64_t size);

    FoundFileRecord& record_;
    const FileReader& read_;
    std::uint64_t size_;
    engine::disk::SectorPass pass_;
    std::vector<std::uint8_t> piece_;
    std::size_t headBytes_ = 0;
    bool headRead_ = false;
    std::uint64_t nextOffset_ = 0;  // of the piece that Next() gives next
    bool ended_ = false;
    std::unique_ptr<std::uint8_t[]> whole_;
    std::size_t wholeBytes_ = 0;
};

}  // namespace engine::thumbnails
