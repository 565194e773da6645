// Exports that open a drive and read the files its reader lists. They dispatch to the
// reader when it serves the current drive's file-system code; the reader slot and the
// current drive are guarded by EngineState::fileLock (reads shared, replacement exclusive).

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <mutex>
#include <shared_mutex>

#include "engine/engine_state.h"
#include "engine/exports.h"
#include "engine/fs/fat/fat_reader.h"
#include "engine/fs/ntfs/ntfs_reader.h"
#include "engine/guard.h"
#include "engine/messages.h"
#include "platform/messages.h"

namespace {

std::int32_t currentFileSystem(const engine::EngineState& engine) {
    if (!engine.currentDrive) return kFileSystemNone;
    const std::int32_t code = engine.currentDrive->GetDriveInfo()->FileSystemCode;
    return code;
}

// The reader of the current drive; null without a drive, or when the drive's file system
// is not the one the reader serves.
FileSystemReader* currentReader(const engine::EngineState& engine) {
    if (!engine.currentDrive || !engine.reader || !engine.reader->reads(currentFileSystem(engine))) return nullptr;
    return engine.reader.get();
}

// The reader of a drive whose boot sector announces `code`; null for a drive that has none.
std::unique_ptr<FileSystemReader> makeReader(std::int32_t code, CDrive* drive) {
    if (isFatFileSystem(code)) return std::make_unique<CFAT>(drive);
    if (code == kFileSystemNtfs) return std::make_unique<CNTFS>(drive);
    return nullptr;
}

void reportInitFailure(const EngineSettings* settings) {
    if (settings && settings->NotifyWindow != 0) {
        PostMessageW(settings->NotifyWindow, WM_ENGINE_INIT_FAILED, 0, 0);
    }
}

// The sector count of a raw drive as the int that the exports return: a drive of 2^31
// sectors (1 TiB) or more must not turn negative and read as a failure. The search
// covers the whole drive whatever this says.
int rawInitializeResult(CDrive& drive) {
    return static_cast<int>(std::min<std::uint32_t>(drive.Initialize(), INT_MAX));
}

// The stop of an open and of its listing: a caller that set Run before DriveInitialize
// stops them by writing 0 to it; one that left it 0 cannot stop them.
std::function<bool()> goOnWhileRun(EngineSettings* settings) {
    if (std::atomic_ref<std::int32_t>(settings->Run).load() == 0) return {};
    return [settings] { return std::atomic_ref<std::int32_t>(settings->Run).load() != 0; };
}

// Opens drive `index` and builds the reader for its file system; the caller holds the
// exclusive lock. A stopped open builds nothing and returns 0.
int initializeDrive(engine::EngineState& engine, int index, const std::function<bool()>& goOn = {}) {
    Log(kLogStatus, "DLLEXPORT.DriveInitializeSimple.enter: DiskNumber %d", index);
    if (!engine.drives) {
        Log(kLogError, "DLLEXPORT.DriveInitializeSimple.enter: StorageMassive == 0");
        return 0;
    }
    // Opens the drive and refreshes its boot-sector fields, the file-system code among
    // them; an index out of range is logged there.
    std::shared_ptr<CDrive> drive = engine.drives->DiskInitialize(index);
    Log(kLogStatus, "DLLEXPORT.DiskInitializeSimple.StorageMassive->DiskInitialize dsk: 0x%X",
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(drive.get())));
    if (!drive) return 0;

    const std::int32_t code = drive->GetDriveInfo()->FileSystemCode;
    Log(kLogStatus, "DLLEXPORT.DiskInitializeSimple fs: %d", code);
    int result = 0;
    // The reader of an earlier drive goes first: it closes that drive's handle, and a
    // rescan may drop that drive while the reader still points at it.
    engine.reader.reset();
    engine.reader = makeReader(code, drive.get());
    if (engine.reader) {
        result = engine.reader->open(goOn);
        engine.currentDrive = drive;
    } else if (code == kFileSystemNone) {
        result = rawInitializeResult(*drive);
        engine.currentDrive = drive;
    }
    if (goOn && !goOn()) {
        Log(kLogError, "DLLEXPORT.DriveInitialize: stopped before the drive was open");
        engine.reader.reset();
        return 0;
    }
    if (result == 0) {
        Log(kLogError, "DLLEXPORT.DiskInitialize.ByFileSystemType filed, try initialize not use FileSystem");
        result = rawInitializeResult(*drive);
        engine.currentDrive = drive;
    }
    return result;
}

}  // namespace

namespace engine {

void releaseFileReaders() {
    EngineState& engine = state();
    std::unique_lock lock(engine.fileLock);
    engine.reader.reset();
    engine.currentDrive = nullptr;
}

}  // namespace engine

UNDELETE_API int DriveInitialize(EngineSettings* settings) {
    if (!settings) {
        Log(kLogError, "DLLEXPORT.DriveInitialize: no settings record");
        return 0;
    }
    engine::EngineState& engine = engine::state();
    std::unique_lock lock(engine.fileLock);
    // The caller keeps the record alive and in place; every later read, search and
    // recovery works through this pointer.
    engine.settings = settings;
    engine::guarded<int>(nullptr, 0, [&] {
        engine.reader.reset();
        return 0;
    });
    const int result = engine::guarded<int>("DLLEXPORT.DiskInitialize.except", 0, [&] {
        return initializeDrive(engine, settings->DiskNumber, goOnWhileRun(settings));
    });
    if (result > 0) return result;
    engine.currentDrive = nullptr;
    reportInitFailure(settings);
    return 0;
}

UNDELETE_API int DriveInitializeSimple(int index) {
    engine::EngineState& engine = engine::state();
    std::unique_lock lock(engine.fileLock);
    return engine::guarded<int>("DLLEXPORT.DiskInitialize.except", 0,
                                [&] { return initializeDrive(engine, index); });
}

UNDELETE_API FoundFileRecord* FileGetNext() {
    engine::EngineState& engine = engine::state();
    std::unique_lock lock(engine.fileLock);
    return engine::guarded<FoundFileRecord*>("FileGetNext: except", nullptr, [&]() -> FoundFileRecord* {
        FileSystemReader* reader = currentReader(engine);
        return reader ? reader->nextFile() : nullptr;
    });
}

UNDELETE_API const char16_t* FileGetPath(FoundFileRecord* record) {
    engine::EngineState& engine = engine::state();
    std::unique_lock lock(engine.fileLock);
    return engine::guarded<const char16_t*>("FileGetPath: except", nullptr, [&]() -> const char16_t* {
        FileSystemReader* reader = currentReader(engine);
        return record && reader ? reader->pathOf(record) : nullptr;
    });
}

UNDELETE_API FoundFileRecord* FileGetInfo(std::uint32_t recordLow, std::uint32_t recordHigh) {
    engine::EngineState& engine = engine::state();
    std::unique_lock lock(engine.fileLock);
    return engine::guarded<FoundFileRecord*>("FileGetInfo: except", nullptr, [&]() -> FoundFileRecord* {
        FileSystemReader* reader = currentReader(engine);
        if (!reader) return nullptr;
        const std::uint64_t number = (std::uint64_t{recordHigh} << 32) | recordLow;
        return reader->infoOf(number, engine.information);
    });
}

namespace engine {

std::optional<std::uint64_t> guessedDataStart(const FoundFileRecord& record) {
    EngineState& engine = state();
    std::shared_lock lock(engine.fileLock);
    FileSystemReader* reader = currentReader(engine);
    return reader ? reader->guessedDataStart(record) : std::nullopt;
}

}  // namespace engine

UNDELETE_API std::uint64_t FileRead(FoundFileRecord* record, void* buffer, std::uint64_t offset,
                                    std::uint64_t size) {
    engine::EngineState& engine = engine::state();
    std::shared_lock lock(engine.fileLock);
    return engine::guarded<std::uint64_t>("FileRead_Thread: except", 0, [&]() -> std::uint64_t {
        if (size == 0 || !record || !buffer || !engine.currentDrive) return 0;
        const FileReadRequest request{buffer, offset, size, record};
        if (currentFileSystem(engine) == kFileSystemNone) return engine.currentDrive->FileRead(request);
        FileSystemReader* reader = currentReader(engine);
        return reader ? reader->read(request) : 0;
    });
}

