/*
 * Installs static DoFileRecovery and FileGetPath callbacks that reach the one live CopyEngine
 * through a process-wide atomic pointer. Each recovery request is recorded in calls_ and counted
 * in running_, then written by Run as PatternByte data in pieceSize chunks. An optional hold is
 * coordinated with WaitUntilHeld and Release over one mutex and condition variable. The destructor
 * releases any hold and waits for running_ to reach zero before clearing the pointer, so a copy
 * under way finishes first.
 */
#include "wizard/recovery/copy_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "engine/messages.h"
#include "platform/handles.h"
#include "platform/messages.h"
#include "wizard/support/recovery_request_view.h"

namespace {

// The callbacks are static, so this is how they find their engine; it is null while none exists.
std::atomic<CopyEngine*> active{nullptr};

}  // namespace

CopyEngine::CopyEngine(EngineSettings& settings)
    : settings_(settings), table_([] {
          EngineApi api{};
          api.DoFileRecovery = &CopyEngine::DoFileRecovery;
          api.FileGetPath = &CopyEngine::FileGetPath;
          return api;
      }()),
      installed_(table_) {
    CopyEngine* expected = nullptr;
    // A second live engine would leave the callbacks with two candidates, so its construction
    // throws logic_error instead.
    if (!active.compare_exchange_strong(expected, this)) throw std::logic_error("one copy engine at a time");
}

CopyEngine::~CopyEngine() {
    // Release comes first: a copy waiting at its hold would otherwise never finish, and the wait
    // below would not return.
    Release();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
    // Cleared only after running_ is zero, so no callback still in progress loses its engine.
    active.store(nullptr);
}

std::uint8_t CopyEngine::PatternByte(std::uint64_t recordNumber, std::uint64_t offset) {
    // Truncated to a byte; offset*7 alone repeats every 256 bytes, and offset/251 shifts it. For
    // record 1, offset 0 gives 13, offset 1 gives 20, and offset 251 gives 1771, which is 235 as a
    // byte.
    return static_cast<std::uint8_t>(offset * 7 + recordNumber * 13 + offset / 251);
}

bool CopyEngine::WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    // Returns false if no copy reaches its hold within ten seconds. held_ is never reset, so after
    // one hold this returns true at once.
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
}

void CopyEngine::Release() {
    std::lock_guard lock(mutex_);
    // released_ is never reset either: once released, later copies pass holdBeforePiece without
    // stopping.
    released_ = true;
    changed_.notify_all();
}

std::vector<CopyEngine::Call> CopyEngine::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

const char16_t* CopyEngine::FileGetPath(FoundFileRecord* record) {
    CopyEngine& engine = *active.load();
    const auto found = engine.paths.find(record->RecordNumber);
    return found == engine.paths.end() ? u"" : found->second.c_str();
}

int CopyEngine::DoFileRecovery(RecoveryRequest* request) {
    CopyEngine& engine = *active.load();
    const RequestedCopy copy = RequestedCopyOf(*request);
    {
        std::lock_guard lock(engine.mutex_);
        // The call is recorded and counted under the lock before any work, so the destructor waits
        // for it.
        engine.calls_.push_back({QString::fromStdU16String(copy.target).toStdString(), copy.record.Size});
        ++engine.running_;
    }
    if (engine.refuseToStart) {
        // No file is opened; the request is answered as never created.
        AnswerRequest(*request, CopyEnd::NotCreated, 0);
    } else {
        engine.Run(*request);
    }
    std::lock_guard lock(engine.mutex_);
    --engine.running_;
    engine.changed_.notify_all();
    // Always 0; how the copy ended travels in the request.
    return 0;
}

void CopyEngine::Run(RecoveryRequest& request) {
    const RequestedCopy job = RequestedCopyOf(request);
    // Each copy starts with the flag at 1, so only a 0 written while this copy runs stops it.
    std::atomic_ref<std::int32_t>(settings_.WorkFlag).store(1);
    const std::string path = QString::fromStdU16String(job.target).toStdString();
    // O_NOFOLLOW makes a link at the target fail the open, which is answered NotCreated; O_TRUNC
    // replaces an existing file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        AnswerRequest(request, CopyEnd::NotCreated, 0);
        return;
    }
    const std::uint64_t size = job.record.Size;
    std::vector<std::uint8_t> piece;
    std::size_t index = 0;
    CopyEnd end = CopyEnd::Whole;
    for (std::uint64_t offset = 0; offset < size; offset += pieceSize, ++index) {
        // With pieceSize 1000 and holdBeforePiece 2, pieces 0 and 1 are written, then the copy
        // waits here with held_ set.
        if (index == holdBeforePiece) {
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }
        if (stopsWhileReading && std::atomic_ref<std::int32_t>(settings_.WorkFlag).load() == 0) {
            end = CopyEnd::Stopped;
            break;
        }
        piece.resize(static_cast<std::size_t>(std::min(pieceSize, size - offset)));
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = PatternByte(job.record.RecordNumber, offset + i);
        if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) {
            end = CopyEnd::WriteFailed;
            break;
        }
        // The percent is taken at the piece's start: a 10000-byte file in 1000-byte pieces reports
        // 0 up to 90. A size of 0 never enters the loop, so nothing divides by zero.
        PostMessageW(job.progressWindow, WM_ENGINE_RECOVERY_PROGRESS, 0, static_cast<LPARAM>(offset * 100 / size));
        // Checked after the write, so a stop during the hold still lets the held piece be written:
        // 3000 bytes in the example above.
        if (std::atomic_ref<std::int32_t>(settings_.WorkFlag).load() == 0) {
            end = CopyEnd::Stopped;
            break;
        }
    }
    ::close(fd);
    // index is the piece the loop broke on, so only a stop during the first piece removes the
    // output.
    if (end == CopyEnd::Stopped && index == 0) ::unlink(path.c_str());
    AnswerRequest(request, end, 0);
}
