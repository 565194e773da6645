/*
 * Reads the sectors of one source: a disk, volume or image, or a lost partition or region opened
 * through its parent's path. SetSource records the path and size. Initialize opens a shared
 * device, sizes it, and reads and parses the boot sectors. ReadSectors clamps the request, fails
 * fast on known dead regions, reads with retries, and may offer to measure a dead region.
 * deviceLock_ is held shared by reads and exclusively while the device is replaced. Lock's
 * exclusive claim is a separate handle.
 */
#include "engine/disk/drive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "engine/log.h"
#include "platform/text.h"

namespace {

constexpr char kUnknownFileSystem[] = "Unknown";

}  // namespace

// Defaults are 512-byte sectors, one sector per cluster, an unknown file system, no parent and
// all-ones device numbers.
CDrive::CDrive() : opener_(&platform::openRawDevice), sleeper_(engine::disk::realSleeper()) {
    std::memset(&info_, 0, sizeof info_);
    std::memset(boot_, 0, sizeof boot_);
    info_.BytesPerSector = kSectorSize;
    info_.BytesPerCluster = kSectorSize;
    info_.SectorsPerCluster = 1;
    info_.ParentId = -1;
    info_.FileSystemCode = kFileSystemNone;
    // sizeof includes the terminating NUL, so it is copied too.
    std::memcpy(info_.FileSystemName, kUnknownFileSystem, sizeof kUnknownFileSystem);
    info_.DeviceNumber.DeviceType = ~DWORD{0};
    info_.DeviceNumber.DeviceNumber = ~DWORD{0};
    info_.DeviceNumber.PartitionNumber = ~DWORD{0};
}

CDrive::~CDrive() = default;

void CDrive::SetSource(const DriveSource& source) {
    info_.Kind = source.kind;
    info_.BaseOffset = source.baseOffset;
    path_ = source.path;
    sourceSize_ = source.sizeBytes;
    partitionType_ = source.partitionType;
    partitionNumber_ = source.partitionNumber;
    diskPath_ = source.diskPath;
    const platform::SourceIdentity identity = platform::sourceIdentity(source.path);
    info_.SourceDevice = identity.device;
    info_.SourceInode = identity.inode;
    // A size of 0 means unknown; adoptSourceSize fills it in after the device opens.
    if (source.sizeBytes != 0) setSizeFromBytes(source.sizeBytes);
}

const std::string& CDrive::openPath() const {
    static const std::string none;
    // Lost partitions and regions open their parent's path; an unknown kind gives an empty path,
    // which openDevice reports as ENOENT.
    switch (info_.Kind) {
        case kDrivePhysical:
        case kDriveVolume:
        case kDriveImage:
            return path_;
        case kDriveLostPartition:
        case kDriveRegion:
            return parentPath_;
        default:
            return none;
    }
}

std::u16string CDrive::GetPath() const { return platform::toUtf16(path_); }

std::u16string CDrive::GetPhysicalPath() const {
    switch (info_.Kind) {
        case kDriveVolume:
            // A volume reports its disk's path when one is known, else its own.
            return platform::toUtf16(diskPath_.empty() ? path_ : diskPath_);
        case kDriveLostPartition:
        case kDriveRegion:
            return platform::toUtf16(parentPath_);
        default:
            return platform::toUtf16(path_);
    }
}

bool CDrive::Lock() {
    std::lock_guard guard(claimLock_);
    // Locking twice is harmless; the claim is a handle apart from device_, so reads keep going
    // through the shared one.
    if (claim_) return true;
    const std::string& path = openPath();
    platform::OpenResult claimed = opener_(path, platform::OpenMode::Exclusive);
    if (!claimed.device) {
        Log(kLogError, "CDrive.Lock: can't claim %s, code: %d", path.c_str(), claimed.error);
        // errno carries the opener's code to callers that only see false.
        errno = claimed.error;
        return false;
    }
    claim_ = std::move(claimed.device);
    return true;
}

bool CDrive::Unlock() {
    std::lock_guard guard(claimLock_);
    const bool held = claim_ != nullptr;
    claim_.reset();
    return held;
}

void CDrive::setSizeFromBytes(std::uint64_t bytes) {
    info_.SpaceTotal = bytes;
    // Whole 512-byte units of the byte size: no tail is lost to a geometry.
    info_.TotalSectors = bytes / kSectorSize;
    // Clusters follow the current BytesPerCluster: 1 MiB at 512 bytes gives 2048.
    if (info_.BytesPerCluster != 0) info_.TotalClusters = bytes / info_.BytesPerCluster;
}

int CDrive::openDevice() {
    const std::string& path = openPath();
    int error = ENOENT;
    try {
        std::unique_lock guard(deviceLock_);
        // The old device is dropped under the exclusive lock before opening anew, so no read uses
        // a handle being replaced; on failure device_ stays null.
        device_.reset();
        if (!path.empty()) {
            platform::OpenResult opened = opener_(path, platform::OpenMode::Shared);
            device_ = std::move(opened.device);
            error = device_ ? 0 : opened.error;
        }
    } catch (...) {
        Log(kLogWarning, "OpenDrive except");
        // Any exception while opening is reported as ENOMEM.
        return ENOMEM;
    }
    if (error != 0) Log(kLogError, "Can't open drive: %s, code: %d", path.c_str(), error);
    return error;
}

bool CDrive::OpenDrive() { return openDevice() == 0; }

void CDrive::Close() {
    std::unique_lock guard(deviceLock_);
    device_.reset();
}

bool CDrive::isOpen() const {
    std::shared_lock guard(deviceLock_);
    return device_ != nullptr;
}

std::unique_ptr<platform::RawDevice> CDrive::DuplicateDevice() const {
    std::shared_lock guard(deviceLock_);
    return device_ ? device_->duplicate() : nullptr;
}

// The size of a source that the drive array did not give is the source's own, past the
// base offset.
void CDrive::adoptSourceSize() {
    if (info_.TotalSectors != 0) return;
    std::shared_lock guard(deviceLock_);
    if (!device_) return;
    const std::uint64_t bytes = device_->byteSize().value_or(0);
    // A 10 MiB image with a 1 MiB base offset gets 9 MiB; a size not above the offset leaves the
    // drive empty.
    if (bytes > info_.BaseOffset) setSizeFromBytes(bytes - info_.BaseOffset);
}

std::uint32_t CDrive::Initialize() {
    // Known dead regions are forgotten on every initialisation, so a drive found anew learns them
    // again.
    deadRegions_.clear();
    if (!OpenDrive()) return 0;
    try {
        adoptSourceSize();
        // ParseBoot runs only when ReadBoot returns a nonzero count.
        if (ReadBoot() != 0) ParseBoot();
    } catch (...) {
        Log(kLogWarning, "CDrive.Initialize except");
    }
    // Saturated: a drive of 2^32 sectors or more must not look empty.
    const std::uint64_t sectors = info_.TotalSectors;
    // For 2^33 sectors this returns 4294967295 rather than a truncated value.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(sectors, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t CDrive::SetLetterAndInitialize(const char* letter) {
    if (letter) info_.Letter = letter[0];
    return Initialize();
}

std::uint64_t CDrive::ReadSectors(std::uint64_t lba, std::uint64_t count, void* buffer) {
    if (count == 0) return 0;
    if (!isOpen()) {
        Log(kLogWarning, "ReadSectors: Drive not opened, try open");
        if (const int error = openDevice()) {
            // A pass reading sector by sector counts this as a failed read, not as data
            // that ends here.
            if (engine::disk::ReadScope* scope = engine::disk::ReadScope::current()) {
                scope->fail({kIoErrorSeek, error, 0, lba * kSectorSize + info_.BaseOffset});
            }
            return 0;
        }
    }
    // The first sector is checked before the clamp, which would otherwise underflow.
    const std::uint64_t total = info_.TotalSectors;
    // With 100 sectors, lba 98 and count 5, the count becomes 2.
    if (lba >= total) return 0;
    count = std::min(count, total - lba);
    constexpr std::uint64_t kMaxSectors = std::numeric_limits<std::uint64_t>::max() / kSectorSize;
    // These guards reject a byte position whose multiplication or base-offset addition would wrap.
    if (lba > kMaxSectors || count > kMaxSectors) return 0;
    const std::uint64_t position = lba * kSectorSize + info_.BaseOffset;
    if (position < info_.BaseOffset) return 0;

    const engine::disk::SectorRun run{position, buffer,
                                      static_cast<std::size_t>(count * kSectorSize)};
    const engine::disk::ReadPolicy policy = engine::disk::currentReadPolicy();
    engine::disk::ReadScope* scope = engine::disk::ReadScope::current();
    // Dead regions are stored in device sectors, so the base offset is added in sector units.
    const std::uint64_t deviceSector = lba + info_.BaseOffset / kSectorSize;
    // Only within a ReadScope does a known dead region fail at once, with no device read,
    // reporting at least one attempt.
    if (scope && deadRegions_.touches(deviceSector, count)) {
        scope->fail({kIoErrorRead, EIO, static_cast<std::uint32_t>(std::max(policy.retries, 1)), position});
        return 0;
    }
    // Each attempt holds the shared lock, so a reopen by openDevice cannot swap the device
    // mid-read.
    auto readOnce = [this](const engine::disk::SectorRun& r) -> platform::IoResult {
        std::shared_lock guard(deviceLock_);
        if (!device_) return {0, EBADF};
        return device_->readAt(r.position, r.buffer, r.bytes);
    };
    const std::uint64_t bytes =
        engine::disk::readWithRetries(run, policy, sleeper_, readOnce, [this] { return openDevice(); });
    // A measure is offered only for a one-sector read that used every attempt and ended in a read
    // error at this exact position.
    if (bytes == 0 && count == 1 && scope && scope->attempts() == engine::disk::Attempts::All &&
        scope->failure() && scope->failure()->code == kIoErrorRead && scope->failure()->position == position) {
        scope->offerDeadRegionMeasure(
            [this, lba](const std::function<bool()>& stopped) { return learnDeadRegion(lba, stopped); });
    }
    return bytes;
}

bool CDrive::probeSector(std::uint64_t lba) {
    const std::uint64_t deviceSector = lba + info_.BaseOffset / kSectorSize;
    // Probes never touch sectors already known dead.
    if (deadRegions_.touches(deviceSector, 1)) return false;
    std::uint8_t scratch[kSectorSize];
    platform::IoResult result{0, EBADF};
    {
        std::shared_lock guard(deviceLock_);
        if (device_) result = device_->readAt(lba * kSectorSize + info_.BaseOffset, scratch, kSectorSize);
    }
    // A short read counts as a failure, followed by the policy's pause.
    if (result.ok() && result.bytes == kSectorSize) return true;
    const std::uint32_t pause = engine::disk::currentReadPolicy().pauseMilliseconds;
    if (pause != 0) sleeper_(pause);
    return false;
}

bool CDrive::learnDeadRegion(std::uint64_t lba, const std::function<bool()>& stopped) {
    const std::optional<std::uint64_t> end = engine::disk::deadRegionEnd(
        lba, info_.TotalSectors, [this](std::uint64_t sector) { return probeSector(sector); }, stopped);
    if (!end) return false;
    const std::uint64_t base = info_.BaseOffset / kSectorSize;
    // The region is stored with the base added, in the same units ReadSectors checks against.
    deadRegions_.add(lba + base, *end + base);
    return true;
}

std::uint64_t CDrive::FileRead(const FileReadRequest& request) {
    try {
        if (request.size == 0 || !request.record || !request.buffer) return 0;
        const std::uint64_t start = request.record->DataPosition + request.offset;
        // The position must not wrap when the offset is added.
        if (start < request.offset) return 0;
        const std::uint64_t lba = start / kSectorSize;
        // The size is rounded up to whole sectors: 1000 bytes reads 2 sectors.
        const std::uint64_t count = request.size / kSectorSize + (request.size % kSectorSize != 0);
        const std::uint64_t read = ReadSectors(lba, count, request.buffer);
        if (read == 0) {
            Log(kLogError, "CDrive.FileRead: Can't read sector at: %I64d", lba);
            return 0;
        }
        // The count returned never exceeds the requested size.
        return std::min(read, request.size);
    } catch (...) {
        return 0;
    }
}
