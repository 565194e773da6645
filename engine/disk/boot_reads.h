#pragma once
// The boot sectors of one drive as its open reads them, again and again: the drive's
// query, the drive array's initialisation, each file-system reader's own, the raw
// fallback. They are read by the rule of a sector pass (engine/disk/sector_pass.h), and a
// sector that failed every attempt is not read again by the drive, so that a dead boot
// sector costs its attempts once instead of once per caller. A drive that a rescan finds
// anew reads them anew.

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "engine/disk/boot_sector.h"
#include "engine/disk/sector_pass.h"
#include "engine/sector_size.h"

namespace engine::disk {

class BootSectorReads {
public:

    // Sectors 0 and 1 into `buffer` (boot::kBootBufferSize bytes); what is not read is
    // zero, and sector 1 is not read once sector 0 failed. The bytes read: 1024, 512 when
    // sector 1 could not be read, 0 when sector 0 could not.
    std::uint64_t readBoth(const boot::SectorRead& read, std::uint8_t* buffer);
    // Sector 0 alone; false when it cannot be read.
    bool readFirst(const boot::SectorRead& read, std::span<std::uint8_t, kSectorSize> out);
    // Takes over what a reader of the same source learnt (the query's drive).
    void adopt(const BootSectorReads& other);

private:
    // Reads from sector 0 into `out` and remembers the sectors that failed every attempt;
    // the lock is held.
    std::vector<SectorState> readFromStart(const boot::SectorRead& read, std::span<std::uint8_t> out);

    mutable std::mutex lock_;
    std::array<bool, 2> unreadable_{};
};

}  // namespace engine::disk
