/*
 * Builds the file-types page: a body widget holds the filter grid, a hint label and the types
 * panel, which is made last so that it lies on top and slides to uncover the filters. The
 * constructor connects each filter check box to UpdateTypesFilters, which enables a filter's
 * controls only while its box is ticked. LoadStoredChoices fills every control from the settings.
 * ValidatePage refuses to leave until a format is selected or a ticked name filter has text, and
 * only then does StoreTypesPage write every control back. The page filters two kinds of events:
 * resizes of the body, which place the filters and hint at its bottom, and the Hide button's
 * hiding and showing, which hide and show the filters.
 */
#include "wizard/forms/main/pages/types_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "wizard/bridge/handler_guard.h"
#include "wizard/forms/tree/qarn_tree_view.h"
#include "wizard/forms/types/filter_slide.h"
#include "wizard/forms/types/types_panel.h"
#include "wizard/forms/widgets/form_widgets.h"
#include "wizard/forms/widgets/page_parts.h"
#include "wizard/model/formats/data_storage.h"
#include "wizard/services/prompt_service.h"
#include "wizard/settings/settings_values.h"
#include "wizard/translation/translation.h"
#include "wizard/utilities/text/date_time.h"

namespace {

// Upper limit of both up-down edits. A stored age or size count above it is clamped by
// QSpinBox::setValue when the settings are loaded.
constexpr int kUpDownMaximum = 32767;
constexpr int kSideMargin = 8;

// The item order matters: the settings store and restore the combo box's current index, not its
// text.
QComboBox* AddComboBox(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

// An edit with its up-down buttons: one spin box named as the up-down, its line edit as
// the edit, so that either name finds its part.
QSpinBox* AddUpDownEdit(QWidget* parent, const char* upDownName, const char* editName) {
    QSpinBox* spin = NamedSpinBox(parent, upDownName, 0, kUpDownMaximum);
    // A spin box's only QLineEdit child is its own edit field. Renaming it lets a lookup by the
    // edit's name reach the same control.
    spin->findChild<QLineEdit*>()->setObjectName(QString::fromLatin1(editName));
    return spin;
}

// "Created between" without stored dates spans this many days up to today, so that ticking
// it keeps the recent files instead of none.
constexpr int kUnsetCreatedRangeDays = 30;

// A stored value of 0 (30 December 1899, what a missing value reads as) is no date: the
// picker shows `unset` instead.
void SetDate(QDateTimeEdit* picker, TDateTime value, const QDateTime& unset) {
    // If the decoded date is invalid, the picker keeps the value it had. For example, an unset
    // start date becomes today minus 30 days at 00:00, and an unset end date becomes today at
    // 23:59:59.999.
    const QDateTime date = value == 0 ? unset : DecodeDateTime(value);
    if (date.isValid()) picker->setDateTime(date);
}

// Stores the picker's full date and time. The time never shows, because the display format holds
// the date only, so the time that SetDate gave the picker is what gets stored.
TDateTime PickedDate(const QDateTimeEdit* picker) {
    const QDateTime picked = picker->dateTime();
    return EncodeDateTime(picked.date(), picked.time());
}

QDateTimeEdit* AddDatePicker(QWidget* parent, const char* name) {
    auto* picker = Named(new QDateTimeEdit(parent), name);
    picker->setCalendarPopup(true);
    // The locale's short date format shows no time fields, so the user edits only the day.
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    return picker;
}

}  // namespace

TTypesSheet::TTypesSheet(QWidget* parent) : TWizardPage(parent) {
    setObjectName(QStringLiteral("TypesTabSheet"));
    QVBoxLayout* layout = AddPageLayout(
        this, "TypesTopLabel", QStringLiteral("Step 2 of 9: Select file types you need to recover"));
    // The panel keeps margins of its own: the page's column leaves room for them.
    layout->setContentsMargins(6, 10, 6, 0);
    // Only the title gets these extra 8 pixels on each side; the body under it uses the column's
    // margins alone.
    findChild<QLabel*>(QStringLiteral("TypesTopLabel"))->setContentsMargins(8, 0, 8, 0);
    body_ = Named(new QWidget(this), "TypesBody");
    layout->addWidget(body_, 1);
    // Each resize of the body runs PlaceFilters through eventFilter, so the filters and hint stay
    // anchored to its bottom edge.
    body_->installEventFilter(this);
    // Creates TypesFilters and every filter control. The connects and the loop below dereference
    // them, so this call must come before them.
    BuildFilters(body_);
    hint_ = AddTextLabel(body_, "TypesHintLabel", QStringLiteral("Click Next to continue..."));
    // Made last, so that it lies over the filters it covers.
    TypesPanel = new TTypesPanel(body_);
    // The filters show while they are uncovered: from a Show click until the Hide button
    // gives way again at the end of the slide back.
    auto* show = TypesPanel->findChild<QPushButton*>(QStringLiteral("TypesShowFiltersButton"));
    auto* hide = TypesPanel->findChild<QPushButton*>(QStringLiteral("TypesHideFiltersButton"));
    // A Show click makes the filters visible at once, so they are already there as the panel
    // slides up.
    connect(show, &QPushButton::clicked, TypesFilters, &QWidget::show);
    // The Hide button's hide and show events reach eventFilter, which hides or shows the filters
    // to match.
    hide->installEventFilter(this);
    // The filters start in the state the panel reports, so they are not visible while the panel
    // covers them.
    TypesFilters->setVisible(TypesPanel->filtersShown());
    // The filter boxes take the page driver as their click handler.
    for (QCheckBox* box : {TypesPanel->filenameCheckBox(), TypesCreatedBetweenCheckBox, TypesAgeCheckBox,
                           TypesSizeCheckBox}) {
        // Each toggle refreshes which filter controls are enabled and tells the wizard that the
        // page's completeness may have changed.
        OnSignal(box, &QCheckBox::toggled, this, [this] {
            UpdateTypesFilters();
            emit completeChanged();
        });
    }
    // Newly made boxes are unticked, so this disables every filter control until LoadStoredChoices
    // ticks some.
    UpdateTypesFilters();
}

void TTypesSheet::LoadStoredChoices() {
    const SettingsValues& settings = Settings();
    // Ticking a box through setChecked emits toggled when the state changes, so the connected
    // handler also enables that filter's controls.
    TypesPanel->filenameCheckBox()->setChecked(settings.RecoveryFilesNameUse);
    TypesPanel->filenameEdit()->setText(settings.RecoveryFilesName);
    TypesCreatedBetweenCheckBox->setChecked(settings.RecoveryFilesCreatedDateUse);
    // The pickers show dates only: the range runs from the first day's start to the last one's end.
    const QDate today = QDate::currentDate();
    SetDate(TypesCreatedStartDateTimePicker, settings.RecoveryFilesCreatedDateFrom,
            QDateTime(today.addDays(-kUnsetCreatedRangeDays), QTime(0, 0)));
    SetDate(TypesCreatedEndDateTimePicker, settings.RecoveryFilesCreatedDateTo,
            QDateTime(today, QTime(23, 59, 59, 999)));
    TypesAgeCheckBox->setChecked(settings.RecoveryFilesAgeUse);
    TypesAgeEditUpDown->setValue(settings.RecoveryFilesAgeCount);
    TypesAgeComboBox->setCurrentIndex(settings.RecoveryFilesAgeType);
    TypesSizeCheckBox->setChecked(settings.RecoveryFilesSizeUse);
    TypesSizeSignComboBox->setCurrentIndex(settings.RecoveryFilesSizeSign);
    TypesSizeValueEditUpDown->setValue(settings.RecoveryFilesSizeCount);
    TypesSizeUnitComboBox->setCurrentIndex(settings.RecoveryFilesSizeType);
    if (settings.RecoveryFilesCreatedDateUse || settings.RecoveryFilesAgeUse ||
        settings.RecoveryFilesSizeUse) {
        // Only the three filters that the panel covers cause it to slide away. The name filter
        // sits on the panel itself and is visible either way.
        TypesPanel->TypesShowFiltersButtonClick();
    }
}

// Re-applies the enabled states and returns default Buttons, leaving the wizard's buttons as they
// are.
TWizardPage::Buttons TTypesSheet::UpdatePage(const WizardSession&) {
    UpdateTypesFilters();
    return {};
}

bool TTypesSheet::ValidatePage(const WizardSession&) {
    // A refused leave writes nothing, so the settings keep their earlier values.
    if (!TypesPageAllowsLeaving()) return false;
    StoreTypesPage();
    return true;
}

QWidget* TTypesSheet::MainControl(const WizardSession&) const { return TypesPanel->treeView(); }

void TTypesSheet::UpdateTypesFilters() {
    TypesPanel->filenameEdit()->setEnabled(TypesPanel->filenameCheckBox()->isChecked());
    const bool created = TypesCreatedBetweenCheckBox->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(TypesCreatedStartDateTimePicker),
                             static_cast<QWidget*>(TypesCreatedEndDateTimePicker),
                             static_cast<QWidget*>(TypesCreatedLabel)}) {
        control->setEnabled(created);
    }
    const bool age = TypesAgeCheckBox->isChecked();
    TypesAgeEditUpDown->setEnabled(age);
    TypesAgeComboBox->setEnabled(age);
    const bool size = TypesSizeCheckBox->isChecked();
    TypesSizeSignComboBox->setEnabled(size);
    TypesSizeValueEditUpDown->setEnabled(size);
    TypesSizeUnitComboBox->setEnabled(size);
}

bool TTypesSheet::TypesPageAllowsLeaving() {
    const TTypesPanel& panel = *TypesPanel;
    // The name filter counts only when its box is ticked and the edit is not empty. Text made only
    // of spaces still counts.
    const bool nameFilter = panel.filenameCheckBox()->isChecked() && !panel.filenameEdit()->text().isEmpty();
    // A null DataStorage counts as no format selected, so only a name filter lets the user leave.
    if (nameFilter || (DataStorage && !DataStorage->NoFormatSelected())) return true;
    promptService().ask(
        {TranslateString(QStringLiteral("No file type is selected, please select at least one file "
                                        "type for recovery."),
                         QStringLiteral("strMainTypesNoSelection")),
         TranslateString(QStringLiteral("Information"), QStringLiteral("strInformation")),
         PromptButtons::Ok, PromptIcon::Information});
    return false;
}

void TTypesSheet::StoreTypesPage() {
    SettingsValues& settings = Settings();
    settings.RecoveryFilesNameUse = TypesPanel->filenameCheckBox()->isChecked();
    settings.RecoveryFilesName = TypesPanel->filenameEdit()->text();
    settings.RecoveryFilesCreatedDateUse = TypesCreatedBetweenCheckBox->isChecked();
    // Both dates are stored even while "Created between" is unticked, so the next
    // LoadStoredChoices shows them again.
    settings.RecoveryFilesCreatedDateFrom = PickedDate(TypesCreatedStartDateTimePicker);
    settings.RecoveryFilesCreatedDateTo = PickedDate(TypesCreatedEndDateTimePicker);
    settings.RecoveryFilesAgeUse = TypesAgeCheckBox->isChecked();
    settings.RecoveryFilesAgeCount = TypesAgeEditUpDown->value();
    settings.RecoveryFilesAgeType = TypesAgeComboBox->currentIndex();
    settings.RecoveryFilesSizeUse = TypesSizeCheckBox->isChecked();
    settings.RecoveryFilesSizeSign = TypesSizeSignComboBox->currentIndex();
    settings.RecoveryFilesSizeCount = TypesSizeValueEditUpDown->value();
    settings.RecoveryFilesSizeType = TypesSizeUnitComboBox->currentIndex();
}

void TTypesSheet::BuildFilters(QWidget* body) {
    TypesFilters = Named(new QWidget(body), "TypesFilters");
    auto* grid = new QGridLayout(TypesFilters);
    grid->setContentsMargins(kSideMargin, 4, kSideMargin, 0);
    // The heading spans all five grid columns. The filter rows below it are laid out in rows 1 to
    // 3.
    grid->addWidget(AddTextLabel(TypesFilters, "TypesLabel3",
                                 QStringLiteral("Use additional file filters to narrow your search:")),
                    0, 0, 1, 5);

    TypesCreatedBetweenCheckBox =
        Named(new QCheckBox(QStringLiteral("Created bet&ween:"), TypesFilters), "TypesCreatedBetweenCheckBox");
    TypesCreatedStartDateTimePicker = AddDatePicker(TypesFilters, "TypesCreatedStartDateTimePicker");
    TypesCreatedLabel = AddTextLabel(TypesFilters, "TypesCreatedLabel", QStringLiteral("and"), false);
    TypesCreatedEndDateTimePicker = AddDatePicker(TypesFilters, "TypesCreatedEndDateTimePicker");
    grid->addWidget(TypesCreatedBetweenCheckBox, 1, 0);
    grid->addWidget(TypesCreatedStartDateTimePicker, 1, 1, 1, 2);
    grid->addWidget(TypesCreatedLabel, 1, 3, Qt::AlignCenter);
    grid->addWidget(TypesCreatedEndDateTimePicker, 1, 4);

    TypesAgeCheckBox = Named(new QCheckBox(QStringLiteral("Not &older than:"), TypesFilters), "TypesAgeCheckBox");
    TypesAgeEditUpDown = AddUpDownEdit(TypesFilters, "TypesAgeEditUpDown", "TypesAgeEdit");
    TypesAgeComboBox = AddComboBox(TypesFilters, "TypesAgeComboBox",
                                   {QStringLiteral("Minute(s)"), QStringLiteral("Hour(s)"),
                                    QStringLiteral("Day(s)"), QStringLiteral("Week(s)"),
                                    QStringLiteral("Month(s)"), QStringLiteral("Year(s)")});
    grid->addWidget(TypesAgeCheckBox, 2, 0);
    grid->addWidget(TypesAgeEditUpDown, 2, 1, 1, 2);
    grid->addWidget(TypesAgeComboBox, 2, 3, 1, 2, Qt::AlignLeft);

    TypesSizeCheckBox = Named(new QCheckBox(QStringLiteral("File si&ze:"), TypesFilters), "TypesSizeCheckBox");
    TypesSizeSignComboBox = AddComboBox(TypesFilters, "TypesSizeSignComboBox",
                                        {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")});
    TypesSizeValueEditUpDown = AddUpDownEdit(TypesFilters, "TypesSizeValueEditUpDown", "TypesSizeValueEdit");
    TypesSizeUnitComboBox = AddComboBox(TypesFilters, "TypesSizeUnitComboBox",
                                        {QStringLiteral("Bytes"), QStringLiteral("KBytes"),
                                         QStringLiteral("MBytes")});
    grid->addWidget(TypesSizeCheckBox, 3, 0);
    grid->addWidget(TypesSizeSignComboBox, 3, 1);
    grid->addWidget(TypesSizeValueEditUpDown, 3, 2);
    grid->addWidget(TypesSizeUnitComboBox, 3, 3, 1, 2, Qt::AlignLeft);
    // Column 4 takes the spare width and row 4 the spare height, so the filter rows stay packed at
    // the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(4, 1);
}

// The filters' top edge lies kShownMargin above the body's bottom, and their height is
// kShownMargin minus kHiddenMargin, so their bottom edge sits kHiddenMargin above the body's
// bottom. The hint's bottom edge sits 8 pixels above the body's bottom, indented by kSideMargin on
// each side.
void TTypesSheet::PlaceFilters() {
    const int height = body_->height();
    TypesFilters->setGeometry(0, height - FilterSlide::kShownMargin, body_->width(),
                              FilterSlide::kShownMargin - FilterSlide::kHiddenMargin);
    const int hintHeight = hint_->sizeHint().height();
    hint_->setGeometry(kSideMargin, height - hintHeight - 8, body_->width() - 2 * kSideMargin, hintHeight);
}

bool TTypesSheet::eventFilter(QObject* watched, QEvent* event) {
    // The body and the Hide button are the only objects this page filters, so any watched object
    // other than the body is the Hide button.
    if (watched == body_ && event->type() == QEvent::Resize) {
        PlaceFilters();
    } else if (watched != body_ && event->type() == QEvent::HideToParent) {
        TypesFilters->hide();
    } else if (watched != body_ && event->type() == QEvent::ShowToParent) {
        TypesFilters->show();
    }
    // Every event is passed on to the base class, so none is consumed here.
    return TWizardPage::eventFilter(watched, event);
}
