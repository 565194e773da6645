/*
 * Builds a four-page preferences dialog (common settings, drive access, confirmations, interface
 * language), fills it from the stored settings as it is made, and writes them back only through
 * apply(). ShowPreferences runs the dialog modally and applies it only when accepted, then
 * remembers the page that was showing for the next opening during this run. The language page
 * lists English plus the translation files found, and apply() loads a new translation only when
 * the choice differs from the one selected at opening. F1 opens a help topic chosen by the current
 * page.
 */
#include "wizard/forms/advanced_params_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

#include "wizard/forms/widgets/form_widgets.h"
#include "wizard/help/help_service.h"
#include "wizard/settings/settings_values.h"
#include "wizard/translation/language_folder.h"
#include "wizard/translation/translate_form.h"
#include "wizard/translation/translation.h"

namespace {

// By page index.
const std::array<QString, 4> kPageTopics = {
    QStringLiteral("/files/params.html"),
    QStringLiteral("/files/params.driveaccess.html"),
    QStringLiteral("/files/params.html"),
    QStringLiteral("/files/params.language.html"),
};

// The page last confirmed with OK during this run.
int rememberedPage = 0;

// The widgets of one number row, returned so the caller keeps only the pointers it later reads or
// enables.
struct NumberRow {
    QLabel* label;
    QSpinBox* edit;
    QLabel* unit;  // null without one
};

// Label, spin box, optional unit, optional note below them.
NumberRow AddNumberRow(QGridLayout* grid, QWidget* page, const char* labelName,
                       const QString& label, const char* editName, int minimum, int maximum,
                       const char* unitName = nullptr, const QString& unit = {},
                       const char* noteName = nullptr, const QString& note = {}) {
    // The row goes below everything already in the grid; a note placed at row + 1 raises rowCount
    // past it, so the next row starts under the note.
    const int row = grid->rowCount();
    NumberRow added{NamedLabel(page, labelName, label),
                    NamedSpinBox(page, editName, minimum, maximum), nullptr};
    // The label's mnemonic then moves the focus to the spin box.
    added.label->setBuddy(added.edit);
    grid->addWidget(added.label, row, 0);
    grid->addWidget(added.edit, row, 1);
    if (unitName != nullptr) {
        added.unit = NamedLabel(page, unitName, unit);
        grid->addWidget(added.unit, row, 2);
    }
    if (noteName != nullptr) {
        // The note spans all four columns on its own row, below the label, spin box and unit.
        grid->addWidget(NamedNote(page, noteName, note), row + 1, 0, 1, 4);
    }
    return added;
}

QCheckBox* AddCheckBox(QVBoxLayout* column, QWidget* page, const char* name,
                       const QString& text) {
    // Each check box takes a row of its own in the column, in call order.
    auto* checkBox = Named(new QCheckBox(text, page), name);
    column->addWidget(checkBox);
    return checkBox;
}

}  // namespace

// The widgets must exist before FormCreate loads the stored values into them.
TAdvancedParamsForm::TAdvancedParamsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AdvancedParamsForm"));
    buildLayout();
    FormCreate();
}

void TAdvancedParamsForm::buildLayout() {
    setWindowTitle(QStringLiteral("Preferences"));
    pages_ = AddPageControl(this);

    QWidget* common = AddTabPage(pages_, "CommonTabSheet", QStringLiteral("Common Settings"));
    auto* commonGrid = new QGridLayout(common);
    // The heading spans the four grid columns; the number row added next lands at row 2, below the
    // check box.
    commonGrid->addWidget(NamedLabel(common, "CommonOnStartupLabel", QStringLiteral("On startup:")),
                          0, 0, 1, 4);
    commonSplashCheckBox_ = Named(new QCheckBox(QStringLiteral("Show Splash screen"), common),
                                  "CommonSplashCheckBox");
    commonGrid->addWidget(commonSplashCheckBox_, 1, 0, 1, 4);
    const NumberRow splash = AddNumberRow(commonGrid, common, "CommonSplashLabel",
                                          QStringLiteral("Stay after last found drive:"),
                                          "CommonSplashEdit", 0, 20, "CommonSplashUnitLabel",
                                          QStringLiteral("seconds"));
    // Kept so that CommonSplashCheckBoxClick can enable or disable the whole row together.
    commonSplashLabel_ = splash.label;
    commonSplashEdit_ = splash.edit;
    commonSplashUnitLabel_ = splash.unit;
    // Toggling the box enables or disables the delay row at once; the stored delay itself is not
    // touched.
    connect(commonSplashCheckBox_, &QCheckBox::toggled, this,
            [this] { CommonSplashCheckBoxClick(); });

    QWidget* drive = AddTabPage(pages_, "DriveTabSheet", QStringLiteral("&Drive Access"));
    auto* driveGrid = new QGridLayout(drive);
    // Only the spin box is kept; its range, 1 to 32767, limits what apply() can store.
    driveRetryCountEdit_ =
        AddNumberRow(driveGrid, drive, "DriveRetryCountLabel", QStringLiteral("Retry attempts:"),
                     "DriveRetryCountEdit", 1, 32767, nullptr, {}, "DriveRetryCountNoteLabel",
                     QStringLiteral("Increase if your medium is physically damaged. ")).edit;
    // From 0, so no pause at all is allowed; the unit label reads milliseconds.
    driveRetryPauseEdit_ = AddNumberRow(
        driveGrid, drive, "DriveRetryPauseLabel", QStringLiteral("Pause between retry attempts:"),
        "DriveRetryPauseEdit", 0, 32767, "DriveRetryPauseUnitLabel", QStringLiteral("ms"),
        "DriveRetryPauseNoteLabel",
        QStringLiteral("Use a pause between retries for some old/unstable reading devices.")).edit;
    // 1 to 10000 KB, matching the note's limit of about 10 MB.
    driveBufferEdit_ = AddNumberRow(
        driveGrid, drive, "DriveBufferLabel", QStringLiteral("Read/Write buffer size:"),
        "DriveBufferEdit", 1, 10000, "DriveBufferUnitLabel", QStringLiteral("KB"),
        "DriveBufferNoteLabel",
        QStringLiteral("Increase this number for better performance (up to 10 MB per thread).")).edit;
    // At least one thread, at most 99.
    driveThreadsEdit_ = AddNumberRow(
        driveGrid, drive, "DriveThreadsLabel", QStringLiteral("Threads for a cluster search:"),
        "DriveThreadsEdit", 1, 99, nullptr, {}, "DriveThreadsNoteLabel",
        QStringLiteral("Set the number of data analyzing threads.")).edit;

    QWidget* confirmations =
        AddTabPage(pages_, "ConfirmationsTabSheet", QStringLiteral("Confirmations"));
    auto* confirmationsColumn = new QVBoxLayout(confirmations);
    confirmationsShutdownCheckBox_ =
        AddCheckBox(confirmationsColumn, confirmations, "ConfirmationsShutdownCheckBox",
                    QStringLiteral("Confirm the application shutdown"));
    confirmationsScanAbortCheckBox_ =
        AddCheckBox(confirmationsColumn, confirmations, "ConfirmationsScanAbortCheckBox",
                    QStringLiteral("Confirm the scan abort"));
    confirmationsRecoveryAbortCheckBox_ =
        AddCheckBox(confirmationsColumn, confirmations, "ConfirmationsRecoveryAbortCheckBox",
                    QStringLiteral("Confirm the recovery abort"));
    confirmationsFileOverwriteCheckBox_ =
        AddCheckBox(confirmationsColumn, confirmations, "ConfirmationsFileOverwriteCheckBox",
                    QStringLiteral("Confirm the file overwrite"));
    // The stretch keeps the check boxes together at the top of the page.
    confirmationsColumn->addStretch();

    QWidget* language = AddTabPage(pages_, "LanguageTabSheet", QStringLiteral("Interface &Language"));
    auto* languageColumn = new QVBoxLayout(language);
    QLabel* languageLabel = NamedLabel(language, "LanguageSelectLabel", QStringLiteral("Language:"));
    languageSelectComboBox_ = Named(new QComboBox(language), "LanguageSelectComboBox");
    languageLabel->setBuddy(languageSelectComboBox_);
    languageColumn->addWidget(languageLabel);
    languageColumn->addWidget(languageSelectComboBox_);
    languageColumn->addWidget(NamedNote(
        language, "LanguageNoteLabel1",
        QStringLiteral("NOTE: The new interface language applies at once to the main window and "
                       "to every window opened afterwards.")));
    languageColumn->addWidget(NamedNote(
        language, "LanguageNoteLabel2",
        QStringLiteral("Please press F1 to get more information about the localization of your "
                       "program copy.")));
    languageColumn->addStretch();

    // Column 3 takes the spare width and an empty last row takes the spare height, so the rows
    // keep their size and stay at the top left.
    for (QGridLayout* grid : {commonGrid, driveGrid}) {
        grid->setColumnStretch(3, 1);
        grid->setRowStretch(grid->rowCount(), 1);
    }

    // The Help button's handler is ButtonHelpClick; F1 is handled separately in keyPressEvent.
    LayOutPagesAndButtons(this, pages_, {"ButtonOK", "ButtonCancel", "ButtonHelp"},
                          [this] { ButtonHelpClick(); });
}

void TAdvancedParamsForm::FormCreate() {
    TranslateForm({this});
    const SettingsValues& settings = Settings();
    commonSplashCheckBox_->setChecked(settings.GlobalSplashShow);
    commonSplashEdit_->setValue(settings.GlobalSplashDelay);
    // Called directly because setChecked emits toggled only on a change: a stored false on an
    // unchecked box would otherwise leave the delay row enabled.
    CommonSplashCheckBoxClick();
    // A QSpinBox clamps setValue to its range, so a stored value outside it is shown clamped and
    // is stored clamped at the next apply.
    driveRetryCountEdit_->setValue(settings.RecoveryRetryCount);
    driveRetryPauseEdit_->setValue(settings.RecoveryRetryPause);
    driveBufferEdit_->setValue(settings.RecoverySectorsToRead);
    driveThreadsEdit_->setValue(settings.RecoveryThreadsCount);
    confirmationsShutdownCheckBox_->setChecked(settings.ConfirmationsShutdown);
    confirmationsScanAbortCheckBox_->setChecked(settings.ConfirmationsScanAbort);
    confirmationsRecoveryAbortCheckBox_->setChecked(settings.ConfirmationsRecoveryAbort);
    confirmationsFileOverwriteCheckBox_->setChecked(settings.ConfirmationsFileOverwrite);
    fillLanguages();
}

// "English (Default)", then the folder's translation files; the stored language (as a
// file name, in any case) is selected, else English.
void TAdvancedParamsForm::fillLanguages() {
    // Index 0 always means English, which apply() stores as an empty language name.
    languageSelectComboBox_->addItem(kEnglishDefault);
    const QString& stored = Settings().GlobalLanguage;
    int selected = 0;
    for (const QString& fileName : ListLanguageFiles(LanguageFolder())) {
        const QString caption = LanguageCaption(fileName);
        languageSelectComboBox_->addItem(caption);
        // The stored name is compared with the file name derived back from each caption, and only
        // the first match is taken; an empty stored name keeps English.
        if (selected == 0 && !stored.isEmpty() &&
            LanguageFileNameForCaption(caption).compare(stored, Qt::CaseInsensitive) == 0) {
            selected = languageSelectComboBox_->count() - 1;
        }
    }
    languageSelectComboBox_->setCurrentIndex(selected);
    // apply() compares against this index to tell whether the language was changed at all.
    languageIndexAtOpening_ = selected;
}

void TAdvancedParamsForm::apply() {
    SettingsValues& settings = Settings();
    // Typed digits count even when a spin box has not taken them yet.
    for (QSpinBox* edit :
         {commonSplashEdit_, driveRetryCountEdit_, driveRetryPauseEdit_, driveBufferEdit_,
          driveThreadsEdit_}) {
        edit->interpretText();
    }
    settings.GlobalSplashShow = commonSplashCheckBox_->isChecked();
    settings.GlobalSplashDelay = commonSplashEdit_->value();
    settings.RecoveryRetryCount = driveRetryCountEdit_->value();
    settings.RecoveryRetryPause = driveRetryPauseEdit_->value();
    settings.RecoverySectorsToRead = driveBufferEdit_->value();
    settings.RecoveryThreadsCount = driveThreadsEdit_->value();
    settings.ConfirmationsShutdown = confirmationsShutdownCheckBox_->isChecked();
    settings.ConfirmationsScanAbort = confirmationsScanAbortCheckBox_->isChecked();
    settings.ConfirmationsRecoveryAbort = confirmationsRecoveryAbortCheckBox_->isChecked();
    settings.ConfirmationsFileOverwrite = confirmationsFileOverwriteCheckBox_->isChecked();

    const int language = languageSelectComboBox_->currentIndex();
    // An unchanged choice leaves the stored name and the loaded translation exactly as they were,
    // so reopening and confirming reloads nothing.
    if (language == languageIndexAtOpening_) {
        return;
    }
    // Any other entry stores the file name derived from its caption, which fillLanguages later
    // matches again ignoring case.
    settings.GlobalLanguage =
        language > 0 ? LanguageFileNameForCaption(languageSelectComboBox_->currentText()) : QString();
    // The new translation is loaded right away, as the language page's note tells the user.
    UseLanguageFile(settings.GlobalLanguage);
}

int TAdvancedParamsForm::activePage() const {
    return pages_->currentIndex();
}

void TAdvancedParamsForm::setActivePage(int page) {
    pages_->setCurrentIndex(page);
}

QString TAdvancedParamsForm::helpTopic() const {
    const int page = activePage();
    // A current index outside the table, such as -1 with no page, falls back to the first topic;
    // pages 0 and 2 share the same topic.
    return page >= 0 && page < static_cast<int>(kPageTopics.size()) ? kPageTopics[page]
                                                                      : kPageTopics[0];
}

// The delay and its labels count only while the splash is shown; the value stays.
void TAdvancedParamsForm::CommonSplashCheckBoxClick() {
    const bool shown = commonSplashCheckBox_->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(commonSplashLabel_),
                             static_cast<QWidget*>(commonSplashEdit_),
                             static_cast<QWidget*>(commonSplashUnitLabel_)}) {
        // The value stays in the spin box while disabled, and apply() still saves it.
        control->setEnabled(shown);
    }
}

void TAdvancedParamsForm::ButtonHelpClick() {
    PostHelpKey(this);
}

void TAdvancedParamsForm::keyPressEvent(QKeyEvent* event) {
    // F1 is consumed here; every other key, Enter and Escape included, goes on to QDialog.
    if (event->key() == Qt::Key_F1) {
        helpService().ShowHelpTopic(helpTopic());
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ShowPreferences(int page, QWidget* parent) {
    TAdvancedParamsForm form(parent);
    // A page of -1 reopens the page last confirmed: after OK on the language page (index 3),
    // ShowPreferences(-1) opens at index 3, and before any OK it opens at 0.
    form.setActivePage(page == -1 ? rememberedPage : page);
    // Cancel or closing the window leaves both the stored settings and the remembered page
    // untouched.
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    form.apply();
    // Read after apply(), so it is the page showing when OK was pressed.
    rememberedPage = form.activePage();
    return true;
}
