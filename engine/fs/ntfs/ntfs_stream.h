#pragma once
// Where the bytes of a non-resident stream lie on the drive, piece by piece along its
// runs, and reads of them through a sector pass, so that a bad sector or a dead region
// costs the stream only what it held.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/disk/sector_pass.h"
#include "engine/fs/ntfs/ntfs_runs.h"

namespace ntfs {

// Where a stream's bytes are: the clusters of `runs`, `sectorsPerCluster` sectors each,
// stored up to `initialized` bytes (the rest reads as zeros).
struct StreamPlace {
    const RunList& runs;
    std::uint64_t initialized;
    std::uint64_t sectorsPerCluster;
};

// A piece of a byte range of a stream that one run holds.
struct StreamPiece {
    std::uint64_t at;      // bytes into the range
    std::uint64_t length;  // bytes of the range it covers, whole sectors
    std::uint64_t sector;  // the drive sector its stored bytes start at
    std::uint64_t stored;  // bytes of it on disk (0 for a sparse run); the rest reads as zeros
};

// Calls `visit` for each piece of the stream's bytes [offset, offset + length), in order;
// both are whole sectors. False when no run maps a piece (the pieces before it were
// visited) or `visit` returned false.
bool forEachStreamPiece(const StreamPlace& place, std::uint64_t offset, std::uint64_t length,
                        const std::function<bool(const StreamPiece&)>& visit);

// Reads the stream's bytes [offset, offset + out.size()) through `pass`, which numbers the
// drive's sectors. One flag per sector of `out`: true when it was read or reads as zeros;
// the others are left zero.
std::vector<bool> readStreamSalvaging(engine::disk::SectorPass& pass, const StreamPlace& place,
                                      std::uint64_t offset, std::span<std::uint8_t> out);

}  // namespace ntfs
