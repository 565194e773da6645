#include "engine/fs/ntfs/ntfs_mft_window.h"

#include <algorithm>
#include <utility>

namespace ntfs {

namespace {

// Bytes of $MFT read at once by the enumeration (at least one cluster).
constexpr std::uint64_t kWindowBytes = 1024 * 1024;

}  // namespace

MftWindow::MftWindow(Read read, std::uint32_t recordSize, std::uint32_t clusterSize, std::uint64_t totalRecords)
    : read_(std::move(read)),
      recordSize_(recordSize),
      perWindow_(std::max<std::uint64_t>(kWindowBytes, clusterSize) / recordSize),
      totalRecords_(totalRecords) {}

const std::uint8_t* MftWindow::moveTo(std::uint64_t number) {
    if (!holds(number)) {
        first_ = number - number % perWindow_;
        count_ = std::min(perWindow_, totalRecords_ - first_);
        bytes_.resize(count_ * recordSize_);
        // A bad sector costs only the records it holds, a dead region a handful of reads.
        const std::vector<bool> read = read_(first_ * recordSize_, bytes_);
        const auto perRecord = static_cast<std::ptrdiff_t>(read.size() / count_);
        readable_.resize(count_);
        for (std::uint64_t i = 0; i < count_; ++i) {
            const auto sectors = read.begin() + static_cast<std::ptrdiff_t>(i) * perRecord;
            readable_[i] = std::find(sectors, sectors + perRecord, false) == sectors + perRecord;
        }
    }
    return held(number);
}

const std::uint8_t* MftWindow::held(std::uint64_t number) const {
    const std::uint64_t index = number - first_;
    return readable_[index] ? bytes_.data() + index * recordSize_ : nullptr;
}

}  // namespace ntfs
