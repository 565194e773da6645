/*
 * Wires the Start and Stop buttons of the two scan pages to the file-system and drive-sector
 * scans, which share one ScanContext built on the run's engine settings record. Start runs a scan
 * through RunReported, which turns any failure into an error prompt; Stop marks the page's half as
 * stopping, after an optional confirmation.
 */
#include "wizard/scans/scan_controller.h"

#include <QPushButton>

#include <exception>

#include "wizard/scans/engine_params.h"
#include "wizard/services/prompt_service.h"
#include "wizard/settings/settings_values.h"

// The scans and handlers_ are built on context_, so context_ must be declared before them; members
// are constructed in declaration order.
ScanController::ScanController(ScanHost& host, WizardSession& session, TScanFileSystemPage& fileSystemPage,
                               TScanDriveSectorsPage& sectorsPage, MessageWindow& window)
    : fileSystemPage_(fileSystemPage),
      sectorsPage_(sectorsPage),
      context_{host, session, RunEngineSettings(), window, {}},
      fileSystemScan_(context_, fileSystemPage),
      sectorScan_(context_, sectorsPage),
      handlers_(context_, sectorScan_, fileSystemPage, sectorsPage) {
    handlers_.Install();
    connect(fileSystemPage.ButtonStart, &QPushButton::clicked, this,
            &ScanController::ScanFileSystemButtonStartClick);
    connect(fileSystemPage.ButtonStop, &QPushButton::clicked, this,
            &ScanController::ScanFileSystemButtonStopClick);
    connect(sectorsPage.ButtonStart, &QPushButton::clicked, this,
            &ScanController::ScanDriveSectorsButtonStartClick);
    connect(sectorsPage.ButtonStop, &QPushButton::clicked, this,
            &ScanController::ScanDriveSectorsButtonStopClick);
}

template <typename Scan>
void ScanController::RunReported(Scan& scan) {
    QString failure;
    try {
        scan.Run();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    if (!failure.isNull()) {
        promptService().ask({failure, Tr(u"Error", u"strError"), PromptButtons::Ok,
                             PromptIcon::Error, context_.host.PromptOwner()});
    }
    // Runs after every scan, whether it finished, failed or did nothing, so the host's state is
    // checked again.
    context_.host.CheckState();
}

void ScanController::ScanFileSystemButtonStartClick() { RunReported(fileSystemScan_); }

void ScanController::ScanDriveSectorsButtonStartClick() { RunReported(sectorScan_); }

void ScanController::ScanFileSystemButtonStopClick() {
    TWorkHalfState& half = context_.session.FileSystem;
    RequestStop(half, fileSystemPage_);
    // The engine ends its listing, and an open under way, at the next entry it reads.
    if (half.ScanRunning && half.StopRequested) StopEngineSearch(context_.settings);
}

void ScanController::ScanDriveSectorsButtonStopClick() {
    // Unlike the file-system Stop, this only sets the half's flag and the page; it makes no engine
    // call here.
    RequestStop(context_.session.DriveSectors, sectorsPage_);
}

void ScanController::RequestStop(TWorkHalfState& half, TScanPageBase& page) {
    // With confirmations on, a No leaves the flag, the page and the autopilot as they were.
    if (Settings().ConfirmationsScanAbort &&
        promptService().ask({Tr(u"Are you sure you want to stop scan?", u"strConfirmStopScan"),
                             Tr(u"Confirmation", u"strConfirmation"), PromptButtons::YesNo,
                             PromptIcon::Question, context_.host.PromptOwner()}) == kPromptNo) {
        return;
    }
    half.StopRequested = true;
    page.ShowRunning(half.ScanRunning, true);
    context_.host.TurnAutoPilotOff();
}
