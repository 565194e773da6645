#include "wizard/recovery/engine_copy.h"

#include <system_error>

#include "wizard/bridge/busy_gate.h"
#include "wizard/bridge/engine_api.h"
#include "wizard/bridge/pumping_call.h"

bool RunEngineCopy(RecoveryRequest& request) {
    // A run never starts inside another long action, so the gate is free between its files.
    const BusyScope busy;
    if (!busy.entered()) return false;
    try {
        pumpingCall([&request] { engine().DoFileRecovery(&request); }, busy);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
