#pragma once
// The records of $MFT that the enumeration walks, read a window at a time along the runs
// (1 MiB, at least a cluster), so that a volume is listed in few large reads and a bad
// sector costs only the records it holds.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ntfs {

class MftWindow {
public:
    // Reads `out.size()` bytes of $MFT (whole sectors) from byte `offset`: one flag per
    // 512-byte sector, true when it was read.
    using Read = std::function<std::vector<bool>(std::uint64_t offset, std::span<std::uint8_t> out)>;

    MftWindow(Read read, std::uint32_t recordSize, std::uint32_t clusterSize, std::uint64_t totalRecords);

    // Record `number` (below totalRecords) as stored, the window moved to it; null when it
    // cannot be read.
    const std::uint8_t* moveTo(std::uint64_t number);
    // Whether the window holds record `number`; `held` then gives it where it lies, null
    // when it could not be read.
    bool holds(std::uint64_t number) const { return number >= first_ && number - first_ < count_; }
    const std::uint8_t* held(std::uint64_t number) const;
    // The next move reads the window's records again.
    void forget() { count_ = 0; }

private:
    Read read_;
    std::uint32_t recordSize_;
    std::uint64_t perWindow_;
    std::uint64_t totalRecords_;
    std::uint64_t first_ = 0;
    std::uint64_t count_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::vector<bool> readable_;
};

}  // namespace ntfs
