// The exports of the engine's two logs: the narrow log with its last-error text, and the
// wide log object.

#include <cstdarg>

#include "engine/engine_state.h"
#include "engine/exports.h"
#include "engine/log.h"

UNDELETE_API int Log(int type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = engine::logv(type, format, args);
    va_end(args);
    return result;
}

UNDELETE_API const char* GetLastErrorString() {
    return engine::lastErrorText();
}

UNDELETE_API CLogObject* GetLogObject() { return engine::state().logObject.get(); }
