#pragma once
// The wizard's main window: side pictures, a stack of ten pages and a bottom bar of
// buttons. One routine, CheckState, sets up whichever page is active by asking the page
// (wizard_page.h); Next and Back move through the pages with their checks; the scans start
// on their pages, and the auto-pilot recovers and moves on by itself.
//
// CheckState is one driver: a call made while it runs (a scan starting or ending, the
// drive list changing) only refreshes the buttons, and a scan or the auto-pilot that wants
// the wizard to move on asks for it with RequestAdvance; the driver then moves on in its
// own loop, never by calling itself.
//
// While a long action pumps events (a scan, a rescan, a recovery), Next and Back only
// refresh, a rescan asked for (F5, a device event) runs once afterwards, and a close is
// refused, or during a scan asked, the scan stopped, and done when it has ended.
//
// While a recovery's progress window is open, during its run and after it until its OK,
// that window holds the keys: the main window hands on an activation to it, and refuses
// Next, Back, Close and "Recover Another Drive". A rescan asked for meanwhile runs once it
// has closed.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "wizard/forms/main/window_placement.h"
#include "wizard/help/help_file.h"
#include "wizard/model/wizard_session.h"

class DeviceMonitor;
class QDialog;
class MessageWindow;
class QMenu;
class QPushButton;
class QStackedWidget;
class TLinkLabel;
class TPreviewImageLists;
class TPreviewPage;
class MainFormRecoveryHost;
class MainFormScanHost;
class RecoveryFlow;
class ScanController;
class TScanDriveSectorsPage;
class TScanFileSystemPage;
class TScanPageBase;
class TAutopilotPage;
class TDriveSelectPage;
class TFinishPage;
class TModePage;
class TSplashForm;
class TTypesSheet;
class TWelcomePage;
class TWizardPage;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    enum WizardPage {
        kWelcomePage,
        kDriveSelectPage,
        kTypesPage,
        kModePage,
        kAutopilotPage,
        kScanFileSystemPage,
        kPreviewFileSystemPage,
        kScanDriveSectorsPage,
        kPreviewDriveSectorsPage,
        kFinishPage,
        kPageCount
    };

    static inline const QString kHelpTopic = kContentsTopic;
    // The smallest window at 96 dots per inch; larger screens scale it.
    static constexpr QSize kMinimumSize{597, 424};

    // Builds the window and runs its start-up: language, translation, the drive list (the
    // splash, when there is one, shows the rescan), the stored choices. A user who may not
    // read the disks is told so, and the start-up ends with ProgramHalt.
    explicit TMainForm(TSplashForm* splash = nullptr, QWidget* parent = nullptr);
    // Stops the thumbnail work, then saves the placement when it was restored.
    ~TMainForm() override;

    void UpdateInterfaceLanguage();

    // Sets up the active page; see above.
    void CheckState();
    // The active page asks to be left for the next one; the driver moves on.
    void RequestAdvance();
    // A Stop or an auto-pilot recovery that fell short: the auto-pilot stays off unless the
    // user turns it on again on its page.
    void TurnAutoPilotOff();
    // How many CheckState calls are under way (1 while the driver runs alone).
    int CheckStateDepth() const { return checkStateDepth_; }
    // A scan or a recovery runs, or some long action pumps events.
    bool Busy() const;
    // The progress window of a recovery while it is open, else null.
    QDialog* OpenRecoveryWindow() const;

    int ActivePage() const;
    void SetActivePage(int page);

    // Rebuilds the drive list from a fresh rescan; while busy, only notes that a rescan is
    // due. The selected drive is found again by its identity; when it is gone the choice
    // is cleared, and on a later page the wizard returns to the drive page.
    void LoadDrivesList();

    // Handlers of the window's controls.
    void BottomButtonNextClick();
    void BottomButtonBackClick();
    void BottomButtonCloseClick();
    void BottomButtonHelpClick();
    void BottomButtonMenuClick();
    // Another drive was chosen on the drive page: the pages and the session forget what
    // was found on the last one.
    void DriveSelectDriveChanged();
    // "&Recover" of a preview page: the half's recover-pressed flag, then DoRealRecovery
    // with the pages disabled.
    void PreviewMiRecoverClick(WorkHalf half);
    // A block device came or went (kDeviceArrival, kDeviceRemoveComplete; others are
    // ignored): the list is reloaded once, 1.5 s after the first of a burst of events.
    void WMDeviceChange(unsigned event);
    void DeviceArrivalTimerTimer();

    // Placement and list-column widths in the registry.
    void RegReadPosition();
    void RegWritePosition();

    // The engine's messages during the scans go to this window.
    MessageWindow& EngineWindow() const { return *engineWindow_; }

    // The chosen drive, the found files and the state of each half; the scans and the
    // recovery work on it.
    WizardSession& Session() { return session_; }
    // The pictures both preview pages show.
    std::unique_ptr<TPreviewImageLists> PreviewImages;
    bool FirstActivation = false;

    TDriveSelectPage* DriveSelectPage = nullptr;
    TScanFileSystemPage* ScanFileSystemPage = nullptr;
    TPreviewPage* PreviewFileSystemPage = nullptr;
    TScanDriveSectorsPage* ScanDriveSectorsPage = nullptr;
    TPreviewPage* PreviewDriveSectorsPage = nullptr;

    TScanPageBase* ScanPageOf(WorkHalf half) const;

    // The thumbnail worker reads the found files: it stops before they change.
    void StopThumbnails();
    TPreviewPage* PreviewPageOf(WorkHalf half) const;

signals:
    // The window has closed for good: the run ends.
    void FormClosed();

protected:
    // The scans. They set their half's running and done flags, call CheckState when they
    // start and end, and ask for an advance when the auto-pilot should move on.
    virtual void StartScanFileSystem();
    virtual void StartScanDriveSectors();
    // Recovers the selected rows of that half's list; true when the run completed.
    virtual bool DoRealRecovery(WorkHalf half);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window.
    void BuildLayout();
    QWidget* BuildPages();
    QWidget* BuildBottomBar();
    void BuildMainMenu();
    // After a dialog of the main menu: the focus where it was before the Menu.
    void RestoreFocusAfterMenu();
    void ConnectHandlers();
    void CreateWorkers();

    // Start-up.
    void FormCreate();
    void FormActivate();

    // The driver.
    TWizardPage* PageAt(int page) const;
    void UpdatePageControls();
    // The scan of a scan page starts, and the auto-pilot recovers on a preview page.
    void RunPageActions();
    bool TakeAdvance();
    void AfterStateChange();
    void AutoPilotStep(WorkHalf half);
    // The page's set-up on entry, then the focus on its main control.
    void PageShown(int page);

    // The chosen drive left the list while a later page showed: the auto-pilot ends and
    // the drive page shows, with a message.
    void ReturnForLostDrive(const TRecoveryDrive& lost);

    // Closing.
    bool CloseAllowed();
    void StopScanForClose(WorkHalf half);

    TSplashForm* splash_;
    WizardSession session_;
    MessageWindow* engineWindow_ = nullptr;
    DeviceMonitor* deviceMonitor_ = nullptr;
    std::unique_ptr<MainFormScanHost> scanHost_;
    std::unique_ptr<ScanController> scans_;
    std::unique_ptr<MainFormRecoveryHost> recoveryHost_;
    std::unique_ptr<RecoveryFlow> recovery_;
    QTimer DeviceArrivalTimer;

    QStackedWidget* PageControlMain = nullptr;
    QPushButton* BottomButtonMenu = nullptr;
    QPushButton* BottomButtonBack = nullptr;
    QPushButton* BottomButtonNext = nullptr;
    QPushButton* BottomButtonClose = nullptr;
    QPushButton* BottomButtonHelp = nullptr;
    TLinkLabel* BottomLabelWebSite = nullptr;
    QMenu* MainMenu = nullptr;
    QPointer<QWidget> focusBeforeMenu_;
    // The Menu button was pressed by the mouse, not by a key: its menu opens at the pointer.
    bool menuClicked_ = false;

    TWelcomePage* welcome_ = nullptr;
    TTypesSheet* types_ = nullptr;
    TModePage* mode_ = nullptr;
    TAutopilotPage* autopilot_ = nullptr;
    TFinishPage* finish_ = nullptr;

    int checkStateDepth_ = 0;
    int advanceFrom_ = -1;  // the page that asked to be left, or -1
    bool reloadPending_ = false;
    bool recoveryRunning_ = false;
    bool closePending_ = false;
    bool placementRead_ = false;
    // The placement as last read: its flags and minimized and maximized positions, of no
    // use to Qt, are written back as they were.
    WindowPlacementRecord storedPlacement_;
};
