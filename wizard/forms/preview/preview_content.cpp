/*
 * Shows one found-files list in a report view and a thumbnail view. Both views share one model and
 * the report view's selection. The content also holds Recover, Preview and Information buttons, a
 * popup menu built from the spec, and a preview panel. Selection changes and clicks run
 * ListViewClick, which enables buttons and short cuts by the number of selected rows and feeds the
 * panel. The sort column and direction live in two settings members chosen by the spec. Header
 * clicks and Sort by entries change them, re-sort the list under a wait form and redraw the header
 * mark. Thumbnails come from a worker thread whose runs are numbered, so only the latest run's end
 * re-enables the controls.
 */
#include "wizard/forms/preview/preview_content.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <system_error>

#include "wizard/app/preview_folder_unit.h"
#include "wizard/bridge/busy_gate.h"
#include "wizard/bridge/engine_api.h"
#include "wizard/bridge/pumping_call.h"
#include "wizard/forms/preview/found_files_views.h"
#include "wizard/forms/preview/preview_panel.h"
#include "wizard/forms/preview/properties_form.h"
#include "wizard/forms/preview/thumbnails_thread.h"
#include "wizard/forms/wait_form.h"
#include "wizard/forms/widgets/form_widgets.h"
#include "wizard/services/prompt_service.h"
#include "wizard/services/shell_service.h"
#include "wizard/translation/translation.h"
#include "wizard/utilities/execute_program.h"

namespace {

// Every object name is the spec's prefix followed by a suffix, so two contents with different
// prefixes keep distinct names.
QString Name(const char* prefix, const char* suffix) { return QLatin1String(prefix) + QLatin1String(suffix); }

QString SortingText() {
    return TranslateString(QStringLiteral("Sorting file list... Please wait..."),
                           QStringLiteral("strSortingFileListPleaseWait"));
}

QPushButton* AddButton(QWidget* owner, const QString& name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), owner);
    button->setObjectName(name);
    return button;
}

QToolButton* AddSpeedButton(QWidget* owner, const QString& name, const char* caption) {
    auto* button = new QToolButton(owner);
    button->setObjectName(name);
    button->setText(QString::fromLatin1(caption));
    button->setAutoRaise(true);
    button->hide();
    return button;
}

}  // namespace

TPreviewContent::TPreviewContent(const PreviewContentSpec& spec, TBaseSortedList& list, TPreviewImageLists& images,
                           QWidget* parent)
    : QWidget(parent),
      spec_(spec),
      list_(list),
      images_(images),
      model_(new TFoundFilesModel(spec.kind, list, images, this)) {
    setObjectName(Name(spec.prefix, "Content"));
    // The order matters: BuildLayout makes the widgets, BuildPopupMenu fills actions_, and
    // ConnectHandlers needs both. The final ListViewClick sets the enabled states for the empty
    // selection, which leaves Recover, Preview and Information disabled.
    BuildLayout();
    BuildPopupMenu();
    ConnectHandlers();
    SetThumbnailButtons();
    SetSortGfx();
    ListViewClick();
}

void TPreviewContent::BuildLayout() {
    const char* prefix = spec_.prefix;
    QLabel* foundLabel =
        NamedLabel(this, Name(prefix, "Label1").toLatin1().constData(), QStringLiteral("Found files:"));

    views_ = new QStackedWidget(this);
    reportView_ = new TFoundFilesReportView(*model_, views_);
    reportView_->setObjectName(Name(prefix, "ListView"));
    // The thumbnail view is built from the report view. Selection() always reads the report view's
    // selection model.
    thumbnailView_ = new TFoundFilesThumbnailView(*reportView_, views_);
    thumbnailView_->setObjectName(Name(prefix, "ListViewThumbnails"));
    views_->addWidget(reportView_);
    views_->addWidget(thumbnailView_);

    recoverButton_ = AddButton(this, Name(prefix, "RecoverButton"), "&Recover");
    previewButton_ = AddButton(this, Name(prefix, "PreviewButton"), "&Preview");
    informationButton_ = AddButton(this, Name(prefix, "InformationButton"), "&Information");
    thumbnailsButton_ = AddSpeedButton(this, Name(prefix, "ThumbnailsSpeedButton"), "Thumbnails");
    reportButton_ = AddSpeedButton(this, Name(prefix, "ReportSpeedButton"), "Report");
    auto* buttons = new QHBoxLayout;
    for (QWidget* button : std::initializer_list<QWidget*>{recoverButton_, previewButton_, informationButton_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(thumbnailsButton_);
    buttons->addWidget(reportButton_);

    // The panel shares the image lists and the model with the views.
    panel_ = new TPreviewPanel(QLatin1String(prefix), images_, *model_, this);
    QLabel* bottomLabel =
        NamedNote(this, Name(prefix, "Label2").toLatin1().constData(), QString::fromLatin1(spec_.bottomText));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(foundLabel);
    layout->addWidget(views_, 1);
    layout->addLayout(buttons);
    layout->addWidget(panel_);
    layout->addWidget(bottomLabel);
}

QAction* TPreviewContent::AddAction(QMenu* menu, const char* name, const char* caption, QKeyCombination shortcut) {
    auto* action = new QAction(QString::fromLatin1(caption), menu);
    action->setObjectName(QString::fromLatin1(name));
    // An entry without a key gets no short cut and is not added to the widget, so eventFilter
    // never matches it.
    if (shortcut.key() != Qt::Key(0)) {
        action->setShortcut(QKeySequence(shortcut));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);  // the short cut works while the page has the focus
    }
    menu->addAction(action);
    return action;
}

void TPreviewContent::BuildPopupMenu() {
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(Name(spec_.prefix, "PopupMenu"));
    // Entries are added in the spec's order. actions_ maps each kind to its QAction, and a kind
    // that appears twice keeps its last action.
    for (const PreviewMenuEntry& entry : spec_.menu) {
        if (entry.action == PreviewAction::Separator) {
            popupMenu_->addSeparator();
        } else if (entry.action == PreviewAction::SortBy) {
            sortByMenu_ = popupMenu_->addMenu(QString::fromLatin1(entry.caption));
            sortByMenu_->setObjectName(QString::fromLatin1(entry.name));
            actions_[entry.action] = sortByMenu_->menuAction();
        } else {
            actions_[entry.action] = AddAction(popupMenu_, entry.name, entry.caption, entry.shortcut);
        }
    }
    // Action returns null for a kind the spec's menu lacks, and this function, ListViewClick and
    // PopupMenuPopup call through the result unchecked. The spec's menu must therefore hold
    // Preview, Recover, Information, PreviewPanel, ViewAsList, ViewAsThumbnails and SortBy.
    popupMenu_->setDefaultAction(Action(PreviewAction::Preview));
    for (const PreviewAction checkable :
         {PreviewAction::PreviewPanel, PreviewAction::ViewAsList, PreviewAction::ViewAsThumbnails}) {
        Action(checkable)->setCheckable(true);
    }
    // The index in sortByActions_ is the column number that MiSortByClick receives and that
    // PopupMenuPopup compares with the stored sort column.
    for (const PreviewSortEntry& entry : spec_.sortBy) {
        sortByActions_.push_back(AddAction(sortByMenu_, entry.name, entry.caption));
        sortByActions_.back()->setCheckable(true);
    }
    sortByMenu_->addSeparator();
    sortOrderAZ_ = AddAction(sortByMenu_, spec_.sortOrderAZName, "Sort Order &A..Z");
    sortOrderZA_ = AddAction(sortByMenu_, spec_.sortOrderZAName, "Sort Order &Z..A");
    sortOrderAZ_->setCheckable(true);
    sortOrderZA_->setCheckable(true);
}

void TPreviewContent::ConnectHandlers() {
    // Kinds missing from the menu are skipped here rather than dereferenced.
    const auto on = [this](PreviewAction action, void (TPreviewContent::*handler)()) {
        if (QAction* item = Action(action)) connect(item, &QAction::triggered, this, handler);
    };
    // RecoverRequested is a signal, so triggering the action re-emits it to whoever listens to
    // this content.
    on(PreviewAction::Recover, &TPreviewContent::RecoverRequested);
    on(PreviewAction::Preview, &TPreviewContent::MiPreviewClick);
    on(PreviewAction::Information, &TPreviewContent::MiInformationClick);
    on(PreviewAction::PreviewPanel, &TPreviewContent::MiPreviewPanelClick);
    on(PreviewAction::ViewAsList, &TPreviewContent::MiViewAsListClick);
    on(PreviewAction::ViewAsThumbnails, &TPreviewContent::MiViewAsTrumbnailsClick);
    on(PreviewAction::SelectAll, &TPreviewContent::MiSelectAllClick);
    on(PreviewAction::InvertSelection, &TPreviewContent::MiInvertSelectionClick);
    for (std::size_t column = 0; column < sortByActions_.size(); ++column) {
        connect(sortByActions_[column], &QAction::triggered, this,
                [this, column] { MiSortByClick(static_cast<int>(column)); });
    }
    connect(sortOrderAZ_, &QAction::triggered, this, [this] { MiSortOrderClick(true); });
    connect(sortOrderZA_, &QAction::triggered, this, [this] { MiSortOrderClick(false); });

    connect(recoverButton_, &QPushButton::clicked, this, &TPreviewContent::RecoverRequested);
    connect(previewButton_, &QPushButton::clicked, this, &TPreviewContent::MiPreviewClick);
    connect(informationButton_, &QPushButton::clicked, this, &TPreviewContent::MiInformationClick);
    connect(thumbnailsButton_, &QToolButton::clicked, this, &TPreviewContent::MiViewAsTrumbnailsClick);
    connect(reportButton_, &QToolButton::clicked, this, &TPreviewContent::MiViewAsListClick);

    // Keyboard moves change the selection as well, so they too refresh the buttons and the panel.
    connect(&Selection(), &QItemSelectionModel::selectionChanged, this, &TPreviewContent::ListViewClick);
    connect(reportView_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TPreviewContent::ListViewColumnClick);
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{reportView_, thumbnailView_}) {
        view->installEventFilter(this);
        // A click also runs ListViewClick, so clicking a row that is already selected refreshes
        // the panel.
        connect(view, &QAbstractItemView::clicked, this, &TPreviewContent::ListViewClick);
        connect(view, &QAbstractItemView::doubleClicked, this, &TPreviewContent::MiPreviewClick);
        // PopupMenuPopup refreshes the checks and enabled states before the menu opens at the
        // click point.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& position) {
            PopupMenuPopup();
            popupMenu_->popup(view->viewport()->mapToGlobal(position));
        });
    }
}

// A key that reaches the list was no short cut to the window: without a window manager a
// window that gets the keys need not be the active one, whose short cuts alone count.
// The list's own menu keys work all the same while it has the focus.
bool TPreviewContent::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == reportView_ || watched == thumbnailView_)) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const auto& [kind, action] : actions_) {
            // The first enabled action whose short cut equals the pressed combination is
            // triggered, and the key is consumed. A disabled action's key goes on to the view.
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QItemSelectionModel& TPreviewContent::Selection() const { return *reportView_->selectionModel(); }

QAction* TPreviewContent::Action(PreviewAction action) const {
    const auto found = actions_.find(action);
    return found == actions_.end() ? nullptr : found->second;
}

std::vector<TBaseElement*> TPreviewContent::SelectedElements() const {
    std::vector<TBaseElement*> elements;
    ForEachSelected([&](TBaseElement& element) { elements.push_back(&element); });
    return elements;
}

// Counts the rows across every selected range without listing the elements.
std::int64_t TPreviewContent::SelectedCount() const { return RowCountOf(SelectedRowRanges(Selection().selection())); }

void TPreviewContent::ListViewClick() {
    const std::vector<RowRange> ranges = SelectedRowRanges(Selection().selection());
    const std::int64_t count = RowCountOf(ranges);
    // Preview and Information need exactly one selected row, while Recover needs at least one.
    // With three rows selected, only Recover is enabled.
    previewButton_->setEnabled(count == 1);
    recoverButton_->setEnabled(count > 0);
    informationButton_->setEnabled(count == 1);
    // The short cuts follow the buttons; the popup sets them again when it opens.
    Action(PreviewAction::Preview)->setEnabled(count == 1);
    Action(PreviewAction::Recover)->setEnabled(count > 0);
    Action(PreviewAction::Information)->setEnabled(count == 1);
    // The panel is fed only while it is visible and exactly one row is selected; otherwise it
    // keeps what it last showed.
    if (count != 1 || panel_->isHidden()) return;
    if (TBaseElement* element = model_->ElementAt(ranges.front().first)) panel_->ShowElement(*element);
}

void TPreviewContent::PopupMenuPopup() {
    const std::int64_t count = SelectedCount();
    // Preview follows the button's state, which the last ListViewClick set.
    Action(PreviewAction::Preview)->setEnabled(previewButton_->isEnabled());
    Action(PreviewAction::Recover)->setEnabled(count > 0);
    Action(PreviewAction::Information)->setEnabled(count == 1);
    Action(PreviewAction::PreviewPanel)->setChecked(!panel_->isHidden());
    Action(PreviewAction::ViewAsList)->setChecked(!inThumbnailView_);
    Action(PreviewAction::ViewAsThumbnails)->setChecked(inThumbnailView_);
    for (std::size_t column = 0; column < sortByActions_.size(); ++column) {
        sortByActions_[column]->setChecked(static_cast<int>(column) == SortColumnSetting());
    }
    sortOrderAZ_->setChecked(SortOrderSetting());
    sortOrderZA_->setChecked(!SortOrderSetting());
}

void TPreviewContent::MiPreviewClick() {
    if (BusyScope::held()) return;  // no engine call inside another long action
    const std::vector<TBaseElement*> selected = SelectedElements();
    // Only the first selected element is previewed.
    if (!selected.empty()) PreviewElement(*selected.front());
}

void TPreviewContent::OpenViewer(TBaseElement& element) {
    // A file of unknown size is refused before any folder is made or the engine is called.
    if (element.Record().Size == kUnknownSize) {
        promptService().ask({TranslateString(QStringLiteral("The size of this file is unknown, and its type gives "
                                                            "no default size, so it cannot be previewed. Recover "
                                                            "it to give it a size."),
                                             QStringLiteral("strPreviewUnknownSize")),
                             TranslateString(QStringLiteral("Information"), QStringLiteral("strInformation")),
                             PromptButtons::Ok, PromptIcon::Information, window()});
        return;
    }
    // The viewer hands its copy to the desktop's opener; a viewer of the user's own
    // (UNDELETE_VIEWER) may show it another way.
    if (qEnvironmentVariableIsEmpty("UNDELETE_VIEWER") && !shellService().hasOpener()) {
        ReportProgramNotStarted(kDesktopOpener);
        return;
    }
    // The preview folder is made before the busy scope is entered.
    MakePreviewFolder();
    // On a dying disk the engine reads the file for minutes: it does so on a thread of its
    // own while the window keeps handling its events. The engine gets a copy of the record,
    // without the name it does not read, so nothing of the element is touched meanwhile.
    const BusyScope busy;
    // If another long action holds the gate, this preview is dropped without a message.
    if (!busy.entered()) return;
    FoundFileRecord record = *element.EngineRecord();
    // The name pointer is cleared in the copy only; the element's own record is untouched.
    record.Name = nullptr;
    try {
        // The record lives on this stack frame until pumpingCall returns, so the worker's pointer
        // to it stays valid for the whole call.
        pumpingCall([&record] { engine().FileOpenViewer(&record); }, busy);
    } catch (const std::system_error&) {
        // No thread could start: this preview is dropped and the window goes on.
    }
}

void TPreviewContent::MiInformationClick() {
    const std::vector<TBaseElement*> selected = SelectedElements();
    if (!selected.empty()) ShowFileProperties(*selected.front(), window());
}

// The spec names which settings members hold this list's sort column and direction, so each half
// keeps its own.
int& TPreviewContent::SortColumnSetting() const { return Settings().*spec_.sortColumn; }

bool& TPreviewContent::SortOrderSetting() const { return Settings().*spec_.sortOrderAZ; }

bool TPreviewContent::HasColumn(int column) const { return IsFoundListColumn(spec_.kind, column); }

// The direction flips only when the same column is clicked again. For example, sorted ascending by
// column 2, a click on 2 sorts it descending; a click on 3 flips the flag, then resets it to true,
// so it sorts ascending. The old mark is cleared by setting its image to -1, and columns this kind
// lacks get no mark.
void TPreviewContent::ListViewColumnClick(int column) {
    if (HasColumn(sortGfxColumn_)) model_->SetHeaderImage(sortGfxColumn_, -1);
    bool& ascending = SortOrderSetting();
    ascending = !ascending;
    SortColumnSetting() = column;
    if (column != sortGfxColumn_) ascending = true;
    if (HasColumn(column)) {
        model_->SetHeaderImage(column,
                               ascending ? TPreviewImageLists::kAscendingMark : TPreviewImageLists::kDescendingMark);
    }
    sortGfxColumn_ = column;
    ChangeSortOrder(SortCodeOfColumn(spec_.kind, column), ascending);
    reportView_->viewport()->update();
}

// Keeps the stored direction and changes only the column.
void TPreviewContent::MiSortByClick(int column) {
    SortColumnSetting() = column;
    ChangeSortOrder(SortCodeOfColumn(spec_.kind, column), SortOrderSetting());
    SetSortGfx();
}

// Keeps the stored column and changes only the direction.
void TPreviewContent::MiSortOrderClick(bool ascending) {
    SortOrderSetting() = ascending;
    ChangeSortOrderAZ(ascending);
    SetSortGfx();
}

// Redraws the header mark from the settings alone. The constructor uses this, and so do both Sort
// by handlers after they store their change.
void TPreviewContent::SetSortGfx() {
    if (HasColumn(sortGfxColumn_)) model_->SetHeaderImage(sortGfxColumn_, -1);
    const int column = SortColumnSetting();
    if (HasColumn(column)) {
        model_->SetHeaderImage(
            column, SortOrderSetting() ? TPreviewImageLists::kAscendingMark : TPreviewImageLists::kDescendingMark);
    }
    sortGfxColumn_ = column;
    reportView_->viewport()->update();
}

void TPreviewContent::ChangeSortOrder(std::uint8_t sortCode, bool ascending) {
    // The wait form lives for the whole sort and closes when the scope ends.
    const WaitScope wait(window(), SortingText());
    list_.SetSort(sortCode, ascending);
}

void TPreviewContent::ChangeSortOrderAZ(bool ascending) {
    const WaitScope wait(window(), SortingText());
    list_.SetAscending(ascending);
}

void TPreviewContent::MiSelectAllClick() {
    // A wait form with no text covers the select-all.
    const WaitScope wait(window());
    reportView_->selectAll();
}

void TPreviewContent::MiInvertSelectionClick() {
    // ComplementRanges returns the rows in [0, rowCount) that the current ranges leave out. For
    // example, with 10 rows and rows 2 to 4 selected, it gives 0 to 1 and 5 to 9.
    const std::vector<RowRange> inverse =
        ComplementRanges(SelectedRowRanges(Selection().selection()), model_->rowCount());
    // Cleared first: the selection model compares a replaced selection with the old one
    // range by range, which takes the square of their counts (as the Rows flag would:
    // the ranges span their rows already).
    Selection().clearSelection();
    Selection().select(SelectionOfRows(*model_, inverse), QItemSelectionModel::Select);
}

void TPreviewContent::MiPreviewPanelClick() {
    // Toggles the panel's visibility.
    panel_->setVisible(panel_->isHidden());
    // Opened, it shows the file that is selected, not what it showed before.
    if (!panel_->isHidden()) ListViewClick();
}

void TPreviewContent::MiViewAsListClick() {
    inThumbnailView_ = false;
    views_->setCurrentWidget(reportView_);
    SetThumbnailButtons();
}

void TPreviewContent::MiViewAsTrumbnailsClick() {
    if (BusyScope::held()) return;  // no worker starts inside a wait
    inThumbnailView_ = true;
    views_->setCurrentWidget(thumbnailView_);
    thumbnailView_->viewport()->update();
    // Any running worker is stopped first. If its finished signal still arrives, the run check
    // below ignores it.
    StopThumbnails();
    // Both view buttons and Sort by stay disabled until ThumbnailsDone runs for this run.
    thumbnailsButton_->setEnabled(false);
    reportButton_->setEnabled(false);
    sortByMenu_->menuAction()->setEnabled(false);
    // Numbers this run, so a worker that finishes later can tell whether it is still the latest
    // one.
    const std::uint64_t run = ++thumbnailRun_;
    // Only elements without a thumbnail are handed to the worker, together with the model's
    // current generation. Each thumbnail reaches the model through ApplyThumbnail.
    StartThumbnails(ElementsWithoutThumbnail(list_), model_->Generation(), [this, run](TThumbnailsThread& worker) {
        connect(&worker, &TThumbnailsThread::ThumbnailMade, model_, &TFoundFilesModel::ApplyThumbnail);
        connect(&worker, &QThread::finished, this, [this, run] {
            // Only the latest run's end re-enables the controls.
            if (run == thumbnailRun_) ThumbnailsDone();
        });
    });
}

void TPreviewContent::ThumbnailsDone() {
    SetThumbnailButtons();
    sortByMenu_->menuAction()->setEnabled(true);
}

// "Thumbnails" leads to the thumbnail view and "Report" back: each is enabled where it
// leads elsewhere.
void TPreviewContent::SetThumbnailButtons() {
    thumbnailsButton_->setEnabled(!inThumbnailView_);
    reportButton_->setEnabled(inThumbnailView_);
}

void TPreviewContent::TabSheetShow() {
    // The sector scan searches the file-system list by position, which leaves it in
    // that order: the sort mark would lie.
    const std::uint8_t sortCode = SortCodeOfColumn(spec_.kind, SortColumnSetting());
    // Re-sorts only when the list is out of order for the stored column and direction, which
    // avoids a wait form when nothing changed.
    if (!list_.InOrder(sortCode, SortOrderSetting())) ChangeSortOrder(sortCode, SortOrderSetting());
    // The model learns the list's current row count before the selection state is refreshed.
    model_->SyncRowCount();
    ListViewClick();
    // Reopening the page in thumbnail view starts a new run for elements that still lack a
    // thumbnail.
    if (inThumbnailView_) MiViewAsTrumbnailsClick();
}
