#include "engine/fs/fat/fat_copies.h"

#include <algorithm>
#include <optional>

#include "engine/disk/sector_pass.h"
#include "engine/log.h"
#include "engine/sector_size.h"

namespace {

// Intact FATs are read in large pieces; a piece that neither copy 1 nor copy 2 gives
// whole is read again sector by sector, so that a bad sector in each copy loses only the
// entries it holds.
constexpr std::uint64_t kPieceBytes = 1024 * 1024;

using engine::disk::Attempts;
using engine::disk::ReadFailure;
using engine::disk::ReadScope;
using engine::disk::SectorState;

// A read from a FAT copy, and the failure that it left.
struct CopyRead {
    bool read = false;
    std::optional<ReadFailure> failure;
};

// Posts a read failure to the settings' window, as the sector passes report theirs.
void report(const std::optional<ReadFailure>& failure) {
    if (failure) engine::disk::postIoError(engine::disk::currentReadPolicy().notifyWindow, *failure);
}

std::uint64_t copyOffset(const FatGeometry& geometry, std::uint32_t copy, std::uint64_t at) {
    return geometry.fatOffset + copy * geometry.fatBytes + at;
}

// Logs a run of FAT copy 1 that no copy gave, as the drive's sector numbers.
void logUnreadable(const FatGeometry& geometry, std::uint64_t at, std::uint64_t bytes) {
    const std::uint64_t first = copyOffset(geometry, 0, at) / kSectorSize;
    Log(kLogWarning, "CFAT.Initialize: FAT sectors %llu-%llu unreadable in every copy, read as free",
        static_cast<unsigned long long>(first),
        static_cast<unsigned long long>(first + (bytes + kSectorSize - 1) / kSectorSize - 1));
}

CopyRead readCopy(const FatGeometry& geometry, const FatReadFunction& read, std::uint32_t copy, std::uint64_t at,
                  std::span<std::uint8_t> out, Attempts attempts) {
    const ReadScope scope(attempts);
    const bool done = read(copyOffset(geometry, copy, at), out);
    return {done, scope.failure()};
}

// Bytes `at` of the FAT from the first copy that gives them: every copy once, and only
// when none does, every copy with all its attempts. The failure kept is the first copy's
// that failed.
CopyRead readFromAnyCopy(const FatGeometry& geometry, const FatReadFunction& read, std::uint64_t at,
                         std::span<std::uint8_t> out, Attempts attempts) {
    CopyRead result;
    for (const Attempts round : {Attempts::One, Attempts::All}) {
        if (round == Attempts::All && attempts == Attempts::One) break;
        for (std::uint32_t copy = 0; copy < geometry.fatCount; ++copy) {
            const CopyRead got = readCopy(geometry, read, copy, at, out, round);
            if (!result.failure) result.failure = got.failure;
            if (got.read) {
                result.read = true;
                return result;
            }
        }
    }
    return result;
}

// Fills `piece`, at byte `at` of a copy, sector by sector from the first copy that gives
// each sector.
void rescuePiece(const FatGeometry& geometry, engine::disk::SectorPass& pass, std::uint64_t at,
                 std::span<std::uint8_t> piece) {
    const std::vector<SectorState> sectors = pass.readSectors(at / kSectorSize, piece);
    std::uint64_t lost = 0;
    for (std::size_t k = 0; k <= sectors.size(); ++k) {
        if (k < sectors.size() && sectors[k] != SectorState::Read) {
            ++lost;
            continue;
        }
        if (lost != 0) logUnreadable(geometry, at + (k - lost) * kSectorSize, lost * kSectorSize);
        lost = 0;
    }
}

}  // namespace

FatCopies readFatCopies(const FatGeometry& geometry, const FatReadFunction& read,
                        const std::function<bool()>& goOn) {
    FatCopies result;
    result.bytes.assign(geometry.fatBytesInUse(), 0);
    const std::uint64_t total = result.bytes.size();
    const bool compare = geometry.fatCount >= 2;
    std::vector<std::uint8_t> second(compare ? std::min(total, kPieceBytes) : 0);
    // Sectors that a copy could not give and another did cost nothing, but tell of a
    // failing disk: each run of them is reported once, as the pass reports those that no
    // copy gives.
    std::optional<std::uint64_t> takenUntil;
    // One pass over the FAT's sectors: a dead region of copy 1 found in one piece is
    // skipped in the next.
    engine::disk::SectorPass pass(
        [&](std::uint64_t first, std::span<std::uint8_t> out, Attempts attempts) -> std::uint64_t {
            const CopyRead got = readFromAnyCopy(geometry, read, first * kSectorSize, out, attempts);
            if (!got.read) return 0;
            if (got.failure) {
                if (takenUntil != first) report(got.failure);
                takenUntil = first + (out.size() + kSectorSize - 1) / kSectorSize;
            }
            return out.size();
        },
        total / kSectorSize);
    if (goOn) pass.setGoOn(goOn);
    for (std::uint64_t at = 0; at < total && (!goOn || goOn()); at += kPieceBytes) {
        const std::uint64_t length = std::min(kPieceBytes, total - at);
        const std::span<std::uint8_t> piece(result.bytes.data() + at, length);
        const std::span<std::uint8_t> twin(second.data(), compare ? length : 0);
        // A piece is read whole once from each copy; a sector that fails is taken from
        // another copy before any attempt is repeated.
        const CopyRead copy1 = readCopy(geometry, read, 0, at, piece, Attempts::One);
        if (!compare) {
            if (!copy1.read) rescuePiece(geometry, pass, at, piece);
            continue;
        }
        const CopyRead copy2 = readCopy(geometry, read, 1, at, twin, Attempts::One);
        if (copy1.read && copy2.read) {
            if (!std::equal(piece.begin(), piece.end(), twin.begin())) result.copiesDiffer = true;
            continue;
        }
        result.copiesDiffer = true;
        if (copy1.read) {
            report(copy2.failure);
            continue;
        }
        if (copy2.read) {
            report(copy1.failure);
            std::copy(twin.begin(), twin.end(), piece.begin());
            const std::uint64_t first = copyOffset(geometry, 0, at) / kSectorSize;
            Log(kLogWarning, "CFAT.Initialize: FAT1 sectors %llu-%llu not read whole, taken from FAT2",
                static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + length / kSectorSize - 1));
            continue;
        }
        rescuePiece(geometry, pass, at, piece);
    }
    return result;
}
