/*
 * Adapters that let the scan controller and the recovery flow reach the main window through their
 * host interfaces. Each holds the form by reference. Scan calls go to the form's page driver.
 * Recovery calls are answered from the preview page of the requested half, the run's engine
 * settings record and the selected drive. The form owns every dialog they open.
 */
#include "wizard/forms/main/main_form_hosts.h"

#include "wizard/forms/about_form.h"
#include "wizard/forms/main/main_form.h"
#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/scans/engine_params.h"
#include "wizard/scans/scan_controller.h"
#include "wizard/utilities/same_drive.h"

namespace {

WorkHalf HalfOf(bool fileSystemList) { return fileSystemList ? WorkHalf::FileSystem : WorkHalf::DriveSectors; }

}  // namespace

void MainFormScanHost::CheckState() { form_.CheckState(); }

void MainFormScanHost::RequestAdvance() { form_.RequestAdvance(); }

void MainFormScanHost::TurnAutoPilotOff() { form_.TurnAutoPilotOff(); }

void MainFormScanHost::StopThumbnails() { form_.StopThumbnails(); }

void MainFormScanHost::ShowAbout() {
    TAboutForm box(&form_);
    box.exec();
}

QWidget* MainFormScanHost::PromptOwner() { return &form_; }

std::vector<TBaseElement*> MainFormRecoveryHost::SelectedElements(bool fileSystemList) {
    return form_.PreviewPageOf(HalfOf(fileSystemList))->SelectedElements();
}

EngineSettings& MainFormRecoveryHost::EngineRecord() { return RunEngineSettings(); }

// With no drive selected the answer is false, so no target is ever reported as being on the
// source.
bool MainFormRecoveryHost::OnSourceDrive(const struct stat& target) {
    const std::shared_ptr<const TRecoveryDrive>& drive = form_.Session().SelectedDrive;
    return drive && StatusOnSource(SourceOf(drive->Info()), target);
}

QWidget* MainFormRecoveryHost::DialogOwner() { return &form_; }
