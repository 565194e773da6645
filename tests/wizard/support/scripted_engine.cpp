/*
 * Stands in for the engine's export table in wizard tests, with behaviour fixed by an
 * EngineScript. The table's static functions have no object, so each one reaches the single live
 * instance through activeEngine, counts its call by export name, and answers from script_.
 * DrivesRescan, DriveSearchSignatures and FileRecovery each start a platform thread through
 * startThread. That thread posts to the windows the caller gave, or sends to the settings'
 * NotifyWindow. One mutex and one condition variable serve both the thread count the destructor
 * waits on and the released_ flag that held calls wait on.
 */
#include "wizard/support/scripted_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/messages.h"
#include "platform/handles.h"
#include "platform/local_heap.h"
#include "platform/messages.h"

namespace {

// Set by the constructor and cleared by the destructor; compare_exchange makes a second engine
// throw instead of taking over the table.
std::atomic<ScriptedEngine*> activeEngine{nullptr};

// A copy of `record` in the local heap, as the engine hands records over.
template <class Record>
void* localCopy(const Record& record) {
    // LPTR gives a zeroed block; on allocation failure the null pointer is returned and nothing is
    // copied.
    void* block = LocalAlloc(LPTR, sizeof record);
    if (block) {
        std::memcpy(block, &record, sizeof record);
    }
    return block;
}

void postIoError(HWND window, const IoErrorReport& report) {
    void* block = localCopy(report);
    // The receiver frees a delivered block, so only a block whose post failed is freed here;
    // otherwise it would leak.
    if (!PostMessageW(window, WM_ENGINE_IO_ERROR, 0, reinterpret_cast<LPARAM>(block))) {
        LocalFree(block);
    }
}

// Carries the engine and the member to run across CreateThread's single void* parameter;
// threadMain owns it and deletes it.
struct ThreadStart {
    ScriptedEngine* engine;
    void (ScriptedEngine::*body)();
};

}  // namespace

// Example: scriptedDrive(2, 'C', 1) gives a ready drive with Id 2, so driveGetCount reports at
// least 3 and driveGetInformation(2) finds it.
_LDRIVE scriptedDrive(std::int32_t id, char letter, std::int32_t kind) {
    _LDRIVE drive{};
    drive.Id = id;
    drive.Kind = kind;
    drive.Letter = letter;
    drive.Ready = 1;
    drive.ParentId = -1;
    drive.BytesPerSector = 512;
    return drive;
}

// Brace initialisation is positional, so this order must follow the member order of EngineApi.
const EngineApi ScriptedEngine::kTable{
    libraryInitialize,     drivesRescan,     driveGetCount,  driveGetInformation,
    driveInitialize,       fileGetNext,      fileGetPath,    fileGetInfo,
    driveSearchSignatures, fileGetThumbnail, fileOpenViewer, fileRecovery,
    getLastErrorString,
};

// installed_ is built from kTable before the body runs; if the check throws, it is destroyed again
// as an already constructed member.
ScriptedEngine::ScriptedEngine(EngineScript script)
    : script_(std::move(script)), installed_(kTable) {
    ScriptedEngine* expected = nullptr;
    if (!activeEngine.compare_exchange_strong(expected, this)) {
        throw std::logic_error("only one scripted engine at a time");
    }
}

// Threads still running would read script_ and settings_, so the destructor waits for them first.
// A search held before a progress waits with no time limit, so release() must come first whenever
// that hold is reached.
ScriptedEngine::~ScriptedEngine() {
    std::unique_lock lock(mutex_);
    threadsDone_.wait(lock, [this] { return runningThreads_ == 0; });
    activeEngine.store(nullptr);
}

// A name never called gives 0. The transparent comparator lets the string_view be looked up
// without building a std::string.
int ScriptedEngine::calls(std::string_view function) const {
    std::lock_guard lock(mutex_);
    const auto found = calls_.find(function);
    return found == calls_.end() ? 0 : found->second;
}

const char16_t* ScriptedEngine::registryKey() const { return registryKey_; }

EngineSettings* ScriptedEngine::settings() const { return settings_; }

ScriptedEngine& ScriptedEngine::active() { return *activeEngine.load(); }

void ScriptedEngine::count(const char* function) {
    std::lock_guard lock(mutex_);
    ++calls_[function];
}

// The count rises before the thread exists, so the destructor can never see zero while a thread is
// about to start. A failed CreateThread takes the count back and wakes the waiter.
HANDLE ScriptedEngine::startThread(void (ScriptedEngine::*body)()) {
    {
        std::lock_guard lock(mutex_);
        ++runningThreads_;
    }
    auto* start = new ThreadStart{this, body};
    HANDLE thread = CreateThread(nullptr, 0, threadMain, start, 0, nullptr);
    if (!thread) {
        delete start;
        std::lock_guard lock(mutex_);
        --runningThreads_;
        threadsDone_.notify_all();
    }
    return thread;
}

// The decrement and notify happen under the mutex after the body returns, so the destructor's
// predicate sees a finished thread only once it no longer touches the engine.
DWORD ScriptedEngine::threadMain(void* parameter) {
    const auto* start = static_cast<ThreadStart*>(parameter);
    ScriptedEngine& engine = *start->engine;
    (engine.*(start->body))();
    delete start;
    std::lock_guard lock(engine.mutex_);
    --engine.runningThreads_;
    engine.threadsDone_.notify_all();
    return 0;
}

// released_ is never reset. After one release every later hold passes at once.
void ScriptedEngine::release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    threadsDone_.notify_all();
}

bool ScriptedEngine::idle() const {
    std::lock_guard lock(mutex_);
    return runningThreads_ == 0;
}

void ScriptedEngine::setDrives(std::vector<_LDRIVE> drives) {
    std::lock_guard lock(mutex_);
    script_.drives = std::move(drives);
}

// The letters are copied under the lock so that setDrives can run during the posts. The unsigned
// char cast keeps letters above 127 from sign-extending into lParam.
void ScriptedEngine::rescanBody() {
    std::vector<char> letters;
    {
        std::lock_guard lock(mutex_);
        for (const _LDRIVE& drive : script_.drives) letters.push_back(drive.Letter);
    }
    for (const char letter : letters) {
        PostMessageW(rescanWindow_, WM_ENGINE_DRIVE_FOUND, 0,
                     static_cast<LPARAM>(static_cast<unsigned char>(letter)));
    }
}

// Errors come first, then progress, then hits. Each progress writes the three counts into the
// settings before posting, so the receiver reads them from there.
void ScriptedEngine::searchBody() {
    const HWND window = settings_->NotifyWindow;
    for (const IoErrorReport& report : script_.ioErrors) postIoError(window, report);
    for (std::size_t index = 0; index < script_.progress.size(); ++index) {
        // This wait has no time limit, unlike waitForRelease.
        if (index == script_.holdBeforeProgress) {
            std::unique_lock lock(mutex_);
            threadsDone_.wait(lock, [this] { return released_; });
        }
        const ScriptedProgress& step = script_.progress[index];
        settings_->CurrentCluster = step.currentCluster;
        settings_->TotalClusters = step.totalClusters;
        settings_->FreeClusters = step.freeClusters;
        PostMessageW(window, WM_ENGINE_SEARCH_PROGRESS, 0, 0);
    }
    for (const FoundFileRecord& hit : script_.hits) {
        // Run is reread before every hit. Once it is not 1, the remaining hits are dropped.
        if (std::atomic_ref<std::int32_t>(settings_->Run).load() != 1) {
            return;
        }
        // SendMessageW blocks until the notify window has handled the hit. The same block goes in
        // both wParam and lParam.
        void* block = localCopy(hit);
        SendMessageW(window, WM_ENGINE_FILE_FOUND, reinterpret_cast<WPARAM>(block),
                     reinterpret_cast<LPARAM>(block));
    }
}

int ScriptedEngine::libraryInitialize(const char16_t* registryKey) {
    ScriptedEngine& engine = active();
    engine.count("Library_Initialize");
    engine.registryKey_ = registryKey;
    return 1;
}

HANDLE ScriptedEngine::drivesRescan(HWND driveFoundWindow) {
    ScriptedEngine& engine = active();
    engine.count("DrivesRescan");
    engine.rescanWindow_ = driveFoundWindow;
    return engine.startThread(&ScriptedEngine::rescanBody);
}

int ScriptedEngine::driveGetCount() {
    ScriptedEngine& engine = active();
    engine.count("DriveGetCount");
    std::lock_guard lock(engine.mutex_);
    int count = 0;
    // Gives one past the largest Id, not the number of drives. For Ids 0 and 3 it answers 4, and
    // indexes 1 and 2 give null.
    for (const _LDRIVE& drive : engine.script_.drives) count = std::max(count, drive.Id + 1);
    return count;
}

_LDRIVE* ScriptedEngine::driveGetInformation(int index) {
    ScriptedEngine& engine = active();
    engine.count("DriveGetInformation");
    std::lock_guard lock(engine.mutex_);
    // Returns a pointer into script_.drives, which holds until setDrives replaces the vector.
    for (_LDRIVE& drive : engine.script_.drives) {
        if (drive.Id == index) return &drive;
    }
    return nullptr;
}

void ScriptedEngine::waitForRelease() {
    std::unique_lock lock(mutex_);
    // Returns after 10 s even without release(), so a held call always ends.
    threadsDone_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
}

int ScriptedEngine::driveInitialize(EngineSettings* settings) {
    ScriptedEngine& engine = active();
    engine.count("DriveInitialize");
    engine.settings_ = settings;
    // Resets the file cursor, so each drive initialisation lists the scripted files from the first
    // again.
    engine.nextFile_ = 0;
    if (engine.script_.holdDriveInitialize) engine.waitForRelease();
    return engine.script_.driveInitializeResult;
}

FoundFileRecord* ScriptedEngine::fileGetNext() {
    ScriptedEngine& engine = active();
    engine.count("FileGetNext");
    // The hold comes before the bounds check. A holdBeforeFile equal to files.size() therefore
    // holds the call that answers null.
    if (engine.nextFile_ == engine.script_.holdBeforeFile) engine.waitForRelease();
    if (engine.nextFile_ >= engine.script_.files.size()) {
        return nullptr;
    }
    ScriptedFile& file = engine.script_.files[engine.nextFile_++];
    // Name points into the ScriptedFile's own string, which lives as long as the engine.
    file.record.Name = file.name.c_str();
    return &file.record;
}

const char16_t* ScriptedEngine::fileGetPath(FoundFileRecord* record) {
    ScriptedEngine& engine = active();
    engine.count("FileGetPath");
    // Matches by address, so only records that fileGetNext handed out find their path; any other
    // record gives an empty string.
    for (const ScriptedFile& file : engine.script_.files) {
        if (&file.record == record) {
            return file.path.c_str();
        }
    }
    return u"";
}

FoundFileRecord* ScriptedEngine::fileGetInfo(std::uint32_t, std::uint32_t) {
    active().count("FileGetInfo");
    return nullptr;
}

HANDLE ScriptedEngine::driveSearchSignatures() {
    ScriptedEngine& engine = active();
    engine.count("DriveSearchSignatures");
    // Without a prior DriveInitialize there is no NotifyWindow to post to, so no thread starts and
    // null is returned.
    return engine.settings_ ? engine.startThread(&ScriptedEngine::searchBody) : nullptr;
}

HBITMAP ScriptedEngine::fileGetThumbnail(FoundFileRecord*) {
    active().count("FileGetThumbnail");
    return nullptr;
}

int ScriptedEngine::fileOpenViewer(FoundFileRecord*) {
    active().count("FileOpenViewer");
    return 1;
}

HANDLE ScriptedEngine::fileRecovery(const char16_t* targetPath, HWND progressWindow, FoundFileRecord* record) {
    ScriptedEngine& engine = active();
    engine.count("FileRecovery");
    // Target and record are copied into the engine, so the caller's buffers may go once this
    // returns.
    if (!targetPath || !record || !engine.settings_) return nullptr;
    engine.recoveryTarget_ = targetPath;
    engine.recoveryWindow_ = progressWindow;
    engine.recoveryRecord_ = *record;
    return engine.startThread(&ScriptedEngine::recoveryBody);
}

void ScriptedEngine::recoveryBody() {
    // Set to 1 before anything else; the caller stops the copy by writing 0.
    std::atomic_ref<std::int32_t> workFlag(settings_->WorkFlag);
    workFlag.store(1);
    const std::string path = QString::fromStdU16String(recoveryTarget_).toStdString();
    // The UTF-16 target is converted to UTF-8 for open(). O_TRUNC empties an existing file, and
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. When open() fails, the
    // thread ends without posting anything.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // A packed record: its fields are copied out before use.
    const std::uint64_t number = recoveryRecord_.RecordNumber;
    const std::uint64_t recordSize = recoveryRecord_.Size;
    const auto shortEnd = script_.shortEnds.find(number);
    const std::uint64_t missing =
        shortEnd == script_.shortEnds.end() ? 0 : std::min(recordSize, shortEnd->second.sectors * 512);
    if (missing > 0 && shortEnd->second.unreadable) {
        IoErrorReport report{};
        report.Code = kIoErrorRead;
        report.SystemError = EIO;
        report.Attempt = 1;
        postIoError(settings_->NotifyWindow, report);
    }
    const std::uint64_t size = recordSize - missing;
    const auto unreadable = script_.unreadableSectors.find(number);
    const std::uint64_t sectors = unreadable == script_.unreadableSectors.end() ? 0 : unreadable->second;
    // Rounds up. With 8976 bytes and pieces of 4096 this gives 3 pieces of 4096, 4096 and 784. A
    // size of 0 gives no piece and no progress.
    const std::uint64_t pieces = (size + script_.recoveryPiece - 1) / script_.recoveryPiece;
    std::vector<char> piece;
    for (std::uint64_t index = 0; index < pieces; ++index) {
        const std::uint64_t offset = index * script_.recoveryPiece;
        piece.assign(static_cast<std::size_t>(std::min(script_.recoveryPiece, size - offset)), 'r');
        if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
        // The percent is that of the piece's start offset. For 8976 bytes it posts 0, 45 and 91,
        // never 100. With 6 unreadable sectors, wParam grows 2, 4, 6.
        PostMessageW(recoveryWindow_, WM_ENGINE_RECOVERY_PROGRESS, static_cast<WPARAM>(sectors * (index + 1) / pieces),
                     static_cast<LPARAM>(offset * 100 / size));
        if (workFlag.load() == 0) break;
    }
    ::close(fd);
}

const char* ScriptedEngine::getLastErrorString() {
    ScriptedEngine& engine = active();
    engine.count("GetLastErrorString");
    // The pointer is into script_.lastError and holds while the engine lives.
    return engine.script_.lastError.c_str();
}
