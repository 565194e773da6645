/*
 * Lists the drives the engine reports and turns the list's selection into the session's chosen
 * drive. Reload blocks the list's signals, clears the rows and listedDrives_, waits for an engine
 * rescan, refills both from copied engine records and picks the earlier drive again by identity.
 * The rows and listedDrives_ stay parallel, which is why sorting is off. Each selection change
 * sets session_.SelectedDrive from the matching row, and emits DriveChanged when the drive's
 * identity differs from workDrive_. The popup menu, double clicks and an event filter send Select
 * to NextRequested, Properties through ChosenDriveInPlace, and Rescan to RescanRequested.
 */
#include "wizard/forms/main/pages/drive_select_page.h"

#include <QAction>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/handles.h"
#include "wizard/bridge/engine_api.h"
#include "wizard/bridge/handler_guard.h"
#include "wizard/bridge/pumping_wait.h"
#include "wizard/forms/drive_properties_form.h"
#include "wizard/forms/main/pages/page_warning.h"
#include "wizard/forms/splash_form.h"
#include "wizard/forms/widgets/list_rebuild.h"
#include "wizard/forms/widgets/page_parts.h"
#include "wizard/model/wizard_session.h"

namespace {

QAction* AddMenuItem(QMenu* menu, QWidget* list, const char* name, const QString& caption,
                     const QKeySequence& shortcut) {
    // The action belongs to the menu but is also added to the list, so its shortcut fires from the
    // list without the menu being open.
    auto* action = new QAction(caption, menu);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // The shortcut works while the list (where the menu belongs) has the focus.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    menu->addAction(action);
    list->addAction(action);
    return action;
}

}  // namespace

TDriveSelectPage::TDriveSelectPage(WizardSession& session, QWidget* parent)
    : TWizardPage(parent), session_(session) {
    setObjectName(QStringLiteral("DriveSelectTabSheet"));
    QWidget* sheet = this;
    QVBoxLayout* layout = AddPageLayout(sheet, "DriveSelectTopLabel",
                                        QStringLiteral("Step 1 of 9: Select drive letter"));
    QLabel* prompt = AddTextLabel(
        sheet, "DriveSelectLabel1",
        QStringLiteral("&Select the drive letter of your card reader, digital device or hard drive:"));
    layout->addWidget(prompt);

    auto* list = new QTreeWidget(sheet);
    DriveSelectListViewDrives = list;
    list->setObjectName(QStringLiteral("DriveSelectListViewDrives"));
    list->setColumnCount(kDriveColumnCount);
    list->setHeaderLabels({QStringLiteral("Drive"), QStringLiteral("Type"),
                           QStringLiteral("Total Space"), QStringLiteral("S/N"),
                           QStringLiteral("Status")});
    list->headerItem()->setTextAlignment(kDriveColumnTotalSpace, Qt::AlignRight | Qt::AlignVCenter);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting stays off because a row's index is also its index into listedDrives_.
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(false);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(false);
    // A serial number has up to 16 hexadecimal digits (NTFS); a drive's letter, icon and
    // label, up to 11 characters on FAT, are shown whole; all columns fit the page's width.
    const QFontMetrics metrics = list->fontMetrics();
    const int serialWidth = metrics.horizontalAdvance(QStringLiteral("0123456789ABCDEF")) + 12;
    const int driveWidth =
        metrics.horizontalAdvance(QStringLiteral("W (DDDDDDDDDDD)")) +
        list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list) + 20;
    // The drive and serial columns take their computed width or a minimum, whichever is larger: a
    // driveWidth of 95 gives 110, and a serialWidth of 130 stays 130.
    const int widths[kDriveColumnCount] = {std::max(110, driveWidth), 100, 100, std::max(70, serialWidth), 70};
    for (int column = 0; column < kDriveColumnCount; ++column) list->setColumnWidth(column, widths[column]);
    // The selection stays visible while the list is not focused.
    QPalette palette = list->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    list->setPalette(palette);
    prompt->setBuddy(list);
    layout->addWidget(list, 1);

    DriveSelectPopupMenu = new QMenu(list);
    DriveSelectPopupMenu->setObjectName(QStringLiteral("DriveSelectPopupMenu"));
    DriveSelectPopupMiSelect = AddMenuItem(DriveSelectPopupMenu, list, "DriveSelectPopupMiSelect",
                                                QStringLiteral("Select"), QKeySequence(Qt::Key_Return));
    DriveSelectPopupMenu->setDefaultAction(DriveSelectPopupMiSelect);
    DriveSelectPopupMenu->addSeparator();
    DriveSelectPopupMiProperties =
        AddMenuItem(DriveSelectPopupMenu, list, "DriveSelectPopupMiProperties",
                    QStringLiteral("Properties..."), QKeySequence(Qt::ALT | Qt::Key_Return));
    DriveSelectPopupMiRescan = AddMenuItem(DriveSelectPopupMenu, list, "DriveSelectPopupMiRescan",
                                                QStringLiteral("Rescan"), QKeySequence(Qt::Key_F5));
    // CustomContextMenu makes the list emit customContextMenuRequested, which is connected below
    // to pop the menu up at the clicked point, mapped from viewport to screen coordinates.
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    AddHintLabel(sheet, layout, "DriveSelectHintLabel", false);

    OnSignal(list, &QTreeWidget::itemSelectionChanged, this, [this] { DriveSelectListViewDrivesClick(); });
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& position) {
        DriveSelectPopupMenu->popup(list->viewport()->mapToGlobal(position));
    });
    // The list receives the key presses and its viewport receives the mouse presses, so the filter
    // watches both objects.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // Select is wired straight to the NextRequested signal, so it acts just as a double click
    // does.
    connect(DriveSelectPopupMiSelect, &QAction::triggered, this, &TDriveSelectPage::NextRequested);
    OnSignal(DriveSelectPopupMiProperties, &QAction::triggered, this, [this] { DriveSelectPopupMiPropertiesClick(); });
    OnSignal(DriveSelectPopupMiRescan, &QAction::triggered, this, [this] { DriveSelectPopupMiRescanClick(); });
}

bool TDriveSelectPage::Reload(TSplashForm* splash, const std::shared_ptr<const TRecoveryDrive>& chosen) {
    QTreeWidget* list = DriveSelectListViewDrives;
    // While the blocker lives, clearing and refilling emit no itemSelectionChanged, so the click
    // handler cannot reset the session's drive or workDrive_ partway through.
    const ListRebuild rebuild(list);
    const QSignalBlocker noSelectionEvents(list);
    list->clear();
    listedDrives_.clear();
    // A null handle means there is nothing to wait for; otherwise pumpingWait holds here until the
    // rescan ends, and the handle is closed once. Without a splash, 0 is passed as the window for
    // found-drive reports.
    if (const HANDLE rescan = engine().DrivesRescan(splash ? splash->DriveFoundWindow() : 0)) {
        pumpingWait(rescan);
        CloseHandle(rescan);
    }
    if (splash) {
        splash->TakeQueuedReports();
        splash->StartCloseTimer();
    }
    FillDriveList();
    // With no earlier drive the reload always succeeds. When the earlier drive is not listed
    // again, false is returned and session_.SelectedDrive keeps its old record, because
    // RestoreSelection changes nothing in that case.
    return !chosen || RestoreSelection(IdentityOf(chosen->Info()));
}

void TDriveSelectPage::FillDriveList() {
    QTreeWidget* list = DriveSelectListViewDrives;
    const QIcon driveIcon = QFileIconProvider().icon(QFileIconProvider::Drive);
    const int count = engine().DriveGetCount();
    // Engine indices run from 0 to count-1. Skipped records make row numbers and engine indices
    // differ: skipping index 1, for example, puts engine drive 2 in row 1.
    for (int index = 0; index < count; ++index) {
        const _LDRIVE* record = engine().DriveGetInformation(index);
        if (!record || !IsListedDrive(*record)) continue;
        // The engine's record may change with the next call: copy it at once.
        auto drive = std::make_shared<const TRecoveryDrive>(*record);
        const DriveItemTexts texts = DriveItemTextsOf(drive->Info());
        auto* item = new QTreeWidgetItem(
            list, {texts.caption, texts.type, texts.totalSpace, texts.serial, texts.status});
        item->setTextAlignment(kDriveColumnTotalSpace, Qt::AlignRight | Qt::AlignVCenter);
        item->setIcon(kDriveColumnDrive, driveIcon);
        // The drive is pushed in the same step as its row is created, so listedDrives_[row] always
        // matches topLevelItem(row).
        listedDrives_.push_back(std::move(drive));
    }
}

bool TDriveSelectPage::RestoreSelection(const DriveIdentity& selected) {
    for (std::size_t row = 0; row < listedDrives_.size(); ++row) {
        if (IdentityOf(listedDrives_[row]->Info()) != selected) continue;
        // The same drive: its fresh record (its index may have moved), nothing reset.
        session_.SelectedDrive = listedDrives_[row];
        QTreeWidget* list = DriveSelectListViewDrives;
        // This runs from Reload while signals are blocked, so setting the current row runs no
        // click handler; the session was set just above instead.
        list->setCurrentItem(list->topLevelItem(static_cast<int>(row)));
        return true;
    }
    return false;
}

bool TDriveSelectPage::ChosenDriveInPlace() {
    const std::shared_ptr<const TRecoveryDrive>& chosen = session_.SelectedDrive;
    if (!chosen) return false;
    if (EngineListsDriveAt(chosen->DriveNumber(), chosen->Info())) return true;
    Warn(window(), DriveMovedText(*chosen));
    return false;
}

void TDriveSelectPage::DriveSelectListViewDrivesClick() {
    QTreeWidget* list = DriveSelectListViewDrives;
    const QList<QTreeWidgetItem*> items = list->selectedItems();
    // No selection gives row -1, which clears the session's drive, just as a row beyond
    // listedDrives_ would.
    const int row = items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
    std::shared_ptr<const TRecoveryDrive>& chosen = session_.SelectedDrive;
    chosen = row >= 0 && static_cast<std::size_t>(row) < listedDrives_.size()
                 ? listedDrives_[static_cast<std::size_t>(row)]
                 : nullptr;
    // The found files belong to a drive: only another drive starts afresh.
    if (chosen && IdentityOf(chosen->Info()) != workDrive_) {
        workDrive_ = IdentityOf(chosen->Info());
        emit DriveChanged();
    }
    // This is emitted on every selection change, empty ones included, so Next can follow whether a
    // drive is chosen.
    emit completeChanged();
}

void TDriveSelectPage::DriveSelectTabSheetShow() { DriveSelectListViewDrivesClick(); }

void TDriveSelectPage::DriveSelectPopupMiPropertiesClick() {
    // The properties dialog opens only when the chosen drive's record is still at its number in
    // the engine.
    if (ChosenDriveInPlace()) ShowDriveProperties(session_.SelectedDrive->DriveNumber(), window());
}

void TDriveSelectPage::DriveSelectPopupMiRescanClick() { emit RescanRequested(); }

TWizardPage::Buttons TDriveSelectPage::UpdatePage(const WizardSession& session) {
    Buttons buttons;
    buttons.next = session.SelectedDrive != nullptr;
    return buttons;
}

void TDriveSelectPage::InitializePage() { DriveSelectTabSheetShow(); }

QWidget* TDriveSelectPage::MainControl(const WizardSession&) const { return DriveSelectListViewDrives; }

bool TDriveSelectPage::TakeFirstDriveByArrow(int key) {
    // The list's own arrow handling would step past the first drive, which it made
    // current (unselected) when it got the focus, or, with one drive, do nothing.
    QTreeWidget* list = DriveSelectListViewDrives;
    // Only Up or Down is taken, and only with no selected row and at least one row present; every
    // other key goes on to the list.
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || !list->selectedItems().isEmpty() ||
        list->topLevelItemCount() == 0) {
        return false;
    }
    // Under single row selection, making the first row current also selects it, which fires the
    // click handler.
    list->setCurrentItem(list->topLevelItem(0));
    return true;
}

bool TDriveSelectPage::eventFilter(QObject* watched, QEvent* event) {
    QTreeWidget* list = DriveSelectListViewDrives;
    if (watched == list && event->type() == QEvent::KeyPress) {
        // Returning true consumes the key, so the list's own handling does not move the selection
        // as well.
        if (TakeFirstDriveByArrow(static_cast<QKeyEvent*>(event)->key())) return true;
    } else if (watched == list->viewport()) {
        if (event->type() == QEvent::MouseButtonPress &&
            !list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            // A click beside the drives chooses none.
            list->clearSelection();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Also on the list's empty part: Next then finds no drive and stays.
            emit NextRequested();
        }
    }
    // Apart from the taken arrow key, every event still reaches its target, so a click beside the
    // drives clears the selection and then proceeds normally.
    return TWizardPage::eventFilter(watched, event);
}
