/*
 * Keeps disjoint half-open sector ranges in a std::map keyed by start. add merges a new range with
 * every range it overlaps or touches, and lookups find the last region starting at or before a
 * sector with upper_bound. SharedRegionMap wraps this under a mutex. deadRegionEnd measures a
 * region by confirming a failing row, stepping ahead in doubling strides, then bisecting.
 */
#include "engine/disk/dead_regions.h"

#include <algorithm>
#include <iterator>

namespace engine::disk {

void RegionMap::add(std::uint64_t start, std::uint64_t end) {
    if (start >= end) return;
    auto before = regions_.upper_bound(start);
    // A previous region that ends at or after start is absorbed, touching ones included. For
    // example, {10, 20} plus add(20, 25) becomes {10, 25}.
    if (before != regions_.begin() && std::prev(before)->second >= start) {
        --before;
        start = before->first;
        end = std::max(end, before->second);
        before = regions_.erase(before);
    }
    // Every following region that starts at or before the new end is absorbed, extending end to
    // cover it.
    while (before != regions_.end() && before->first <= end) {
        end = std::max(end, before->second);
        before = regions_.erase(before);
    }
    regions_.emplace(start, end);
}

std::optional<std::uint64_t> RegionMap::endAt(std::uint64_t sector) const {
    const auto after = regions_.upper_bound(sector);
    if (after == regions_.begin()) return std::nullopt;
    const std::uint64_t end = std::prev(after)->second;
    // A region starting at or before the sector but ending at or before it does not hold it.
    if (end <= sector) return std::nullopt;
    return end;
}

std::uint64_t RegionMap::nextStart(std::uint64_t sector, std::uint64_t none) const {
    const auto next = regions_.upper_bound(sector);
    return next == regions_.end() ? none : next->first;
}

bool SharedRegionMap::touches(std::uint64_t first, std::uint64_t count) const {
    if (count == 0) return false;
    const std::lock_guard guard(lock_);
    // True when first lies inside a region or the next region starts within count sectors. For
    // first 100 and count 5, a region starting at 104 gives 4 < 5. With no later region,
    // UINT64_MAX - first never falls below count.
    return regions_.endAt(first) || regions_.nextStart(first, UINT64_MAX) - first < count;
}

void SharedRegionMap::add(std::uint64_t start, std::uint64_t end) {
    const std::lock_guard guard(lock_);
    regions_.add(start, end);
}

void SharedRegionMap::clear() {
    const std::lock_guard guard(lock_);
    regions_.clear();
}

std::optional<std::uint64_t> deadRegionEnd(std::uint64_t sector, std::uint64_t end,
                                           const std::function<bool(std::uint64_t)>& probe,
                                           const std::function<bool()>& stopped) {
    // Too near the end for a skip to save anything; or stopped.
    if (sector >= end || end - sector < kDeadRow || stopped()) return std::nullopt;
    // Any readable sector among the kDeadRow - 1 that follow means no region is recorded.
    for (std::uint64_t k = 1; k < kDeadRow; ++k) {
        if (probe(sector + k)) return std::nullopt;
    }
    // bad is always the last sector known to fail.
    std::uint64_t bad = sector + kDeadRow - 1;
    std::optional<std::uint64_t> good;
    for (std::uint64_t step = 1; bad + 1 < end && !stopped();) {
        // The step doubles but is clamped so no probe passes end - 1. For sector 100 and end 200,
        // probes fall at 104, 108, 116, 132, 164 and 199; if all fail, the result is 200.
        step = std::min(step * 2, end - 1 - bad);
        if (probe(bad + step)) {
            good = bad + step;
            break;
        }
        bad += step;
    }
    // With no readable probe, the region reaches one past the last failing sector.
    if (!good) return bad + 1;
    // Bisection keeps bad failing and good reading until they are adjacent. If stopped, it returns
    // only what is proven dead.
    while (*good - bad > 1) {
        if (stopped()) return bad + 1;
        const std::uint64_t middle = bad + (*good - bad) / 2;
        if (probe(middle)) {
            good = middle;
        } else {
            bad = middle;
        }
    }
    return good;
}

}  // namespace engine::disk
