/*
 * Shared steps around each scan: BeginScanSteps clears the page and the half and marks the scan
 * running, OpenScannedDrive opens the drive while watching for a Stop, and EndScanSteps handles
 * queued engine messages and marks the scan done.
 */
#include "wizard/scans/scan_steps.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <chrono>

#include "wizard/scans/batched_log.h"
#include "wizard/translation/translation.h"

namespace {

constexpr auto kStopCheckInterval = std::chrono::milliseconds(20);

}  // namespace

void BeginScanSteps(ScanContext& context, TScanPageBase& page, TWorkHalfState& half, TBaseSortedList& list,
                    const QString& startedLine, const QString& modeLine) {
    page.ResetCounters();
    BatchedLog& log = page.Log();
    log.Add(startedLine);
    log.Add(modeLine);
    log.Flush();
    // Lets the start lines show before the thumbnails are stopped.
    QCoreApplication::processEvents();

    context.host.StopThumbnails();
    // The workers read list elements, so the list is cleared only after they have been stopped.
    list.Clear();

    page.ShowRunning(true, false);
    half.RecoveredFiles.clear();
    half.ReadErrors = 0;
    half.ScanRunning = true;
    half.StopRequested = false;
    context.session.FileExistsAnswer = kFileExistsAskAgain;
    context.host.CheckState();
}

int OpenScannedDrive(ScanContext& context, TScanPageBase& page, const TWorkHalfState& half,
                     const TRecoveryDrive& drive, const BusyScope& held) {
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, [&] {
        // Timeouts are delivered only while events are processed during Initialize; the first one
        // after a stop request logs one line and stops the timer.
        if (!half.StopRequested) return;
        stopWatch.stop();
        page.Log().Add(TranslateFormat(QStringLiteral("strScanStopWaitingForDrive"),
                                       QStringLiteral("Stopping: waiting for drive %s to answer..."),
                                       DriveLetterText(drive)));
        page.Log().Flush();
    });
    stopWatch.start(kStopCheckInterval);
    return context.openDrive.Initialize(context.settings, drive, held);
}

void EndScanSteps(ScanContext& context, TScanPageBase& page, TWorkHalfState& half, const QString& lastLine) {
    // Queued messages are handled before the last line is added, so their log lines come first.
    HandleQueuedEngineMessages(context.window);
    BatchedLog& log = page.Log();
    log.Add(lastLine);
    log.Add(QString());
    log.Flush();
    page.ShowRunning(false, false);
    half.ScanRunning = false;
    // Also set after a stopped scan.
    half.ScanDone = true;
}
