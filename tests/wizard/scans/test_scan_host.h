#pragma once
// A stand-in for the main window that hosts the scans: the session the scans work on, with
// short names for its parts, and counts of the calls the scans make into the window.

#include <functional>
#include <memory>

#include "wizard/model/wizard_session.h"
#include "wizard/scans/scan_host.h"
#include "wizard/settings/settings_values.h"

class TestScanHost final : public ScanHost {
public:
    // Not the answer a scan resets to, so that a test sees the reset.
    TestScanHost() { fileExistsAnswer = 0; }

    void CheckState() override {
        ++checkStates;
        if (onCheckState) onCheckState();
    }
    void RequestAdvance() override { ++advances; }
    void TurnAutoPilotOff() override { Settings().RecoveryAutoPilot = false; }
    void StopThumbnails() override { ++thumbnailStops; }
    void ShowAbout() override { ++abouts; }
    QWidget* PromptOwner() override { return nullptr; }

    WizardSession session;
    std::shared_ptr<const TRecoveryDrive>& drive = session.SelectedDrive;
    TBaseSortedList& fileSystemList = *(session.FileSystemList = std::make_unique<TBaseSortedList>(kSortByName, true));
    TBaseSortedList& driveSectorsList =
        *(session.DriveSectorsList = std::make_unique<TBaseSortedList>(kSortByName, true));
    TWorkHalfState& fileSystem = session.FileSystem;
    TWorkHalfState& driveSectors = session.DriveSectors;
    int& fileExistsAnswer = session.FileExistsAnswer;
    int checkStates = 0;
    int advances = 0;
    int thumbnailStops = 0;
    int abouts = 0;
    std::function<void()> onCheckState;
};
