/*
 * Reads sectors 0 and 1 through a sector pass and remembers which of the two failed every attempt,
 * so later calls on the same drive skip them. readBoth and readFirst take the lock, settle the
 * sectors already known to be unreadable, and call readFromStart. adopt merges another reader's
 * findings into this one.
 */
#include "engine/disk/boot_reads.h"

#include <algorithm>

namespace engine::disk {

std::vector<SectorState> BootSectorReads::readFromStart(const boot::SectorRead& read, std::span<std::uint8_t> out) {
    // A sector that could not be opened or positioned is not a dead one.
    bool onlyReadsFailed = true;
    // Each attempt reads through the caller's function and checks the current ReadScope. If any
    // failure is not a plain read error (an open or seek failure), no sector of this call is
    // marked unreadable.
    SectorPass pass(
        [&](std::uint64_t first, std::span<std::uint8_t> bytes, Attempts) {
            const std::uint64_t got = read(first, bytes.size() / kSectorSize, bytes.data());
            const ReadScope* scope = ReadScope::current();
            if (scope && scope->failure() && scope->failure()->code != kIoErrorRead) onlyReadsFailed = false;
            return got;
        },
        unreadable_.size());
    // Sector 1 is of no use without sector 0.
    bool firstLost = false;
    // Once the pass reports sector 1 as its next sector, the goOn callback below tells it to stop.
    pass.setProgress([&firstLost](std::uint64_t next) { firstLost = firstLost || next == 1; });
    pass.setGoOn([&firstLost] { return !firstLost; });
    const std::vector<SectorState> states = pass.readRun(0, out);
    for (std::size_t k = 0; k < states.size(); ++k) {
        // A sector counts as dead only if it failed and every failure was a read error. A seek
        // failure leaves both flags clear, so the next call tries the sector again.
        if (states[k] == SectorState::Failed && onlyReadsFailed) unreadable_[k] = true;
    }
    return states;
}

std::uint64_t BootSectorReads::readBoth(const boot::SectorRead& read, std::uint8_t* buffer) {
    std::lock_guard guard(lock_);
    // The whole buffer is zeroed first, so any half that was not read is zero.
    std::fill_n(buffer, boot::kBootBufferSize, std::uint8_t{0});
    if (unreadable_[0]) return 0;
    // When sector 1 is already known to be dead, only 512 bytes are requested, so its attempts are
    // not spent again.
    const std::size_t sectors = unreadable_[1] ? 1 : 2;
    const std::vector<SectorState> states = readFromStart(read, {buffer, sectors * kSectorSize});
    if (states[0] != SectorState::Read) return 0;
    // Sector 0 read and sector 1 failed gives 512; both read gives 1024.
    return sectors == 2 && states[1] == SectorState::Read ? 2 * kSectorSize : kSectorSize;
}

bool BootSectorReads::readFirst(const boot::SectorRead& read, std::span<std::uint8_t, kSectorSize> out) {
    std::lock_guard guard(lock_);
    if (unreadable_[0]) {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return false;
    }
    return readFromStart(read, out).front() == SectorState::Read;
}

void BootSectorReads::adopt(const BootSectorReads& other) {
    // Locking the same mutex twice would deadlock, so adopting oneself returns early; scoped_lock
    // then takes both locks without ordering deadlock.
    if (&other == this) return;
    std::scoped_lock guard(lock_, other.lock_);
    // The flags are merged by OR: a sector that either reader found dead stays skipped, and
    // nothing is ever cleared.
    for (std::size_t k = 0; k < unreadable_.size(); ++k) unreadable_[k] = unreadable_[k] || other.unreadable_[k];
}

}  // namespace engine::disk
