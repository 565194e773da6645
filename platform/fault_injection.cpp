/*
 * Gives tests a RawDevice over bytes in memory, and a wrapper whose reads and opens first ask a
 * shared FaultPlan what to do. The plan logs every read. It then applies, in this order, a pending
 * handle kill, the first rule whose byte range overlaps the read, or the read cut. One mutex
 * guards its counters and callback.
 */
#include "platform/fault_injection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

MemoryDevice::MemoryDevice(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
    : bytes_(std::move(bytes)) {}

IoResult MemoryDevice::readAt(std::uint64_t offset, void* buffer, std::size_t bytes) {
    // A read that starts at or past the end gives zero bytes and no error, as at the end of a
    // device.
    if (offset >= bytes_->size()) return {0, 0};
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes, bytes_->size() - offset));
    std::memcpy(buffer, bytes_->data() + offset, count);
    return {count, 0};
}

DeviceGeometry MemoryDevice::geometry() const {
    // The first field counts whole 255 × 63 × 512-byte units, so a 10,000,000-byte image gives 1
    // and anything smaller gives 0.
    return DeviceGeometry{bytes_->size() / (255 * 63 * 512), 255, 63, 512};
}

std::unique_ptr<RawDevice> MemoryDevice::duplicate() const {
    return std::make_unique<MemoryDevice>(bytes_);
}

void FaultPlan::failReads(std::uint64_t first, std::uint64_t last, int error, int times) {
    std::lock_guard guard(lock_);
    // times becomes the rule's remaining count: 0 makes the rule inert, and -1 is never counted
    // down, so that rule fails every overlapping read.
    rules_.push_back({first, last, error, times});
}

void FaultPlan::cutReadsAt(std::uint64_t end) {
    std::lock_guard guard(lock_);
    cutAt_ = end;
}

void FaultPlan::killHandleOnce() {
    std::lock_guard guard(lock_);
    killHandle_ = true;
}

void FaultPlan::failOpens(int error, int times) {
    std::lock_guard guard(lock_);
    openError_ = error;
    openFailures_ = times;
}

std::size_t FaultPlan::failedReads() const {
    std::lock_guard guard(lock_);
    return failedReads_;
}

std::vector<FaultPlan::ReadCall> FaultPlan::reads() const {
    std::lock_guard guard(lock_);
    return reads_;
}

int FaultPlan::opens() const {
    std::lock_guard guard(lock_);
    return opens_;
}

void FaultPlan::onFailedRead(std::function<void(std::size_t)> call) {
    std::lock_guard guard(lock_);
    onFailedRead_ = std::move(call);
}

int FaultPlan::beforeRead(std::uint64_t offset, std::size_t& bytes) {
    std::function<void(std::size_t)> call;
    std::size_t failed = 0;
    int error = 0;
    {
        std::lock_guard guard(lock_);
        reads_.push_back({offset, bytes});
        // A killed handle is logged, but it is neither counted in failedReads nor reported to the
        // callback.
        if (killHandle_) {
            killHandle_ = false;
            return EBADF;
        }
        const std::uint64_t end = offset + bytes;
        for (Rule& rule : rules_) {
            // Half-open overlap: with a rule over [1024, 2048), a 512-byte read at 512 ends at
            // 1024 and passes, while one at 1536 fails.
            if (rule.remaining == 0 || end <= rule.first || offset >= rule.last) continue;
            if (rule.remaining > 0) --rule.remaining;
            // Only the first live overlapping rule acts and is counted down.
            failed = ++failedReads_;
            error = rule.error;
            call = onFailedRead_;
            break;
        }
        // The cut only shortens reads that no rule failed. With the cut at 1000, a 1024-byte read
        // at 512 may deliver 488 bytes, and one at 1200 none.
        if (error == 0 && end > cutAt_) bytes = offset >= cutAt_ ? 0 : static_cast<std::size_t>(cutAt_ - offset);
    }
    // Outside the lock: the call may read the plan.
    if (call) call(failed);
    return error;
}

int FaultPlan::beforeOpen() {
    std::lock_guard guard(lock_);
    ++opens_;
    if (openFailures_ == 0) return 0;
    // A negative count is never counted down, so every later open gets openError_.
    if (openFailures_ > 0) --openFailures_;
    return openError_;
}

namespace {

class FaultyDevice final : public RawDevice {
public:
    FaultyDevice(std::unique_ptr<RawDevice> inner, std::shared_ptr<FaultPlan> plan)
        : inner_(std::move(inner)), plan_(std::move(plan)) {}

    IoResult readAt(std::uint64_t offset, void* buffer, std::size_t bytes) override {
        // bytes may come back shortened by the cut, and the inner read is then asked for only that
        // many.
        if (const int error = plan_->beforeRead(offset, bytes)) return {0, error};
        return inner_->readAt(offset, buffer, bytes);
    }
    std::optional<std::uint64_t> byteSize() const override { return inner_->byteSize(); }
    std::uint32_t logicalSectorSize() const override { return inner_->logicalSectorSize(); }
    DeviceGeometry geometry() const override { return inner_->geometry(); }
    std::optional<PartitionExtent> partition() const override { return inner_->partition(); }
    std::optional<dev_t> deviceNumber() const override { return inner_->deviceNumber(); }
    // The duplicate wraps the inner device's duplicate with the same plan, so its reads follow and
    // count in that plan; it is null when the inner device gives none.
    std::unique_ptr<RawDevice> duplicate() const override {
        auto copy = inner_->duplicate();
        if (!copy) return nullptr;
        return std::make_unique<FaultyDevice>(std::move(copy), plan_);
    }

private:
    std::unique_ptr<RawDevice> inner_;
    std::shared_ptr<FaultPlan> plan_;
};

}  // namespace

DeviceOpener faultyOpener(std::shared_ptr<FaultPlan> plan, DeviceOpener inner) {
    return [plan = std::move(plan), inner = std::move(inner)](const std::string& path,
                                                              OpenMode mode) -> OpenResult {
        // A failed open never reaches inner, yet opens() counts it all the same.
        if (const int error = plan->beforeOpen()) return {nullptr, error};
        OpenResult opened = inner(path, mode);
        if (!opened.device) return opened;
        return {std::make_unique<FaultyDevice>(std::move(opened.device), plan), 0};
    };
}

DeviceOpener memoryOpener(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    // Path and mode are ignored: each open returns a new MemoryDevice sharing the same bytes.
    return [bytes = std::move(bytes)](const std::string&, OpenMode) -> OpenResult {
        return {std::make_unique<MemoryDevice>(bytes), 0};
    };
}

}  // namespace platform
