#pragma once
// What the main window lends the scans and the recovery besides its session: its page
// driver, the thumbnail worker, the owner of their boxes, the preview pages' selections
// and the one engine settings record.

#include "wizard/recovery/recovery_flow.h"
#include "wizard/scans/scan_host.h"

class TMainForm;

class MainFormScanHost final : public ScanHost {
public:
    explicit MainFormScanHost(TMainForm& form) : form_(form) {}

    void CheckState() override;
    void RequestAdvance() override;
    void TurnAutoPilotOff() override;
    void StopThumbnails() override;
    void ShowAbout() override;
    QWidget* PromptOwner() override;

private:
    TMainForm& form_;
};

class MainFormRecoveryHost final : public RecoveryHost {
public:
    explicit MainFormRecoveryHost(TMainForm& form) : form_(form) {}

    std::vector<TBaseElement*> SelectedElements(bool fileSystemList) override;
    EngineSettings& EngineRecord() override;
    bool OnSourceDrive(const struct stat& target) override;
    QWidget* DialogOwner() override;

private:
    TMainForm& form_;
};
