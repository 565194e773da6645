// The drive list reloaded from the engine's rescan, another drive chosen, device arrival.
#include "wizard/bridge/device_monitor.h"
#include "wizard/forms/main/main_form.h"
#include "wizard/forms/main/pages/drive_select_page.h"
#include "wizard/forms/main/pages/page_warning.h"
#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/scans/scan_pages.h"
#include "wizard/translation/translation.h"

void TMainForm::LoadDrivesList() {
    // A rescan never runs inside a scan, a recovery (until its window closes, so that the
    // chosen drive does not go from under the run or from behind its window) or another
    // rescan: once they end.
    if (Busy() || OpenRecoveryWindow()) {
        reloadPending_ = true;
        return;
    }
    const std::shared_ptr<const TRecoveryDrive> chosen = session_.SelectedDrive;
    const bool lost = !DriveSelectPage->Reload(splash_, chosen);
    if (lost) {
        // Its old index may now open another drive: nothing may use it any more.
        session_.SelectedDrive = nullptr;
        if (ActivePage() > kDriveSelectPage) {
            ReturnForLostDrive(*chosen);
            return;
        }
    }
    if (ActivePage() == kDriveSelectPage) {
        DriveSelectPage->DriveSelectListViewDrivesClick();
    } else {
        CheckState();
    }
}

void TMainForm::ReturnForLostDrive(const TRecoveryDrive& lost) {
    TurnAutoPilotOff();
    // Showing the drive page takes its (empty) selection and sets the page up.
    SetActivePage(kDriveSelectPage);
    Warn(this, TranslateFormat(QStringLiteral("strSelectedDriveGone"),
                               QStringLiteral("Drive %s is no longer in the drive list. Please select a "
                                              "drive again."),
                               QString::fromStdString(lost.DisplayName())));
}

void TMainForm::DriveSelectDriveChanged() {
    if (!session_.SelectedDrive) return;
    // The thumbnail worker reads the elements about to be freed.
    StopThumbnails();
    for (WorkHalf half : {WorkHalf::FileSystem, WorkHalf::DriveSectors}) {
        PreviewPageOf(half)->Reset();
        ScanPageOf(half)->Reset(QString::fromStdString(session_.SelectedDrive->DisplayName()));
    }
    session_.StartAfresh();
}

void TMainForm::WMDeviceChange(unsigned event) {
    if (event != kDeviceArrival && event != kDeviceRemoveComplete) return;
    // Started only when idle: a burst of events gives one reload after the first.
    if (!DeviceArrivalTimer.isActive()) DeviceArrivalTimer.start();
}

void TMainForm::DeviceArrivalTimerTimer() {
    DeviceArrivalTimer.stop();
    LoadDrivesList();
}
