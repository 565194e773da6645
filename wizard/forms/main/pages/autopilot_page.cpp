/*
 * Builds the auto-pilot page and moves its three choices between the controls and the settings.
 * LoadStoredChoices fills the controls from the settings, and the folder edit's change handler
 * then writes the folder back to the settings on every change, whether typed, loaded or browsed.
 * ValidatePage refuses a folder the destination check rejects or one on the session's chosen
 * drive, and only after both checks pass does it store the two check boxes. TurnOff unchecks the
 * auto-pilot box, and UpdatePage enables it again each time the page is updated.
 */
#include "wizard/forms/main/pages/autopilot_page.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "wizard/bridge/handler_guard.h"
#include "wizard/forms/folder_browser/browse_folder.h"
#include "wizard/forms/main/pages/page_warning.h"
#include "wizard/forms/widgets/page_parts.h"
#include "wizard/forms/widgets/wrapping_check_box.h"
#include "wizard/model/wizard_session.h"
#include "wizard/settings/settings_values.h"
#include "wizard/utilities/same_drive.h"
#include "wizard/utilities/target_folder.h"
#include "wizard/utilities/utility_messages.h"

TAutopilotPage::TAutopilotPage(QWidget* parent) : TWizardPage(parent) {
    setObjectName(QStringLiteral("AutopilotTabSheet"));
    QWidget* sheet = this;
    QVBoxLayout* layout = AddPageLayout(
        sheet, "AutopilotTopLabel", QStringLiteral("Step 4 of 9: Let the computer do all the work for you!"));
    QLabel* autopilotLabel = AddTextLabel(sheet, "AutopilotLabel1", QStringLiteral("Auto-pilot:"));
    // The label's own font is copied and only its weight changed, so it otherwise matches the
    // other labels.
    QFont bold = autopilotLabel->font();
    bold.setBold(true);
    autopilotLabel->setFont(bold);
    layout->addWidget(autopilotLabel);

    AutopilotCheckBox = new TWrappingCheckBox(
        QStringLiteral("AutopilotCheckBox"),
        QStringLiteral("&Automatically recovers every file it finds to the specified target "
                       "location. You do not have to sit in front of the computer and wait while "
                       "the entire drive is scanned. Use carefully - you should have enough free "
                       "space on the target drive!"),
        sheet);
    layout->addWidget(AutopilotCheckBox);
    layout->addSpacing(10);

    QLabel* folderLabel = AddTextLabel(
        sheet, "AutopilotFolderLabel1",
        QStringLiteral("The &target folder where the recovered files will be saved:"));
    layout->addWidget(folderLabel);
    AutopilotFolderEdit = new QLineEdit(sheet);
    AutopilotFolderEdit->setObjectName(QStringLiteral("AutopilotFolderEdit"));
    // The buddy lets the &t mnemonic in the label's text move the focus to the edit.
    folderLabel->setBuddy(AutopilotFolderEdit);
    AutopilotFolderBrowse = new QPushButton(QStringLiteral("Br&owse..."), sheet);
    AutopilotFolderBrowse->setObjectName(QStringLiteral("AutopilotFolderBrowse"));
    auto* folderRow = new QHBoxLayout;
    // Stretch factor 1 gives the edit all the spare width of the row, while the button keeps its
    // natural size.
    folderRow->addWidget(AutopilotFolderEdit, 1);
    folderRow->addWidget(AutopilotFolderBrowse);
    layout->addLayout(folderRow);

    QLabel* warning = AddTextLabel(
        sheet, "AutopilotFolderLabel2",
        QStringLiteral("Never try to save recovered files to the same logical disk where they "
                       "were located before or you may face unpredictable results and lose all "
                       "your data!"));
    // Only the WindowText role changes, so the text is drawn dark red and the rest of the label's
    // palette stays as it was.
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::darkRed);
    warning->setPalette(red);
    layout->addWidget(warning);
    layout->addSpacing(6);

    AutopilotKeepFolderStructureCheckBox =
        new QCheckBox(QStringLiteral("&Keep the folder structure"), sheet);
    AutopilotKeepFolderStructureCheckBox->setObjectName(
        QStringLiteral("AutopilotKeepFolderStructureCheckBox"));
    layout->addWidget(AutopilotKeepFolderStructureCheckBox);

    AddHintLabel(sheet, layout, "AutopilotHintLabel");

    // Every textChanged runs the store handler through RunGuarded, including the ones caused by
    // setText in LoadStoredChoices and in the browse handler.
    connect(AutopilotFolderEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { RunGuarded([&] { AutopilotFolderEditChange(text); }); });
    OnSignal(AutopilotFolderBrowse, &QPushButton::clicked, this, [this] { AutopilotFolderBrowseClick(); });
}

void TAutopilotPage::LoadStoredChoices() {
    const SettingsValues& settings = Settings();
    AutopilotCheckBox->setChecked(settings.RecoveryAutoPilot);
    // The edit's change handler stores the text back, with its trailing delimiter.
    AutopilotFolderEdit->setText(settings.RecoveryTargetFolder);
    AutopilotKeepFolderStructureCheckBox->setChecked(settings.RecoveryKeepFolderStructure);
}

void TAutopilotPage::TurnOff() { AutopilotCheckBox->setChecked(false); }

void TAutopilotPage::AutopilotFolderEditChange(const QString& text) {
    Settings().RecoveryTargetFolder = WithTargetDelimiter(text);
}

void TAutopilotPage::AutopilotFolderBrowseClick() {
    const QString text = AutopilotFolderEdit->text();
    // BrowseForFolder starts at the edit's current text. An empty optional leaves the edit and the
    // settings as they were, while a chosen folder goes through setText and so into the settings.
    if (const std::optional<QString> folder = BrowseForFolder(window(), text)) {
        AutopilotFolderEdit->setText(*folder);
    }
}

TWizardPage::Buttons TAutopilotPage::UpdatePage(const WizardSession&) {
    // The box is enabled again on every update, and a value-initialized Buttons is returned.
    AutopilotCheckBox->setEnabled(true);
    return {};
}

bool TAutopilotPage::ValidatePage(const WizardSession& session) {
    // With the auto-pilot off the folder fills the destination dialog: what its OK refuses
    // is refused here already.
    if (!AcceptsTargetFolder(*AutopilotFolderEdit)) return false;
    // Without a chosen drive the same-drive check is skipped. The folder is read from the
    // settings, where it already carries its trailing delimiter, and turned into local 8-bit
    // file-name bytes before it is compared with the drive's source.
    if (session.SelectedDrive) {
        const QByteArray target = QFile::encodeName(Settings().RecoveryTargetFolder);
        if (TargetOnSource(SourceOf(session.SelectedDrive->Info()), target.toStdString())) {
            // Returning here skips the stores below, so the auto-pilot and folder-structure
            // settings keep their earlier values.
            Warn(window(), SameDriveRefusal());
            return false;
        }
    }
    // The target folder is stored as it is typed, by the edit's change handler.
    Settings().RecoveryAutoPilot = AutopilotCheckBox->isChecked();
    Settings().RecoveryKeepFolderStructure = AutopilotKeepFolderStructureCheckBox->isChecked();
    return true;
}

QWidget* TAutopilotPage::MainControl(const WizardSession&) const { return AutopilotCheckBox; }
