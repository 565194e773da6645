#pragma once
// How every sector-by-sector pass over a failing disk reads (a file's recovery, the
// signature search, the FAT and folder loads), so that a dying disk costs its bad sectors
// rather than hours:
// - a run of sectors is read whole once; once it fails, it is read in pieces of a few KiB,
//   one attempt each, and only the pieces that fail are read a sector at a time; only a
//   sector that fails gets the settings' retries. Every failed read, of any kind, is
//   followed by the settings' pause;
// - a dead region costs a handful of reads: when the sectors after one that failed every
//   attempt fail a single attempt too, the pass skips ahead in doubling steps, one attempt
//   each, until a read succeeds, then narrows back to the first readable sector; the
//   sectors it passed over count as unreadable and are not read again by this pass (nor,
//   on a drive, by the passes after it: dead_regions.h);
// - a run of failed sectors, a skipped region included, is reported once, when its first
//   sector has failed, instead of once per attempt.
// A pass numbers its sectors from 0 (a file's, a drive's, a FAT copy's) and lives as long
// as the work it serves, so what it learnt about a region carries from piece to piece.
// Sectors that are not read are left zero.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/disk/dead_regions.h"
#include "engine/disk/sector_reader.h"
#include "engine/sector_size.h"

namespace engine::disk {

enum class SectorState : std::uint8_t {
    NotRead,  // not reached: the pass was stopped, or the data ended before it
    Read,
    Failed,   // failed every attempt
    Skipped,  // inside a dead region
};

class SectorPass {
public:
    // Sectors in a row that fail before the pass skips ahead: the first with every
    // attempt, the others with one.
    static constexpr std::uint64_t kDeadRow = disk::kDeadRow;
    // Sectors of a piece of a failed run: small enough that a piece around a bad sector
    // costs few sector reads, large enough that the good pieces cost few reads.
    static constexpr std::uint64_t kPieceSectors = 16;

    // Reads sectors from `first` into `out` (whole sectors, the pass's last one may be
    // short) with the attempts of the ReadScope the pass puts around it; the bytes read
    // from the start of `out`. A short read that left no failure in the scope means that
    // the data ends there.
    using Read = std::function<std::uint64_t(std::uint64_t first, std::span<std::uint8_t> out, Attempts attempts)>;
    // Told the next sector to read after a sector failed or a region was skipped, the
    // slow steps of a pass.
    using Progress = std::function<void(std::uint64_t next)>;

    // Sectors [0, end) exist; probes never pass the last.
    SectorPass(Read read, std::uint64_t end);

    void setProgress(Progress progress) { progress_ = std::move(progress); }
    // Asked before each read and between attempts: false leaves the rest of the sectors
    // NotRead.
    void setGoOn(std::function<bool()> goOn) { goOn_ = std::move(goOn); }

    // Reads the sectors of `out` from sector `first`: as one run with one attempt, and in
    // pieces, then sector by sector, once that fails. One state per sector.
    std::vector<SectorState> readRun(std::uint64_t first, std::span<std::uint8_t> out);
    // The same without the read of the whole run, for a caller that already tried it.
    std::vector<SectorState> readSectors(std::uint64_t first, std::span<std::uint8_t> out);

private:
    struct Outcome {
        std::uint64_t bytes;
        std::optional<ReadFailure> failure;
        ReadScope::DeadRegionMeasure measureDeadRegion;
    };
    enum class Sweep { Done, Skip, Ended };
    enum class Run { Read, Failed, Ended };

    Outcome attempt(std::uint64_t first, std::span<std::uint8_t> out, Attempts attempts, bool quiet) const;
    bool probe(std::uint64_t sector) const;
    bool stopped() const { return goOn_ && !goOn_(); }
    void read(std::uint64_t first, std::span<std::uint8_t> out, std::vector<SectorState>& states, bool wholeFirst);
    // Sectors [k, end) as one read with one attempt; `k` passes the sectors it read.
    // Ended: the data ends before `end`.
    Run readAsOne(std::uint64_t first, std::span<std::uint8_t> out, std::vector<SectorState>& states, std::size_t& k,
                  std::size_t end, bool quiet);
    // Pieces of the sectors from `k` to `end` (no dead region among them), the ones that
    // fail sector by sector; `k` ends where the reading ended. `wholeFailed`: [k, end)
    // was just tried as one run.
    Sweep readPieces(std::uint64_t first, std::span<std::uint8_t> out, std::vector<SectorState>& states,
                     std::size_t& k, std::size_t end, bool wholeFailed);
    // Sector by sector from `k` to `end` or the start of a dead region.
    Sweep sweep(std::uint64_t first, std::span<std::uint8_t> out, std::vector<SectorState>& states, std::size_t& k,
                std::size_t end);
    void failed(std::uint64_t sector, const std::optional<ReadFailure>& failure);

    Read read_;
    std::uint64_t end_;
    Progress progress_;
    std::function<bool()> goOn_;
    RegionMap dead_;
    // The run of failures being reported: it goes on while failures follow each other.
    std::optional<std::uint64_t> failedUntil_;
};

}  // namespace engine::disk
