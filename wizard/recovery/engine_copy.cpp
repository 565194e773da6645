#include "wizard/recovery/engine_copy.h"

#include <system_error>

#include "wizard/bridge/busy_gate.h"
#include "wizard/bridge/engine_api.h"
#include "wizard/bridge/pumping_call.h"

bool RunEngineCopy(RecoveryRequest& request) {
    const auto call = [&request] { engine().DoFileRecovery(&request); };
    const BusyScope busy;
    try {
        if (busy.entered()) {
            pumpingCall(call, busy);
        } else {
            // Another long action pumps events: the copy blocks, as it only posts.
            call();
        }
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
