#pragma once
// Page 1: the list of drives to recover from, with its popup menu. The page chooses the
// session's drive from the list's selection; the window rescans and moves on.

#include <memory>
#include <optional>
#include <vector>

#include "wizard/forms/widgets/wizard_page.h"
#include "wizard/model/drive_item.h"
#include "wizard/model/recovery_drive.h"

class QAction;
class QMenu;
class QTreeWidget;
class TSplashForm;

// Columns of the drive list, in order.
enum DriveColumn { kDriveColumnDrive, kDriveColumnType, kDriveColumnTotalSpace, kDriveColumnSN, kDriveColumnStatus, kDriveColumnCount };

class TDriveSelectPage : public TWizardPage {
    Q_OBJECT

public:
    TDriveSelectPage(WizardSession& session, QWidget* parent);

    // Fills the list from a fresh rescan of the engine (the splash, when there is one,
    // shows it) and selects `chosen` again by its identity; false when it is gone.
    bool Reload(TSplashForm* splash, const std::shared_ptr<const TRecoveryDrive>& chosen);
    // Whether the engine's record at the chosen drive's index is still that drive; says
    // so when not. Checked before the index or the drive the engine has open is used.
    bool ChosenDriveInPlace();

    // Takes the list's selection: a drive other than the one the found files belong to
    // (by identity, so a reload or a passing empty selection changes nothing) starts afresh.
    void DriveSelectListViewDrivesClick();
    void DriveSelectTabSheetShow();
    void DriveSelectPopupMiPropertiesClick();
    void DriveSelectPopupMiRescanClick();

    // Next only with a drive chosen.
    Buttons UpdatePage(const WizardSession& session) override;
    void InitializePage() override;
    QWidget* MainControl(const WizardSession& session) const override;

    QTreeWidget* DriveSelectListViewDrives = nullptr;
    QMenu* DriveSelectPopupMenu = nullptr;
    QAction* DriveSelectPopupMiSelect = nullptr;      // Enter
    QAction* DriveSelectPopupMiProperties = nullptr;  // Alt+Enter
    QAction* DriveSelectPopupMiRescan = nullptr;      // F5

signals:
    // Another drive was chosen: what was found on the last one goes.
    void DriveChanged();
    // Select, a double click or Return on the list: as Next.
    void NextRequested();
    void RescanRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillDriveList();
    // Selects the listed drive of that identity; false when none is listed.
    bool RestoreSelection(const DriveIdentity& selected);
    // An Up or Down key on the drive list while no drive is chosen chooses the first.
    bool TakeFirstDriveByArrow(int key);

    WizardSession& session_;
    // The drive the found files and the halves' state belong to; none at first.
    std::optional<DriveIdentity> workDrive_;
    // The drives of the list's rows, in row order.
    std::vector<std::shared_ptr<const TRecoveryDrive>> listedDrives_;
};
