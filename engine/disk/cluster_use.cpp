/*
 * Counts the set bits of a cluster map in a range using prefix sums. The constructor stores the
 * number of set bits before each block of 8 words (512 bits). setBefore adds the whole words
 * inside the partial block and a masked last word. inUse is the difference of two such prefixes,
 * and overwritePercent turns that count into a rounded-up percentage.
 */
#include "engine/disk/cluster_use.h"

#include <algorithm>
#include <bit>

#include "engine/disk/bit_array.h"

namespace {

constexpr std::uint64_t kWordsPerBlock = 8;
constexpr std::uint64_t kBlockBits = 64 * kWordsPerBlock;

}  // namespace

ClusterUse::ClusterUse(const CBitArray& map) : map_(map), bits_(map.sizeInBits()) {
    const std::uint64_t words = (bits_ + 63) / 64;
    setBeforeBlock_.reserve(words / kWordsPerBlock + 2);
    std::uint64_t set = 0;
    for (std::uint64_t k = 0; k < words; ++k) {
        if (k % kWordsPerBlock == 0) setBeforeBlock_.push_back(set);
        set += static_cast<std::uint64_t>(std::popcount(word(k)));
    }
    // The end of the map, when it closes a block.
    if (words % kWordsPerBlock == 0) setBeforeBlock_.push_back(set);
}

std::uint64_t ClusterUse::word(std::uint64_t index) const {
    // The map's bytes need not fill the last word.
    const std::uint8_t* bytes = map_.GetData();
    const std::uint64_t begin = index * 8;
    const std::uint64_t end = std::min(begin + 8, map_.sizeInBytes());
    std::uint64_t value = 0;
    // Bytes are assembled little-endian, and bytes past the map's size stay zero.
    for (std::uint64_t at = begin; at < end; ++at) value |= std::uint64_t{bytes[at]} << (8 * (at - begin));
    return value;
}

std::uint64_t ClusterUse::setBefore(std::uint64_t bit) const {
    bit = std::min(bit, bits_);
    const std::uint64_t block = bit / kBlockBits;
    // For bit == bits_ on a block boundary, this indexes the entry pushed after the constructor's
    // loop. For example, 1024 bits give entries at blocks 0, 1 and the end, index 2.
    std::uint64_t set = setBeforeBlock_[block];
    for (std::uint64_t k = block * kWordsPerBlock; k < bit / 64; ++k) set += std::popcount(word(k));
    // Only the low bit % 64 bits of the last word count. For bit 70, that is word 1 masked to its
    // 6 lowest bits.
    if (bit % 64 != 0) set += std::popcount(word(bit / 64) & ((std::uint64_t{1} << (bit % 64)) - 1));
    return set;
}

std::uint64_t ClusterUse::inUse(std::uint64_t first, std::uint64_t count) const {
    // A map refilled to another size since construction answers 0 rather than using stale prefix
    // counts.
    if (map_.sizeInBits() != bits_ || first >= bits_ || count == 0) return 0;
    // The end is clamped without computing first + count, which could overflow.
    const std::uint64_t end = count > bits_ - first ? bits_ : first + count;
    return setBefore(end) - setBefore(first);
}

std::uint8_t overwritePercent(std::uint64_t inUse, std::uint64_t total) {
    if (inUse == 0 || total == 0) return 0;
    // Rounded up: 1 cluster in use out of 1000 gives (100 + 999) / 1000 = 1 percent.
    inUse = std::min(inUse, total);
    // Both are cluster counts of one volume (below 2^48): the product cannot overflow.
    return static_cast<std::uint8_t>((inUse * 100 + total - 1) / total);
}
