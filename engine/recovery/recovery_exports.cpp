// The recovery exports: FileRecovery copies one file on a thread of its own, DoFileRecovery
// on the caller's.

#include <cstring>
#include <memory>

#include "engine/exports.h"
#include "engine/guard.h"
#include "engine/log.h"
#include "engine/recovery/recovery_writer.h"
#include "platform/handles.h"
#include "platform/text.h"

namespace {

// What one FileRecovery call owns: its own request and its own copy of the record.
struct RecoveryJob {
    RecoveryRequest request{};
    FoundFileRecord record{};
};

DWORD recoveryThread(void* parameter) {
    // Takes back the job that FileRecovery released, freeing it once runRecovery returns.
    std::unique_ptr<RecoveryJob> job(static_cast<RecoveryJob*>(parameter));
    return engine::guarded<DWORD>("Recovery_Thread.except", 0, [&] { return engine::runRecovery(job->request); });
}

}  // namespace

// Validates the arguments, then hands a private copy of the record and target path to a new
// thread. It returns that thread's handle, or nullptr when nothing was started.
UNDELETE_API HANDLE FileRecovery(const char16_t* targetPath, HWND progressWindow, FoundFileRecord* record) {
    if (!targetPath || !record) {
        Log(kLogError, "FileRecovery: no target or no file given");
        return nullptr;
    }
    // boundedLength stops at the capacity, so reaching it means the path, with its terminator,
    // would not fit TargetPath.
    if (platform::boundedLength(targetPath, kRecoveryTargetCapacity) >= kRecoveryTargetCapacity) {
        Log(kLogError, "FileRecovery: target path longer than %d units", static_cast<int>(kRecoveryTargetCapacity - 1));
        return nullptr;
    }
    auto job = std::make_unique<RecoveryJob>();
    std::memcpy(&job->record, record, sizeof job->record);
    // The copied Name pointer is cleared so the thread's record holds no pointer into the caller's
    // data.
    job->record.Name = nullptr;
    job->request.Options = kRecoveryDefaultOptions;
    job->request.ProgressWindow = progressWindow;
    platform::copyToField(job->request.TargetPath, kRecoveryTargetCapacity, targetPath);
    job->request.Record = &job->record;
    HANDLE thread = CreateThread(nullptr, 0, &recoveryThread, job.get(), 0, nullptr);
    // The thread owns the job only once it exists; if CreateThread fails, the unique_ptr frees the
    // job.
    if (thread) job.release();
    return thread;
}

UNDELETE_API int DoFileRecovery(RecoveryRequest* request) {
    // A null request gives 0, the same result as a refused one.
    if (!request) return 0;
    return static_cast<int>(
        engine::guarded<std::uint32_t>("Recovery_Thread.except", 0, [&] { return engine::runRecovery(*request); }));
}
