/*
 * Reads a FAT file's bytes by one of three routes: straight on from a fixed disk position, along
 * the file's cluster chain, or across the free clusters from its first cluster onward. The cluster
 * routes get a cluster list from clustersFor, which keeps the last list built in a cache shared
 * between threads under cacheLock_. readClusters merges clusters that lie next to each other on
 * disk into single reads, and readAt turns each read into whole-sector drive reads. A chain that
 * ends on a free FAT entry is carried on with the clusters that follow it, and guessedStart
 * reports where that guess begins.
 */
#include "engine/fs/fat/fat_data.h"

#include <algorithm>
#include <cstring>

#include "engine/disk/drive.h"
#include "engine/fs/fat/fat_sectors.h"
#include "engine/log.h"
#include "engine/sector_size.h"

namespace {

std::uint64_t roundUpToSector(std::uint64_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize * kSectorSize; }

}  // namespace

FatFileData::FatFileData(CDrive& drive, const FatGeometry& geometry, const FatTable& fat)
    : drive_(drive), geometry_(geometry), fat_(fat) {}

std::uint64_t FatFileData::read(const FileReadRequest& request, FatReadMode mode) {
    const FoundFileRecord* record = request.record;
    if (request.size == 0 || !record || !request.buffer) return 0;
    auto* buffer = static_cast<std::uint8_t*>(request.buffer);
    const std::uint64_t room = roundUpToSector(request.size);
    // A size within 511 of 2^64 wraps when rounded, so room comes out smaller than size and the
    // read is refused.
    if (room < request.size) return 0;
    if (mode == FatReadMode::Contiguous) {
        // Refuses a DataPosition + offset sum that would pass 2^64.
        if (record->DataPosition > ~std::uint64_t{0} - request.offset) return 0;
        return readAt(record->DataPosition + request.offset, request.size, buffer, room);
    }
    // In the cluster modes RecordNumber is taken as the file's first cluster.
    const std::uint64_t first = record->RecordNumber;
    if (!geometry_.isDataCluster(first)) return 0;
    if (request.offset > ~std::uint64_t{0} - request.size) return 0;
    const bool deleted = mode == FatReadMode::FreeClusters;
    // Clusters that reach the request's end, rounded up: offset 0 and size 5000 with 4096-byte
    // clusters give (5000 + 4095) / 4096 = 2.
    const std::uint64_t needed = (request.offset + request.size + geometry_.bytesPerCluster - 1) /
                                 geometry_.bytesPerCluster;
    const auto list = clustersFor(static_cast<std::uint32_t>(first), deleted, needed);
    return readClusters(*list, request.offset, request.size, buffer);
}

std::shared_ptr<const FatFileData::ClusterList> FatFileData::clustersFor(std::uint32_t first, bool deleted,
                                                                         std::uint64_t needed) {
    {
        std::lock_guard lock(cacheLock_);
        // A cached list serves only the same first cluster and mode, and only when it is complete
        // or already long enough.
        if (cached_ && cached_->first == first && cached_->deleted == deleted &&
            (cached_->complete || cached_->clusters.size() >= needed)) {
            return cached_;
        }
    }
    // Built without the lock held, so two threads may build lists at the same time; the last one
    // stored wins, and each thread reads from its own list.
    auto list = std::make_shared<ClusterList>();
    list->first = first;
    list->deleted = deleted;
    if (deleted) {
        // Ask for a few more than needed so that sequential reads reuse the list.
        const std::uint64_t wanted = std::min<std::uint64_t>(needed, geometry_.clusterCount) * 2;
        list->clusters = freeClustersFrom(first, wanted);
        // Fewer free clusters than wanted means the scan reached the volume's last cluster.
        list->complete = list->clusters.size() < wanted;
    } else {
        list->clusters = chainOf(first, list->guessedFrom);
        list->complete = true;
        if (list->guessedFrom && list->clusters.size() < needed) {
            const std::uint32_t last = list->clusters.back();
            const std::uint64_t wanted = std::min<std::uint64_t>(needed, geometry_.clusterCount) * 2;
            // For a chain [10, 11] cut short with needed 5: wanted is 10, and clusters 12 to 19
            // are added, which brings the list to 10, unless the volume ends sooner.
            const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{last} + 1 + wanted - list->clusters.size(),
                                                              std::uint64_t{geometry_.lastCluster()} + 1);
            for (std::uint64_t cluster = last + 1; cluster < end; ++cluster) {
                list->clusters.push_back(static_cast<std::uint32_t>(cluster));
            }
            // The guessed list is complete only when it reaches the volume's last cluster.
            list->complete = end == std::uint64_t{geometry_.lastCluster()} + 1;
        }
    }
    std::lock_guard lock(cacheLock_);
    cached_ = list;
    return list;
}

std::vector<std::uint32_t> FatFileData::chainOf(std::uint32_t first,
                                                std::optional<std::size_t>& guessedFrom) const {
    std::vector<std::uint32_t> chain = fat_.chain(first);
    // A chain cut short by a free entry (as a part of the FAT that no copy could give
    // reads) goes on in a row from there: the file's own later clusters still show
    // allocated, so they cannot be told from others.
    guessedFrom.reset();
    if (!chain.empty() && fat_.value(chain.back()) == 0) guessedFrom = chain.size();
    return chain;
}

std::optional<std::uint64_t> FatFileData::guessedStart(std::uint64_t first) {
    if (!geometry_.isDataCluster(first)) return std::nullopt;
    std::shared_ptr<const ClusterList> list;
    {
        std::lock_guard lock(cacheLock_);
        // Only a chain list holds guessedFrom; a free-cluster list for the same cluster is
        // ignored.
        if (cached_ && cached_->first == first && !cached_->deleted) list = cached_;
    }
    std::optional<std::size_t> guessedFrom;
    if (list) {
        guessedFrom = list->guessedFrom;
    } else {
        // Followed again: its faults were logged when the data was read.
        const engine::QuietLogScope quiet;
        chainOf(static_cast<std::uint32_t>(first), guessedFrom);
    }
    if (!guessedFrom) return std::nullopt;
    // The byte offset in the file where guessing begins: guessedFrom 2 with 4096-byte clusters
    // gives 8192.
    return std::uint64_t{*guessedFrom} * geometry_.bytesPerCluster;
}

std::vector<std::uint32_t> FatFileData::freeClustersFrom(std::uint32_t first, std::uint64_t needed) const {
    std::vector<std::uint32_t> clusters;
    for (std::uint64_t cluster = first; cluster <= geometry_.lastCluster() && clusters.size() < needed; ++cluster) {
        if (!fat_.isAllocated(static_cast<std::uint32_t>(cluster))) {
            clusters.push_back(static_cast<std::uint32_t>(cluster));
        }
    }
    return clusters;
}

std::uint64_t FatFileData::readClusters(const ClusterList& list, std::uint64_t offset, std::uint64_t size,
                                        std::uint8_t* buffer) {
    const std::uint64_t clusterBytes = geometry_.bytesPerCluster;
    const std::uint64_t room = roundUpToSector(size);
    const std::uint64_t end = offset + size;
    std::uint64_t position = offset;
    while (position < end) {
        const std::uint64_t index = position / clusterBytes;
        if (index >= list.clusters.size()) break;
        // Merge clusters that follow each other on the disk into one read.
        std::uint64_t last = index;
        while (last + 1 < list.clusters.size() && list.clusters[last + 1] == list.clusters[last] + 1 &&
               (last + 1) * clusterBytes < end) {
            ++last;
        }
        const std::uint64_t within = position - index * clusterBytes;
        // With offset 1000, size 6000, 4096-byte clusters and clusters [7, 8], one run covers
        // both: within is 1000, runBytes 7192, and 6000 bytes are read at once.
        const std::uint64_t runBytes = (last - index + 1) * clusterBytes - within;
        const std::uint64_t wanted = std::min(end - position, runBytes);
        const std::uint64_t done = position - offset;
        const std::uint64_t got = readAt(geometry_.clusterOffset(list.clusters[index]) + within, wanted,
                                         buffer + done, room - done);
        position += got;
        // A short read ends the whole request, so the count returned covers only bytes in an
        // unbroken run from the offset.
        if (got < wanted) break;
    }
    return position - offset;
}

std::uint64_t FatFileData::readAt(std::uint64_t position, std::uint64_t size, std::uint8_t* out,
                                  std::uint64_t room) {
    const std::uint64_t lead = position % kSectorSize;
    const std::uint64_t span = roundUpToSector(lead + size);
    // An aligned read with room for whole sectors goes straight into the caller's buffer; the
    // bytes read past size land in the rounded-up room.
    if (lead == 0 && span <= room) {
        return std::min(size, readDriveBytes(drive_, position, {out, span}));
    }
    // Unaligned or without room for whole sectors: go through a sector-aligned copy.
    std::uint64_t done = 0;
    std::vector<std::uint8_t> bounce(std::min(span, kFatMaxReadBytes));
    std::uint64_t sectorStart = position - lead;
    std::uint64_t skip = lead;
    while (done < size) {
        // Position 1100 and size 100 give lead 76, so one 512-byte sector is read from 1024 and
        // bytes 76 to 175 of it are copied.
        const std::uint64_t piece = std::min<std::uint64_t>(bounce.size(), roundUpToSector(skip + size - done));
        const std::uint64_t got = readDriveBytes(drive_, sectorStart, {bounce.data(), piece});
        const std::uint64_t usable = got > skip ? std::min(got - skip, size - done) : 0;
        std::memcpy(out + done, bounce.data() + skip, usable);
        done += usable;
        if (got < piece) break;
        sectorStart += piece;
        skip = 0;
    }
    return done;
}
