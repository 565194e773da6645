#pragma once
// The engine's recovery request as the engine stand-ins read and answer it. The header
// that lays the request out also declares the engine's namespace, which cannot stand
// beside the wizard's engine() accessor in one file: the stand-ins see the request only
// through these functions.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/records.h"
#include "platform/win_types.h"

struct RecoveryRequest;

struct RequestedCopy {
    std::u16string target;
    HWND progressWindow;
    FoundFileRecord record;  // a copy; its Name is not the stand-in's business
};
RequestedCopy RequestedCopyOf(const RecoveryRequest& request);

// How a copy ended, as the engine's RecoveryOutcome says it.
enum class CopyEnd { Whole, DataEnded, TailUnreadable, NothingReadable, Stopped, WriteFailed, NotCreated };

void AnswerRequest(RecoveryRequest& request, CopyEnd end, std::uint64_t unreadableSectors,
                   std::optional<std::uint32_t> guessedFromSector = std::nullopt);
