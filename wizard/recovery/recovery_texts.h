/*
 * Holds each log line and question as a pair of translation id and English text. RecoveryLine
 * turns the "*|*" marker in the English into a line break, then hands the id, the English and the
 * arguments to TranslateFormat, which fills the %s and %d markers in argument order.
 * UnreadableSectorsLine picks the singular or the plural warning.
 */
#pragma once
// The recovery run's log lines and questions, each with its text id and English text.

#include <QString>

#include <cstdint>

#include "wizard/translation/translation.h"

// Only pointers to string literals, so every text below is a compile-time constant.
struct RecoveryText {
    // The key looked up in the current translation.
    const char* id;
    // May hold "*|*", which becomes a line break, and %s or %d markers filled in argument order.
    const char* english;
};

inline constexpr RecoveryText kRecoveryStarted{"strRecoveryStarted", "Recovery started."};
inline constexpr RecoveryText kRecoveryFinished{"strRecoveryFinished", "Recovery finished."};
inline constexpr RecoveryText kRecoveryAborted{"strRecoveryAborted", "Recovery aborted!"};
inline constexpr RecoveryText kCantCreateFolder{"strCantCreateFolder", "Can't create folder %s"};
inline constexpr RecoveryText kRecoveringFileFromTo{"strRecoveringFileFromTo",
                                                    "Recovering file: %s (from %s to %s)"};
// Logged by PlaceNumbered with the full path of the numbered file.
inline constexpr RecoveryText kRecoveryAutoRename{"strRecoveryAutoRename", "WARNING: Auto-rename file to: %s"};
// Logged by Place when an earlier file is taken over.
inline constexpr RecoveryText kRecoveryOverwriting{"strRecoveryOverwriting", "WARNING: Overwriting file: %s"};
// Logged by PlaceChosen with the path of the file under the name the user picked.
inline constexpr RecoveryText kRecoveryRename{"strRecoveryRename", "WARNING: Recovering file under new name: %s"};

// Lines of our own: every file that is not recovered whole says why.
inline constexpr RecoveryText kRecoverySizeUnknown{"strRecoverySizeUnknown",
                                                   "ERROR: Size of file %s is unknown, file skipped"};
inline constexpr RecoveryText kRecoverySizeCut{
    "strRecoverySizeCut", "WARNING: Size of file %s passes the end of its drive, cut to %s bytes"};
inline constexpr RecoveryText kRecoverySkipped{"strRecoverySkipped", "File %s skipped"};
// Logged by PlaceNumbered with the original name when no number up to the rename limit is free.
inline constexpr RecoveryText kRecoveryNoFreeName{"strRecoveryNoFreeName",
                                                  "ERROR: No free name for file %s, file skipped"};
// The second %s is the system's error text, which NotCreated reads from errno.
inline constexpr RecoveryText kRecoveryCantCreateFile{"strRecoveryCantCreateFile",
                                                      "ERROR: Can't create file %s (%s)"};
inline constexpr RecoveryText kRecoveryTargetChanged{
    "strRecoveryTargetChanged", "ERROR: File %s was replaced before it was written, file skipped"};
inline constexpr RecoveryText kRecoveryNotWritten{"strRecoveryNotWritten", "ERROR: File %s was not recovered"};
inline constexpr RecoveryText kRecoveryIncomplete{"strRecoveryIncomplete",
                                                  "WARNING: File %s is incomplete: recovery was aborted"};
inline constexpr RecoveryText kRecoveryCut{"strRecoveryCut",
                                           "ERROR: File %s is incomplete: %s of %s bytes recovered"};
// Plural form; UnreadableSectorsLine uses kRecoveryUnreadableSector for exactly one sector.
inline constexpr RecoveryText kRecoveryUnreadable{
    "strRecoveryUnreadable", "WARNING: File %s recovered with %d unreadable sectors, filled with zeros"};
inline constexpr RecoveryText kRecoveryUnreadableSector{
    "strRecoveryUnreadableSector", "WARNING: File %s recovered with 1 unreadable sector, filled with zeros"};
inline constexpr RecoveryText kRecoveryCutAtEnd{
    "strRecoveryCutAtEnd", "WARNING: File %s recovered up to the unreadable sectors at its end: %s of %s bytes"};

// The run's last line: what became of its files.
inline constexpr RecoveryText kRecoverySummary{"strRecoverySummary", "Files recovered: %d of %d."};
// Each of these summary sentences is added only when its count is above zero.
inline constexpr RecoveryText kRecoverySummaryUnreadable{"strRecoverySummaryUnreadable",
                                                         "With unreadable sectors filled with zeros: %d."};
inline constexpr RecoveryText kRecoverySummaryCutAtEnd{"strRecoverySummaryCutAtEnd",
                                                       "Cut short by unreadable sectors at their end: %d."};
// %d is the total of files not written, and %s their reasons, each with its count when there are
// several.
inline constexpr RecoveryText kRecoverySummaryNotWritten{"strRecoverySummaryNotWritten",
                                                         "Could not be written: %d (%s)."};
inline constexpr RecoveryText kRecoverySummarySkipped{"strRecoverySummarySkipped", "Skipped: %d (%s)."};
// Why a file could not be written, for that line (a system error says it in its own words).
inline constexpr RecoveryText kReasonSizeUnknown{"strRecoveryReasonSizeUnknown", "size unknown"};
inline constexpr RecoveryText kReasonFolder{"strRecoveryReasonFolder", "folder can't be created"};
inline constexpr RecoveryText kReasonOnSource{"strRecoveryReasonOnSource", "folder on the source drive"};
// Passed as the reason by PlaceNumbered together with the kRecoveryNoFreeName line.
inline constexpr RecoveryText kReasonNoFreeName{"strRecoveryReasonNoFreeName", "no free name"};
inline constexpr RecoveryText kReasonReplaced{"strRecoveryReasonReplaced", "replaced before it was written"};
inline constexpr RecoveryText kReasonNothingWritten{"strRecoveryReasonNothingWritten", "nothing could be written"};
inline constexpr RecoveryText kReasonAborted{"strRecoveryReasonAborted", "recovery aborted"};
inline constexpr RecoveryText kReasonIncomplete{"strRecoveryReasonIncomplete", "incomplete"};
// Where the user skipped a file, for that line.
inline constexpr RecoveryText kReasonSkippedAtSize{"strRecoveryReasonSkippedAtSize", "when asked for its size"};

// Shown by PlaceChosen as a Yes/No warning; "*|*" puts the question on its own line.
inline constexpr RecoveryText kConfirmReplaceFile{"strConfirmReplaceFile",
                                                  "%s already exists.*|*Do you want to replace it?"};
// Shown by PlaceChosen for an occupied or unusable name or a folder that can't be used, except one
// on the source drive, which has its own text.
inline constexpr RecoveryText kRecoveryNameRefused{
    "strRecoveryNameRefused",
    "%s can't be written: it is a link, a folder, a device or a file of this recovery. Please "
    "choose another name."};

// The text in the current translation, filled with `arguments`.
template <typename... Arguments>
QString RecoveryLine(const RecoveryText& text, const Arguments&... arguments) {
    // The marker is replaced in the English text before TranslateFormat sees it.
    const QString english = QString::fromUtf8(text.english).replace(QStringLiteral("*|*"), QStringLiteral("\n"));
    return TranslateFormat(QString::fromLatin1(text.id), english, arguments...);
}

// The warning for a file written whole with `sectors` unreadable sectors as zeros.
inline QString UnreadableSectorsLine(const QString& file, std::uint64_t sectors) {
    // With 1 sector the singular text is used, with no number in it; with 3 sectors the plural
    // text gets 3 for its %d.
    return sectors == 1 ? RecoveryLine(kRecoveryUnreadableSector, file)
                        : RecoveryLine(kRecoveryUnreadable, file, sectors);
}
