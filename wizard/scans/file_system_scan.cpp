/*
 * Scans the selected drive's file system: Run takes the busy gate, Begin starts the scan steps,
 * Open prepares the engine and opens the drive, Enumerate lists the entries, and Finish ends the
 * steps with a line chosen by fatal_ and the stop. A FileListing thread runs under pumpingCall
 * while a 20 ms QTimer on the GUI thread takes over what was listed, filters it and adds each kept
 * file to the file-system list. A stop reaches the engine only through the Run flag of the engine
 * settings.
 */
#include "wizard/scans/file_system_scan.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>

#include "wizard/bridge/busy_gate.h"
#include "wizard/bridge/pumping_call.h"
#include "wizard/scans/batched_log.h"
#include "wizard/scans/engine_params.h"
#include "wizard/scans/file_filters.h"
#include "wizard/scans/file_listing.h"
#include "wizard/scans/scan_progress.h"
#include "wizard/scans/scan_steps.h"
#include "wizard/services/prompt_service.h"
#include "wizard/settings/settings_values.h"
#include "wizard/translation/translation.h"

namespace {

constexpr auto kCounterInterval = std::chrono::milliseconds(20);
const QString kFileFound = QStringLiteral("File found: %s");
const QString kNoFileEntries = QStringLiteral(
    "No file entries on drive %s: the sector scan of the next step searches it for files by their contents.");

}  // namespace

FileSystemScan::FileSystemScan(ScanContext& context, TScanFileSystemPage& page)
    : context_(context), page_(page) {}

void FileSystemScan::Run() {
    const std::shared_ptr<const TRecoveryDrive> drive = context_.session.SelectedDrive;
    if (!drive) return;
    // Before the busy gate: stopping a worker may need to wait for it with events handled.
    context_.host.StopThumbnails();
    // Held for the whole run and passed down so that the pumping calls run under it; while another
    // long action holds the gate, the scan returns at once.
    const BusyScope busy;
    if (!busy.entered()) return;
    TWorkHalfState& half = context_.session.FileSystem;
    fatal_ = false;
    Opening opening = Opening::Raised;
    try {
        Begin(*drive, half);
        int count = 0;
        opening = Open(*drive, half, busy, count);
        // OpenedNothing is not fatal: Enumerate still lists, with a count below 1 as its estimate.
        // Stopped is not fatal either, so Finish reports it as cancelled.
        fatal_ = opening == Opening::Failed || opening == Opening::Raised;
        if (!fatal_ && opening != Opening::Stopped) Enumerate(drive, busy, count);
    } catch (...) {
        fatal_ = true;
        // Finish runs before the rethrow so the page leaves its running state with the fatal line;
        // RunReported then shows the failure.
        Finish(half);
        throw;
    }
    Finish(half);
    // Raised also gets a prompt; Failed has already logged the engine's own text in Open.
    if (opening == Opening::Raised) {
        promptService().ask({Tr(u"Can't initialize disk!", u"strErrorCantInitializeDisk"),
                             Tr(u"Error", u"strError"),
                             PromptButtons::Ok, PromptIcon::Error, context_.host.PromptOwner()});
    } else if (opening == Opening::Opened && Settings().RecoveryAutoPilot && !half.StopRequested) {
        context_.host.RequestAdvance();
    }
}

void FileSystemScan::Begin(const TRecoveryDrive& drive, TWorkHalfState& half) {
    // The two ids stand the other way round from their texts; translations follow the ids.
    const QString mode =
        Settings().RecoverySearchExisting
            ? Tr(u"Searching both erased/deleted and existing corrupted files.", u"strFileSystemSearchDeleted")
            : Tr(u"Searching only erased/deleted files.", u"strFileSystemSearchDeletedAndCorrupted");
    BeginScanSteps(context_, page_, half, context_.session.ListOf(WorkHalf::FileSystem),
                   TranslateFormat(QStringLiteral("strFileSystemSearchStarted"),
                                   QStringLiteral("Search on drive %s: started."), DriveLetterText(drive)),
                   mode);
}

FileSystemScan::Opening FileSystemScan::Open(const TRecoveryDrive& drive, const TWorkHalfState& half,
                                             const BusyScope& held, int& count) {
    context_.host.StopThumbnails();
    try {
        DoInitializeParams(context_.settings, drive.DriveNumber(), context_.window.handle());
        count = OpenScannedDrive(context_, page_, half, drive, held);
    } catch (const std::exception&) {
        // Only std::exception becomes Raised; anything else goes through Run's catch-all, ends the
        // scan as fatal and is thrown on.
        return Opening::Raised;
    }
    // The stop clears Run, which may cut the open short: its answer tells nothing then.
    if (half.StopRequested) return Opening::Stopped;
    if (count >= 1) return Opening::Opened;
    const QString error = context_.openDrive.LastError();
    if (error.isEmpty()) return Opening::OpenedNothing;
    page_.Log().Add(
        TranslateFormat(QStringLiteral("strErrorMessage"), QStringLiteral("ERROR: %s"), error));
    return Opening::Failed;
}

void FileSystemScan::Enumerate(const std::shared_ptr<const TRecoveryDrive>& drive, const BusyScope& held,
                               int count) {
    page_.LabelTotalRecords->setText(QString::number(count));
    context_.host.CheckState();

    const SettingsValues& settings = Settings();
    const FileFilters filters(settings, QDateTime::currentDateTime());
    const QString fileFound = TranslateString(kFileFound, QStringLiteral("strFileFound"));
    TBaseSortedList& list = context_.session.ListOf(WorkHalf::FileSystem);
    BatchedLog& log = page_.Log();
    // The listing reads the engine settings' Run flag by reference, so StopEngineSearch, from the
    // Stop button or a failed keep, ends it at its next entry.
    FileListing listing(drive, settings.RecoverySearchExisting, context_.settings.Run);
    ListedEntries listed;
    // What the listing has handed over: filtered, logged and counted.
    const auto keep = [&] {
        // Only candidates are handed over per take; records, fileListed and ended are running
        // totals, so the last copy kept in listed describes the whole listing.
        ListedEntries taken = listing.Take();
        for (std::unique_ptr<TBaseElement>& element : taken.candidates) {
            if (!filters.Keeps(element->Record())) continue;
            log.Add(SafeFormat(fileFound, kFileFound, QString::fromStdString(element->Name())));
            list.Add(std::move(element));
        }
        listed = std::move(taken);
        ShowCounters(listed.records, count);
    };
    // A failure while keeping must not travel through the event loop: the listing is
    // stopped, and the failure thrown once its thread has ended.
    std::exception_ptr failure;
    QTimer taking;
    QObject::connect(&taking, &QTimer::timeout, [&] {
        // After a failure later ticks do nothing, so the first failure is the one thrown and no
        // more entries are added.
        if (failure) return;
        try {
            keep();
        } catch (...) {
            failure = std::current_exception();
            StopEngineSearch(context_.settings);
        }
    });
    // Its ticks come from the events that pumpingCall handles while the listing thread runs.
    taking.start(kCounterInterval);
    pumpingCall([&listing] { listing.Run(); }, held);
    taking.stop();
    if (failure) std::rethrow_exception(failure);
    // Collects what was listed after the last tick, now that the thread has ended and nothing more
    // can arrive.
    keep();
    // The count was the engine's estimate: at the end the records handed out are the total.
    if (!listed.ended) return;
    // With an estimate of 120 and 135 records listed, this shows 135 of 135 and a full bar.
    ShowCounters(listed.records, listed.records);
    page_.ShowProgress(kProgressRange);
    // Whatever the partition's type says: a wiped or unreadable boot sector lists nothing.
    if (!listed.fileListed) {
        log.Add(TranslateFormat(QStringLiteral("strFileSystemNoFileEntries"), kNoFileEntries,
                                DriveLetterText(*drive)));
    }
}

void FileSystemScan::ShowCounters(std::int64_t records, std::int64_t total) {
    // With 130 records against an estimate of 100, this shows 130 of 130, so the position never
    // passes the total.
    total = std::max(total, records);
    page_.LabelCurRecord->setText(QString::number(records));
    page_.LabelTotalRecords->setText(QString::number(total));
    page_.LabelFilesFound->setText(QString::number(context_.session.ListOf(WorkHalf::FileSystem).Count()));
    page_.ShowProgress(ProgressPosition(static_cast<std::uint64_t>(records), static_cast<std::uint64_t>(total)));
}

// Fatal comes before the stop, and a stop that was asked shows cancelled even when the listing had
// reached its end.
void FileSystemScan::Finish(TWorkHalfState& half) {
    EndScanSteps(context_, page_, half,
                 fatal_               ? Tr(u"Search encountered fatal error", u"strFileSystemFatalError")
                 : half.StopRequested ? Tr(u"Search cancelled", u"strFileSystemSearchCancelled")
                                      : Tr(u"Search finished", u"strFileSystemSearchFinished"));
}
