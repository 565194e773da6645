#pragma once
// What the wizard knows of the drive it works on: the chosen drive, the files each scan
// found, the state of each half and the remembered answer about taken names. The main
// window owns one session and hands it to the scans and the recovery. GUI thread only.

#include <cstddef>
#include <memory>

#include "wizard/model/found_files/base_sorted_list.h"
#include "wizard/model/recovery_drive.h"
#include "wizard/model/work_half.h"

// The file-exists answer that asks again at the next taken name (the dialog's No, which
// holds for one file only). The window starts with it; every scan and recovery run resets
// to it.
inline constexpr int kFileExistsAskAgain = 7;

class WizardSession {
public:
    // None while no drive is chosen; shared with the files found on it.
    std::shared_ptr<const TRecoveryDrive> SelectedDrive;
    // Made once the sort settings are known; the preview pages show them.
    std::unique_ptr<TBaseSortedList> FileSystemList;
    std::unique_ptr<TBaseSortedList> DriveSectorsList;
    TWorkHalfState FileSystem;
    TWorkHalfState DriveSectors;
    int FileExistsAnswer = kFileExistsAskAgain;

    TWorkHalfState& StateOf(WorkHalf half) { return half == WorkHalf::FileSystem ? FileSystem : DriveSectors; }
    const TWorkHalfState& StateOf(WorkHalf half) const {
        return half == WorkHalf::FileSystem ? FileSystem : DriveSectors;
    }
    TBaseSortedList& ListOf(WorkHalf half) {
        return half == WorkHalf::FileSystem ? *FileSystemList : *DriveSectorsList;
    }

    // A scan or an auto-pilot recovery runs in either half.
    bool Busy() const { return FileSystem.Busy() || DriveSectors.Busy(); }
    // Files found by both scans, and those a recovery wrote.
    std::size_t Found() const;
    int Recovered() const { return FileSystem.Recovered() + DriveSectors.Recovered(); }
    // Another drive: nothing has run on it yet and its lists are empty.
    void StartAfresh();
};
