/*
 * Makes a thumbnail on a detached thread so that the caller waits no longer than the job's limit.
 * makeThumbnail copies the record and job into a shared WorkerState, starts runWorker and waits on
 * the condition variable. On a timeout it marks the state abandoned and returns null; the worker's
 * reads then stop, and the worker deletes any bitmap it made. liveWorkers caps how many workers
 * run at once and counts abandoned workers until they finish.
 */
#include "engine/thumbnails/thumbnail_worker.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/guard.h"
#include "engine/imaging/jpeg_decoder.h"
#include "engine/imaging/picture_decoder.h"
#include "engine/imaging/thumbnail_scaler.h"
#include "platform/bitmap.h"

namespace engine::thumbnails {

namespace {

std::atomic<int> liveWorkers{0};

// Shared by the caller and its worker; whichever leaves last frees it.
struct WorkerState {
    FoundFileRecord record;
    ThumbnailJob job;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Also read by the worker's reads, outside the mutex, to stop once the caller has gone.
    std::atomic<bool> abandoned{false};
    HBITMAP result = nullptr;
};

HBITMAP readAndRender(WorkerState& state) {
    const std::uint64_t size = state.record.Size;
    // Empty, unknown-size and oversized files are not read, since the size also sets the
    // whole-file buffer.
    if (size == 0 || size == kUnknownSize || size > kMaxThumbnailFileSize) return nullptr;
    // Once the caller has abandoned the state, the next read or attempt sees goOn false and the
    // data ends.
    FileBytes file(state.record, state.job.read, size, [&state] { return !state.abandoned; });
    if (file.Head().empty()) return nullptr;
    return state.job.render(file);
}

void runWorker(const std::shared_ptr<WorkerState>& state) {
    HBITMAP bitmap =
        guarded<HBITMAP>("DoFileGetThumbnail.except", nullptr, [&] { return readAndRender(*state); });
    {
        std::lock_guard lock(state->mutex);
        // The caller sets abandoned under this same mutex, so one side owns the bitmap: the caller
        // if done came first, otherwise the worker, which deletes it.
        if (state->abandoned)
            DeleteObject(bitmap);
        else
            state->result = bitmap;
        state->done = true;
    }
    state->finished.notify_one();
    liveWorkers.fetch_sub(1);
}

}  // namespace

HBITMAP renderPictureData(FileBytes& file) {
    // JPEG is decoded by streaming the pieces; other formats get the whole file at once.
    const auto picture = imaging::looksLikeJpeg(file.Head()) ? imaging::decodeJpeg(file, kThumbnailSide)
                                                              : imaging::decodePicture(file.Whole(), kThumbnailSide);
    if (!picture) return nullptr;
    return imaging::renderThumbnail(*picture, kThumbnailSide);
}

HBITMAP makeThumbnail(const FoundFileRecord& record, ThumbnailJob job) {
    if (!job.read || !job.render) return nullptr;
    // fetch_add returns the count before this call, so a call that would exceed kMaxLiveWorkers
    // undoes its increment and returns null.
    if (liveWorkers.fetch_add(1) >= kMaxLiveWorkers) {
        liveWorkers.fetch_sub(1);
        return nullptr;
    }
    auto state = std::make_shared<WorkerState>();
    state->record = record;
    state->record.Name = nullptr;  // the name is the caller's memory; readers do not need it
    state->job = std::move(job);
    try {
        // The thread holds its own copy of the shared pointer, so the state outlives this call if
        // the wait times out.
        std::thread([state] { runWorker(state); }).detach();
    } catch (const std::system_error&) {
        liveWorkers.fetch_sub(1);
        return nullptr;
    }
    std::unique_lock lock(state->mutex);
    if (!state->finished.wait_for(lock, state->job.limit, [&] { return state->done; })) {
        // wait_for returns with the lock held, so this is set under the mutex.
        state->abandoned = true;
        return nullptr;
    }
    return state->result;
}

int liveWorkerCount() { return liveWorkers.load(); }

}  // namespace engine::thumbnails
