// The page driver: the active page set up, Next and Back with the page's check, the scans
// started on their pages, the auto-pilot.
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include "engine/scope_exit.h"
#include "wizard/bridge/busy_gate.h"
#include "wizard/bridge/handler_guard.h"
#include "wizard/forms/main/main_form.h"
#include "wizard/forms/main/pages/autopilot_page.h"
#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/forms/main/pages_disabled.h"
#include "wizard/forms/wait_form.h"
#include "wizard/forms/widgets/form_widgets.h"
#include "wizard/scans/scan_pages.h"
#include "wizard/settings/settings_values.h"

namespace {

// A click opens the menu at the mouse pointer, which is on the button; a key (Alt+M,
// Return, Space) opens it under the button, or above it where the screen ends below,
// wherever the pointer rests.
QPoint MenuPlace(const QWidget& button, const QMenu& menu, bool clicked) {
    const QPoint pointer = QCursor::pos();
    if (clicked && button.rect().contains(button.mapFromGlobal(pointer))) return pointer;
    const int height = menu.sizeHint().height();
    const QPoint below = button.mapToGlobal(QPoint(0, button.height()));
    const QScreen* screen = button.screen();
    if (screen && below.y() + height > screen->availableGeometry().bottom() + 1) {
        return button.mapToGlobal(QPoint(0, -height));
    }
    return below;
}

}  // namespace

int TMainForm::ActivePage() const { return PageControlMain->currentIndex(); }

void TMainForm::SetActivePage(int page) { PageControlMain->setCurrentIndex(page); }

bool TMainForm::Busy() const {
    return session_.Busy() || recoveryRunning_ || BusyScope::held();
}

TScanPageBase* TMainForm::ScanPageOf(WorkHalf half) const {
    if (half == WorkHalf::FileSystem) return ScanFileSystemPage;
    return ScanDriveSectorsPage;
}

TPreviewPage* TMainForm::PreviewPageOf(WorkHalf half) const {
    return half == WorkHalf::FileSystem ? PreviewFileSystemPage : PreviewDriveSectorsPage;
}

void TMainForm::CheckState() {
    ++checkStateDepth_;
    const ScopeExit leave([this] { --checkStateDepth_; });
    UpdatePageControls();
    // Called from inside the driver (a scan starting or ending): the driver goes on.
    if (checkStateDepth_ > 1) return;
    do {
        RunPageActions();
        UpdatePageControls();
    } while (TakeAdvance());
    AfterStateChange();
}

void TMainForm::RequestAdvance() { advanceFrom_ = ActivePage(); }

bool TMainForm::TakeAdvance() {
    const int from = std::exchange(advanceFrom_, -1);
    if (from < 0 || from != ActivePage() || from == kFinishPage) return false;
    SetActivePage(from + 1);
    UpdatePageControls();
    return true;
}

TWizardPage* TMainForm::PageAt(int page) const {
    return static_cast<TWizardPage*>(PageControlMain->widget(page));
}

void TMainForm::RunPageActions() {
    // Nothing starts inside another long action; its end runs CheckState again.
    if (Busy()) return;
    const QWidget* active = PageControlMain->currentWidget();
    for (WorkHalf half : {WorkHalf::FileSystem, WorkHalf::DriveSectors}) {
        const TWorkHalfState& state = session_.StateOf(half);
        if (active == ScanPageOf(half) && !state.ScanDone && !state.ScanRunning) {
            half == WorkHalf::FileSystem ? StartScanFileSystem() : StartScanDriveSectors();
            return;
        }
        if (active == PreviewPageOf(half)) {
            AutoPilotStep(half);
            return;
        }
    }
}

void TMainForm::AfterStateChange() {
    if (Busy()) return;
    if (closePending_) {
        QTimer::singleShot(0, this, [this] { close(); });
    } else if (!OpenRecoveryWindow() && std::exchange(reloadPending_, false)) {
        QTimer::singleShot(0, this, [this] { RunGuarded([this] { LoadDrivesList(); }); });
    }
}

void TMainForm::UpdatePageControls() {
    const TWizardPage::Buttons buttons = PageAt(ActivePage())->UpdatePage(session_);
    BottomButtonBack->setEnabled(buttons.back);
    BottomButtonNext->setEnabled(buttons.next);
    BottomButtonClose->setEnabled(buttons.close);
}

void TMainForm::PreviewMiRecoverClick(WorkHalf half) {
    session_.StateOf(half).RecoverPressed = true;
    // No wait window over the pages: the recovery's own dialogs are the window's children.
    const PagesDisabled disabled(*this);
    DoRealRecovery(half);
}

void TMainForm::AutoPilotStep(WorkHalf half) {
    SettingsValues& settings = Settings();
    TWorkHalfState& state = session_.StateOf(half);
    if (!settings.RecoveryAutoPilot || state.AutoRecoveryDone || state.AutoRecoveryRunning) return;
    state.AutoRecoveryRunning = true;
    {
        const PagesDisabled disabled(*this);
        const ScopeExit finish([&] {
            state.AutoRecoveryRunning = false;
            state.AutoRecoveryDone = true;
        });
        {
            const WaitScope wait(this);
            PreviewPageOf(half)->SelectAll();
        }
        const bool completed = DoRealRecovery(half);
        state.StopRequested = !completed;
        if (!completed) TurnAutoPilotOff();
    }
    if (settings.RecoveryAutoPilot && !state.StopRequested) RequestAdvance();
}

void TMainForm::TurnAutoPilotOff() {
    Settings().RecoveryAutoPilot = false;
    autopilot_->TurnOff();
}

void TMainForm::BottomButtonNextClick() {
    if (OpenRecoveryWindow()) return;
    if (Busy()) {
        CheckState();
        return;
    }
    const int page = ActivePage();
    // The list's double click and its menu's Select come here with Next disabled too.
    if (page == kDriveSelectPage && !session_.SelectedDrive) return;
    if (!PageAt(page)->ValidatePage(session_)) return;
    if (page < kFinishPage) SetActivePage(page + 1);
    CheckState();
}

void TMainForm::BottomButtonBackClick() {
    if (OpenRecoveryWindow()) return;
    if (!Busy() && ActivePage() > kWelcomePage) SetActivePage(ActivePage() - 1);
    CheckState();
}

void TMainForm::PageShown(int page) {
    TWizardPage* shown = PageAt(page);
    shown->InitializePage();
    QWidget* control = shown->MainControl(session_);
    (control ? control : BottomButtonNext)->setFocus(Qt::OtherFocusReason);
}

void TMainForm::BottomButtonCloseClick() { close(); }

void TMainForm::BottomButtonHelpClick() { PostHelpKey(this); }

void TMainForm::BottomButtonMenuClick() {
    // The menu's dialogs give the focus back where it was before the Menu, so that Return
    // means Next again and does not open the menu once more.
    QWidget* before = focusWidget();
    QWidget* control = PageAt(ActivePage())->MainControl(session_);
    focusBeforeMenu_ = before && before != BottomButtonMenu ? before : control ? control : BottomButtonNext;
    MainMenu->popup(MenuPlace(*BottomButtonMenu, *MainMenu, menuClicked_));
    menuClicked_ = false;
}

void TMainForm::RestoreFocusAfterMenu() {
    if (focusBeforeMenu_ && focusBeforeMenu_->isEnabled()) focusBeforeMenu_->setFocus(Qt::OtherFocusReason);
    focusBeforeMenu_ = nullptr;
}
