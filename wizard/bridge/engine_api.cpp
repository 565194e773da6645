/*
 * Keeps the engine function table in use behind an atomic pointer that starts at the real exports;
 * engine() reads it, and each ScopedEngineApi swaps a table in and puts back the one it replaced.
 */
#include "wizard/bridge/engine_api.h"

#include <atomic>

#include "engine/exports.h"

namespace {

const EngineApi kRealEngine{
    Library_Initialize,    DrivesRescan,        DriveGetCount,    DriveGetInformation,
    DriveInitialize,       FileGetNext,         FileGetPath,      FileGetInfo,
    DriveSearchSignatures, FileGetThumbnail,    FileOpenViewer,   DoFileRecovery,
    GetLastErrorString,
};

// Read by the thumbnail thread as well as the GUI thread.
std::atomic<const EngineApi*> current{&kRealEngine};

}  // namespace

const EngineApi& engine() { return *current.load(std::memory_order_acquire); }

const EngineApi& realEngine() { return kRealEngine; }

// Each scope restores only the pointer it saw, so nested scopes have to end in the reverse order
// of their creation.
ScopedEngineApi::ScopedEngineApi(const EngineApi& api)
    : previous_(current.exchange(&api, std::memory_order_acq_rel)) {}

ScopedEngineApi::~ScopedEngineApi() { current.store(previous_, std::memory_order_release); }
