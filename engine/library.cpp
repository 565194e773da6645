// The library's life cycle: what it hands the layers below as it loads, and what the
// unload deletes.

#include <cstdint>
#include <span>
#include <string>

#include "engine/disk/sector_reader.h"
#include "engine/disk/volume_label_reader.h"
#include "engine/engine_state.h"
#include "engine/fs/volume_label.h"
#include "engine/library.h"
#include "engine/log.h"
#include "engine/no_destructor.h"

namespace {

const EngineSettings* currentSettings() { return engine::state().settings; }

std::string fileSystemLabel(std::span<const std::uint8_t> bootSector, std::int32_t fileSystemCode,
                            std::uint64_t volumeBytes, const engine::disk::VolumeSectors& read) {
    return engine::volumeLabelOf(bootSector, fileSystemCode, volumeBytes, engine::sectorReader(read));
}

// Before anything reads a drive: the drive layer cannot look up what lies above it.
__attribute__((constructor)) void onLibraryLoad() {
    engine::disk::setSettingsSource(&currentSettings);
    engine::disk::setVolumeLabelReader(&fileSystemLabel);
}

// At process exit for the wizard, or when a host unloads the library.
__attribute__((destructor)) void onLibraryUnload() { engine::unloadLibrary(); }

}  // namespace

namespace engine {

void unloadLibrary() {
    EngineState& engine = state();
    Log(kLogStatus, "DLL uninitialize");
    releaseFileReaders();
    engine.drives.reset();
    if (engine.types) engine.types->SaveFileTypes();
    engine.types.reset();
    if (engine.logObject) engine.logObject->Close();
    engine.logObject.reset();
    flushLogSink();
}

// The unload above decides the order of destruction.
EngineState& state() {
    static NoDestructor<EngineState> instance;
    return instance.get();
}

}  // namespace engine
