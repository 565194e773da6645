/*
 * Counts and resets the session's two halves together; a list not yet made counts as empty and is
 * skipped.
 */
#include "wizard/model/wizard_session.h"

std::size_t WizardSession::Found() const {
    return (FileSystemList ? FileSystemList->Count() : 0) + (DriveSectorsList ? DriveSectorsList->Count() : 0);
}

void WizardSession::StartAfresh() {
    FileSystem.Clear();
    DriveSectors.Clear();
    if (FileSystemList) FileSystemList->Clear();
    if (DriveSectorsList) DriveSectorsList->Clear();
}
