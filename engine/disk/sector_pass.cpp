#include "engine/disk/sector_pass.h"

#include <algorithm>
#include <array>

#include "engine/log.h"

namespace engine::disk {

SectorPass::SectorPass(Read read, std::uint64_t end) : read_(std::move(read)), end_(end) {}

std::vector<SectorState> SectorPass::readRun(std::uint64_t first, std::span<std::uint8_t> out) {
    std::vector<SectorState> states;
    read(first, out, states, true);
    return states;
}

std::vector<SectorState> SectorPass::readSectors(std::uint64_t first, std::span<std::uint8_t> out) {
    std::vector<SectorState> states;
    read(first, out, states, false);
    return states;
}

SectorPass::Outcome SectorPass::attempt(std::uint64_t first, std::span<std::uint8_t> out, Attempts attempts,
                                        bool quiet) const {
    // The reader's line per failed read would repeat for every bad sector; the pass
    // reports each run of them once.
    std::optional<QuietLogScope> quietLog;
    if (quiet) quietLog.emplace();
    ReadScope scope(attempts, goOn_);
    const std::uint64_t bytes = read_(first, out, attempts);
    return {std::min<std::uint64_t>(bytes, out.size()), scope.failure(), scope.takeDeadRegionMeasure()};
}

bool SectorPass::probe(std::uint64_t sector) const {
    std::array<std::uint8_t, kSectorSize> scratch;
    return attempt(sector, scratch, Attempts::One, true).bytes == scratch.size();
}

SectorPass::Run SectorPass::readAsOne(std::uint64_t first, std::span<std::uint8_t> out,
                                      std::vector<SectorState>& states, std::size_t& k, std::size_t end, bool quiet) {
    const std::uint64_t from = k * kSectorSize;
    const std::span<std::uint8_t> run = out.subspan(from, std::min<std::uint64_t>(end * kSectorSize, out.size()) - from);
    const Outcome outcome = attempt(first + k, run, Attempts::One, quiet);
    const std::size_t got = outcome.bytes == run.size() ? end - k : outcome.bytes / kSectorSize;
    std::fill_n(states.begin() + static_cast<std::ptrdiff_t>(k), got, SectorState::Read);
    if (got != 0) failedUntil_.reset();
    k += got;
    if (k == end) return Run::Read;
    return outcome.failure ? Run::Failed : Run::Ended;
}

void SectorPass::read(std::uint64_t first, std::span<std::uint8_t> out, std::vector<SectorState>& states,
                      bool wholeFirst) {
    const std::size_t n = (out.size() + kSectorSize - 1) / kSectorSize;
    states.assign(n, SectorState::NotRead);
    bool whole = wholeFirst;
    std::size_t k = 0;
    while (k < n && !stopped()) {
        const std::uint64_t sector = first + k;
        if (const std::optional<std::uint64_t> until = dead_.endAt(sector)) {
            const std::size_t stop = static_cast<std::size_t>(std::min<std::uint64_t>(n, *until - first));
            std::fill(states.begin() + static_cast<std::ptrdiff_t>(k), states.begin() + static_cast<std::ptrdiff_t>(stop),
                      SectorState::Skipped);
            if (failedUntil_ == sector) failedUntil_ = *until;
            k = stop;
            // Past a dead region the rest may read whole again.
            whole = true;
            continue;
        }
        // Past the pass's last sector no region is known: the rest is one run.
        const std::uint64_t next = dead_.nextStart(sector, end_);
        const std::size_t runEnd =
            next > sector ? static_cast<std::size_t>(std::min<std::uint64_t>(n, next - first)) : n;
        // A single sector goes straight to its attempts.
        bool wholeFailed = false;
        if (whole && runEnd - k > 1) {
            const std::size_t start = k;
            const Run run = readAsOne(first, out, states, k, runEnd, false);
            if (run == Run::Read) continue;
            if (run == Run::Ended) break;
            wholeFailed = k == start;
        }
        const Sweep result = readPieces(first, out, states, k, runEnd, wholeFailed);
        if (result == Sweep::Ended) break;
        whole = result == Sweep::Skip;
    }
    for (std::size_t s = 0; s < n; ++s) {
        if (states[s] == SectorState::Read) continue;
        const std::uint64_t from = std::min<std::uint64_t>(s * kSectorSize, out.size());
        const std::uint64_t to = std::min<std::uint64_t>(from + kSectorSize, out.size());
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(to),
                  std::uint8_t{0});
    }
}

SectorPass::Sweep SectorPass::readPieces(std::uint64_t first, std::span<std::uint8_t> out,
                                         std::vector<SectorState>& states, std::size_t& k, std::size_t end,
                                         bool wholeFailed) {
    // A run no longer than a piece was that piece.
    const bool pieces = !(wholeFailed && end - k <= kPieceSectors);
    while (k < end) {
        if (stopped()) return Sweep::Done;
        const std::size_t pieceEnd = static_cast<std::size_t>(std::min<std::uint64_t>(end, k + kPieceSectors));
        if (pieces && pieceEnd - k > 1) {
            const Run run = readAsOne(first, out, states, k, pieceEnd, true);
            if (run == Run::Read) continue;
            if (run == Run::Ended) return Sweep::Ended;
        }
        const Sweep result = sweep(first, out, states, k, pieceEnd);
        if (result != Sweep::Done) return result;
    }
    return Sweep::Done;
}

SectorPass::Sweep SectorPass::sweep(std::uint64_t first, std::span<std::uint8_t> out,
                                    std::vector<SectorState>& states, std::size_t& k, std::size_t end) {
    for (; k < end; ++k) {
        if (stopped()) return Sweep::Done;
        const std::uint64_t sector = first + k;
        if (dead_.endAt(sector)) return Sweep::Skip;
        const std::uint64_t at = k * kSectorSize;
        const std::span<std::uint8_t> bytes = out.subspan(at, std::min<std::uint64_t>(kSectorSize, out.size() - at));
        const Outcome outcome = attempt(sector, bytes, Attempts::All, true);
        if (outcome.bytes == bytes.size()) {
            states[k] = SectorState::Read;
            failedUntil_.reset();
            continue;
        }
        if (!outcome.failure) return Sweep::Ended;
        states[k] = SectorState::Failed;
        failed(sector, outcome.failure);
        // A sector too near the pass's end has nothing to skip, here or on the drive. Else
        // the drive learns the region for every pass after this one, which makes the
        // probes below free inside it; where it found the sectors after this one readable,
        // the pass does not probe them again.
        const bool room = sector < end_ && end_ - sector >= kDeadRow;
        const bool deadOnDrive = room && (!outcome.measureDeadRegion || stopped() ||
                                          outcome.measureDeadRegion([this] { return stopped(); }));
        const std::optional<std::uint64_t> regionEnd =
            deadOnDrive ? deadRegionEnd(sector, end_, [this](std::uint64_t s) { return probe(s); },
                                        [this] { return stopped(); })
                        : std::nullopt;
        if (regionEnd) {
            dead_.add(sector, *regionEnd);
            failedUntil_ = *regionEnd;
            if (progress_) progress_(*regionEnd);
            ++k;
            return Sweep::Skip;
        }
        if (progress_) progress_(sector + 1);
    }
    return Sweep::Done;
}

void SectorPass::failed(std::uint64_t sector, const std::optional<ReadFailure>& failure) {
    if (failedUntil_ != sector) postIoError(currentReadPolicy().notifyWindow, *failure);
    failedUntil_ = sector + 1;
}

}  // namespace engine::disk
