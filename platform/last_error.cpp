/*
 * Keeps one last-error code per thread, starting at zero in each.
 */
#include "platform/handles.h"

namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError(void) { return lastError; }

void SetLastError(DWORD error) { lastError = error; }
