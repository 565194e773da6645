#pragma once
// Dead regions of a failing disk: runs of sectors that fail every read. A pass keeps the
// regions it found so that it reads none of their sectors again, and a drive keeps the
// ones its passes found (in device sectors, base offset included) for as long as it stays
// initialised, so that the next pass over it, the next file of a recovery run among
// them, costs no failed read there.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace engine::disk {

// Sectors in a row that fail before a region counts as dead: the first with every
// attempt, the others with one.
inline constexpr std::uint64_t kDeadRow = 3;

// Disjoint regions [start, end); not locked.
class RegionMap {
public:
    // Records [start, end), joined with the regions it overlaps, so that a sector's region
    // is the last that starts at or before it.
    void add(std::uint64_t start, std::uint64_t end);
    // The end of the region that holds `sector`, if any.
    std::optional<std::uint64_t> endAt(std::uint64_t sector) const;
    // The start of the first region after `sector`, `none` when there is none.
    std::uint64_t nextStart(std::uint64_t sector, std::uint64_t none) const;
    void clear() { regions_.clear(); }

private:
    std::map<std::uint64_t, std::uint64_t> regions_;  // start -> end
};

// A RegionMap that threads share (the thumbnail and recovery threads read one drive).
class SharedRegionMap {
public:
    // Whether a sector of [first, first + count) lies in a region.
    bool touches(std::uint64_t first, std::uint64_t count) const;
    void add(std::uint64_t start, std::uint64_t end);
    void clear();

private:
    mutable std::mutex lock_;
    RegionMap regions_;
};

// Where the dead region that `sector` (which failed every attempt) opens ends: nullopt
// when one of the kDeadRow - 1 sectors after it reads; else it skips ahead in doubling
// steps, one probe each, until a probe reads, then narrows back to the first readable
// sector. Probes never pass `end` - 1; a region that reaches it ends at `end`. Once
// `stopped` says so, it gives up with what it found dead so far.
std::optional<std::uint64_t> deadRegionEnd(std::uint64_t sector, std::uint64_t end,
                                           const std::function<bool(std::uint64_t)>& probe,
                                           const std::function<bool()>& stopped);

}  // namespace engine::disk
