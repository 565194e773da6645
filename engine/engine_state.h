#pragma once
// The engine's process-wide objects, created by Library_Initialize and deleted when the
// library is unloaded.

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>

#include "engine/drive_list/storage_array.h"
#include "engine/fs/file_system_reader.h"
#include "engine/log_object.h"
#include "engine/records.h"
#include "engine/search/information_storage.h"

namespace engine {

// Room for the caller's registry key path, terminator included; longer keys are cut.
inline constexpr std::size_t kRegistryKeyCapacity = 4098;

struct EngineState {
    // Never null after Library_Initialize: the default block until the first
    // DriveInitialize, then the caller's record.
    EngineSettings* settings = nullptr;
    EngineSettings defaultSettings{};
    char16_t registryKey[kRegistryKeyCapacity] = {};
    std::unique_ptr<CLogObject> logObject;
    std::unique_ptr<CStorageArray> drives;
    std::unique_ptr<CInformationStorage> types;

    // The file reader and the drive it reads. `fileLock` is held shared by every read
    // through it and exclusively while it is replaced, so a DriveInitialize waits for
    // reads in flight and no reader or drive pointer outlives its object.
    std::shared_mutex fileLock;
    std::unique_ptr<FileSystemReader> reader;
    // Shared with the drive array: a rescan that drops this drive from the list leaves it
    // alive for the readers until the next DriveInitialize replaces it.
    std::shared_ptr<CDrive> currentDrive;
    // Filled and returned by FileGetInfo.
    FoundFileRecord information = [] {
        FoundFileRecord record;
        resetFoundFileOnConstruction(record);
        return record;
    }();
};

// Destroys the reader and forgets the current drive, under the exclusive lock. A rescan
// need not call it: the current drive is shared and outlives its removal from the list.
void releaseFileReaders();

// The byte of a found file from which its current reader places the data by a guess (a
// cluster chain that could not be read, taken to go on in a row); nullopt when none.
std::optional<std::uint64_t> guessedDataStart(const FoundFileRecord& record);

EngineState& state();

}  // namespace engine
