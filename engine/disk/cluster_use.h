#pragma once
// How many clusters of a range the drive's cluster map marks in use, answered in constant
// time: a listing asks once per deleted file, and a file's range may span the volume.
// The map is the reader's own, fixed after it is filled; a map filled again since (to
// another size) answers 0.

#include <cstdint>
#include <vector>

class CBitArray;

class ClusterUse {
public:
    explicit ClusterUse(const CBitArray& map);

    // Set bits in [first, first + count); clusters past the map count as free.
    std::uint64_t inUse(std::uint64_t first, std::uint64_t count) const;

private:
    std::uint64_t setBefore(std::uint64_t bit) const;
    std::uint64_t word(std::uint64_t index) const;

    const CBitArray& map_;
    std::uint64_t bits_;
    std::vector<std::uint64_t> setBeforeBlock_;  // set bits before each block of 512
};

// The part of a deleted file's `total` clusters that live files now hold, in percent:
// rounded up, so that a single reused cluster shows; 0 when none is (or there are none).
std::uint8_t overwritePercent(std::uint64_t inUse, std::uint64_t total);
