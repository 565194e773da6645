#pragma once
// The read policy that drives and volumes share: a run of sectors is attempted up to
// EngineSettings.ReadRetries times, each failed attempt posts one WM_ENGINE_IO_ERROR
// report and pauses EngineSettings.RetryPause milliseconds, and a dead handle is reopened
// once. Inside a ReadScope the passes that read a failing disk sector by sector set the
// attempts themselves and report the failures once per run.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "engine/records.h"
#include "platform/raw_device.h"
#include "platform/win_types.h"

namespace engine::disk {

// Pauses between attempts; tests substitute one that only counts.
using Sleeper = std::function<void(std::uint32_t milliseconds)>;
Sleeper realSleeper();

struct ReadPolicy {
    std::int32_t retries = 0;
    std::uint32_t pauseMilliseconds = 0;
    HWND notifyWindow = 0;
};

// The settings record belongs to the library above this layer, which may replace it at
// any time (DriveInitialize does): it hands down, once as it loads, the source of the
// current record, and each read asks it again. The source returns null while there is
// no record.
using SettingsSource = const EngineSettings* (*)();
void setSettingsSource(SettingsSource current);

// The policy of the current settings record (10 attempts, no pause, no window before
// the library is initialised).
ReadPolicy currentReadPolicy();

// Copies the report into a LocalAlloc block and posts it to `window`; nothing is
// allocated for window 0, and the block is freed again when the post fails.
void postIoError(HWND window, const IoErrorReport& report);

// How many attempts a read inside a ReadScope makes: All, the settings' ReadRetries; One,
// a single attempt (none with ReadRetries 0), which only tells whether the sectors read.
// Every failed attempt of either is followed by the settings' RetryPause: a device that
// needs a rest after an error fails the read that follows it too soon.
enum class Attempts { All, One };

struct ReadFailure {
    std::uint32_t code;  // kIoErrorSeek or kIoErrorRead
    int error;
    std::uint32_t attempt;
    std::uint64_t position;  // bytes, base offset included
};

// While one lives, the reads its thread makes through readWithRetries (ReadSectors of
// drives and volumes, also under a file system's FileRead) make the scope's attempts,
// and their failures are kept here instead of being posted one per attempt: the caller
// reports a run of them once. The innermost scope of a thread applies; the failure it
// kept (and a measure offered) passes on to the scope around it when it ends.
class ReadScope {
public:
    // `goOn`, when given, is asked between attempts: false ends the read's attempts.
    explicit ReadScope(Attempts attempts, std::function<bool()> goOn = {});
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    // The thread's innermost scope, null outside any.
    static ReadScope* current();
    Attempts attempts() const { return attempts_; }
    bool stopped() const { return goOn_ && !goOn_(); }
    void fail(const ReadFailure& failure) { failure_ = failure; }
    // The last failed attempt made in the scope, if any.
    const std::optional<ReadFailure>& failure() const { return failure_; }

    // Measures and keeps, on the drive that offered it, the dead region that a sector
    // which failed every attempt in this scope opens; the pass runs it once it has
    // reported the failure, and it gives up when `stopped` says so. True when the sector
    // opens a dead region; false when the sectors after it read.
    using DeadRegionMeasure = std::function<bool(const std::function<bool()>& stopped)>;
    void offerDeadRegionMeasure(DeadRegionMeasure measure) { measure_ = std::move(measure); }
    DeadRegionMeasure takeDeadRegionMeasure() { return std::exchange(measure_, {}); }

private:
    Attempts attempts_;
    std::function<bool()> goOn_;
    std::optional<ReadFailure> failure_;
    DeadRegionMeasure measure_;
    ReadScope* outer_;
};

// Posts the failure as one report to `window` (nothing for window 0).
void postIoError(HWND window, const ReadFailure& failure);

struct SectorRun {
    std::uint64_t position;  // bytes, base offset included
    void* buffer;
    std::size_t bytes;
};

// One read attempt on the current handle.
using ReadOnce = std::function<platform::IoResult(const SectorRun& run)>;
// Reopens the source; 0, or the errno of the failed open.
using Reopen = std::function<int()>;

// Returns the bytes of the successful attempt (a short read at the end of the device
// included), 0 when every attempt failed.
std::uint64_t readWithRetries(const SectorRun& run, const ReadPolicy& policy,
                              const Sleeper& sleep, const ReadOnce& readOnce,
                              const Reopen& reopen);

}  // namespace engine::disk
