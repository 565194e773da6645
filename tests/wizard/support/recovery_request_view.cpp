/*
 * Converts between the engine's recovery request and a copy that tests can read. The static
 * asserts keep each CopyEnd value equal to the engine's outcome code, so a plain cast carries it
 * across. RequestedCopyOf copies the request's target, window and record out; AnswerRequest writes
 * an outcome back into the request.
 */
#include "wizard/support/recovery_request_view.h"

#include <cstring>

#include "engine/recovery/recovery_writer.h"
#include "platform/text.h"

static_assert(static_cast<std::uint32_t>(CopyEnd::Whole) == kRecoveryWhole);
static_assert(static_cast<std::uint32_t>(CopyEnd::DataEnded) == kRecoveryDataEnded);
static_assert(static_cast<std::uint32_t>(CopyEnd::TailUnreadable) == kRecoveryTailUnreadable);
static_assert(static_cast<std::uint32_t>(CopyEnd::NothingReadable) == kRecoveryNothingReadable);
static_assert(static_cast<std::uint32_t>(CopyEnd::Stopped) == kRecoveryStopped);
static_assert(static_cast<std::uint32_t>(CopyEnd::WriteFailed) == kRecoveryWriteFailed);
static_assert(static_cast<std::uint32_t>(CopyEnd::NotCreated) == kRecoveryNotCreated);

RequestedCopy RequestedCopyOf(const RecoveryRequest& request) {
    RequestedCopy copy{};
    // The target is read only up to its capacity, so a buffer without a terminator stays in
    // bounds.
    copy.target.assign(request.TargetPath, platform::boundedLength(request.TargetPath, kRecoveryTargetCapacity));
    copy.progressWindow = request.ProgressWindow;
    if (request.Record) std::memcpy(&copy.record, request.Record, sizeof copy.record);
    // The name pointer is cleared, so the copy keeps no pointer into the request's memory; with no
    // record given, the record stays zeroed.
    copy.record.Name = nullptr;
    return copy;
}

void AnswerRequest(RecoveryRequest& request, CopyEnd end, std::uint64_t unreadableSectors,
                   std::optional<std::uint32_t> guessedFromSector) {
    request.Outcome = static_cast<std::uint32_t>(end);
    request.UnreadableSectors = unreadableSectors;
    // When no sector is guessed, kRecoveryNoGuess is stored.
    request.GuessedFromSector = guessedFromSector.value_or(kRecoveryNoGuess);
}
