/*
 * Implements FileBytes on one SectorPass, whose reader turns sector numbers into byte offsets for
 * the file reader. Head reads the first piece once into piece_. Next gives that piece first, then
 * reads each later piece into the same buffer. Whole copies the head and reads only the rest.
 * readInto turns the pass's per-sector states into a length.
 */
#include "engine/thumbnails/file_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "engine/sector_size.h"

namespace engine::thumbnails {

namespace {

// Rounds up to whole sectors: 1000 bytes become 1024.
std::uint64_t roundUpToSectors(std::uint64_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize * kSectorSize; }

}  // namespace

FileBytes::FileBytes(FoundFileRecord& record, const FileReader& read, std::uint64_t size,
                     std::function<bool()> goOn)
    : record_(record),
      read_(read),
      size_(size),
      pass_(
          [this](std::uint64_t first, std::span<std::uint8_t> out, engine::disk::Attempts) {
              // The pass counts in sectors, so sector 3 starts at byte 1536.
              return read_(record_, out.data(), first * kSectorSize, out.size());
          },
          roundUpToSectors(size) / kSectorSize) {
    pass_.setGoOn(std::move(goOn));
}

std::uint64_t FileBytes::readInto(std::uint8_t* buffer, std::uint64_t offset, std::uint64_t size) {
    using engine::disk::SectorState;
    const std::vector<SectorState> states = pass_.readRun(offset / kSectorSize, {buffer, size});
    const auto reached = std::find(states.begin(), states.end(), SectorState::NotRead);
    if (std::find(states.begin(), reached, SectorState::Read) == reached) return 0;
    // The length runs up to the first sector not read and is capped at size for a partial last
    // sector: states Read, Read, NotRead give 1024. With no Read sector before that point, the
    // result is 0.
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(reached - states.begin()) * kSectorSize, size);
}

std::span<const std::uint8_t> FileBytes::Head() {
    if (!headRead_) {
        headRead_ = true;
        const std::uint64_t size = std::min<std::uint64_t>(size_, kPieceBytes);
        piece_.resize(kPieceBytes);
        headBytes_ = static_cast<std::size_t>(readInto(piece_.data(), 0, size));
    }
    return {piece_.data(), headBytes_};
}

std::span<const std::uint8_t> FileBytes::Next() noexcept {
    if (ended_) return {};
    try {
        if (nextOffset_ == 0) {
            const std::span<const std::uint8_t> head = Head();
            nextOffset_ = kPieceBytes;
            // A head shorter than a piece means the data ended. A 600 KiB file gives pieces of
            // 256, 256 and 88 KiB, and the last one ends the stream.
            ended_ = head.size() < kPieceBytes || nextOffset_ >= size_;
            return head;
        }
        const std::uint64_t size = std::min<std::uint64_t>(size_ - nextOffset_, kPieceBytes);
        // Each piece overwrites piece_, so a span from an earlier call now shows these bytes.
        const std::size_t read = static_cast<std::size_t>(readInto(piece_.data(), nextOffset_, size));
        nextOffset_ += kPieceBytes;
        ended_ = read < kPieceBytes || nextOffset_ >= size_;
        return {piece_.data(), read};
    } catch (...) {
        // Any throw ends the stream, because the override is noexcept.
        ended_ = true;
        return {};
    }
}

std::span<const std::uint8_t> FileBytes::Whole() {
    if (!whole_) {
        // The pass fills whole sectors, so the buffer is the rounded size plus the zeroed slack.
        const std::size_t bytes = static_cast<std::size_t>(roundUpToSectors(size_)) + kSlackBytes;
        whole_.reset(new (std::nothrow) std::uint8_t[bytes]);
        if (!whole_) return {};
        // The head is not read twice: a bad sector in it would cost its attempts again.
        const std::span<const std::uint8_t> head = Head();
        std::copy(head.begin(), head.end(), whole_.get());
        wholeBytes_ = head.size();
        // A short head means the data already ended, so the rest is not read.
        if (wholeBytes_ == kPieceBytes && size_ > kPieceBytes) {
            const std::uint64_t rest = size_ - kPieceBytes;
            wholeBytes_ += static_cast<std::size_t>(readInto(whole_.get() + kPieceBytes, kPieceBytes, rest));
        }
        // Zeroes both the room left by unread tail sectors and the slack.
        std::memset(whole_.get() + wholeBytes_, 0, bytes - wholeBytes_);
    }
    return {whole_.get(), wholeBytes_};
}

}  // namespace engine::thumbnails
