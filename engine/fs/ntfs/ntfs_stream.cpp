/*
 * Splits a sector-aligned byte range of a stream into one piece per run it crosses and maps each
 * piece to drive sectors. readStreamSalvaging reads only the stored part of each piece through the
 * sector pass and counts the rest as zeros.
 */
#include "engine/fs/ntfs/ntfs_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/sector_size.h"

namespace ntfs {

bool forEachStreamPiece(const StreamPlace& place, std::uint64_t offset, std::uint64_t length,
                        const std::function<bool(const StreamPiece&)>& visit) {
    const std::uint64_t clusterSize = place.sectorsPerCluster * kSectorSize;
    std::uint64_t at = 0;
    while (at < length) {
        const std::uint64_t position = offset + at;
        const std::uint64_t vcn = position / clusterSize;
        const std::uint64_t inCluster = position % clusterSize;
        const DataRun* run = findRun(place.runs, vcn);
        if (!run) return false;
        // The rest of this run, as far as wanted.
        const std::uint64_t clustersLeft = run->vcnEnd - vcn + 1;
        const std::uint64_t wanted = length - at;
        const std::uint64_t span =
            clustersLeft > wanted / clusterSize + 1 ? wanted : std::min(wanted, clustersLeft * clusterSize - inCluster);
        const std::uint64_t stored =
            run->sparse || position >= place.initialized ? 0 : std::min(span, place.initialized - position);
        const std::uint64_t lcn = run->clusterBegin + (vcn - run->vcnStart);
        if (!visit({at, span, lcn * place.sectorsPerCluster + inCluster / kSectorSize, stored})) return false;
        at += span;
    }
    return true;
}

std::vector<bool> readStreamSalvaging(engine::disk::SectorPass& pass, const StreamPlace& place,
                                      std::uint64_t offset, std::span<std::uint8_t> out) {
    std::vector<bool> read(out.size() / kSectorSize, false);
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    // The result is ignored: sectors after an unmapped VCN stay zero with their flags false.
    forEachStreamPiece(place, offset, out.size(), [&](const StreamPiece& piece) {
        const std::uint64_t first = piece.at / kSectorSize;
        const std::uint64_t sectors = (piece.stored + kSectorSize - 1) / kSectorSize;
        if (sectors > 0) {
            const std::vector<engine::disk::SectorState> states =
                pass.readRun(piece.sector, out.subspan(piece.at, sectors * kSectorSize));
            for (std::uint64_t k = 0; k < sectors; ++k) {
                read[first + k] = states[k] == engine::disk::SectorState::Read;
            }
            // The tail of the last stored sector lies past the initialised size.
            std::memset(out.data() + piece.at + piece.stored, 0, sectors * kSectorSize - piece.stored);
        }
        // Sectors past the stored ones read as zeros and count as read. With 512-byte sectors,
        // stored 1000 in a 4096-byte piece reads 2 sectors, zeroes bytes 1000-1023 and flags
        // sectors 2-7 true.
        std::fill(read.begin() + static_cast<std::ptrdiff_t>(first + sectors),
                  read.begin() + static_cast<std::ptrdiff_t>(first + piece.length / kSectorSize), true);
        return true;
    });
    return read;
}

}  // namespace ntfs
