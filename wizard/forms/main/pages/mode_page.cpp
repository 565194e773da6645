/*
 * Offers two radio buttons for the range of the sector scan and keeps the choice in the single
 * setting RecoverySearchExisting: true for the whole drive, false for free space only.
 * LoadStoredChoices checks the matching button, ValidatePage always writes the checked state back
 * and accepts, and MainControl hands back whichever button is checked.
 */
#include "wizard/forms/main/pages/mode_page.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "wizard/forms/widgets/page_parts.h"
#include "wizard/settings/settings_values.h"

namespace {

// The left margin, in pixels, that sets each explanation in from the edge below its radio button.
constexpr int kExplanationIndent = 22;

// Both buttons share the sheet as their parent, so Qt's auto-exclusive radio buttons make them one
// group.
QRadioButton* AddChoice(QWidget* sheet, QVBoxLayout* layout, const char* name, const QString& text,
                        const char* explanationName, const QString& explanation) {
    auto* button = new QRadioButton(text, sheet);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    QLabel* label = AddTextLabel(sheet, explanationName, explanation);
    label->setContentsMargins(kExplanationIndent, 0, 0, 0);
    layout->addWidget(label);
    layout->addSpacing(10);
    return button;
}

}  // namespace

TModePage::TModePage(QWidget* parent) : TWizardPage(parent) {
    setObjectName(QStringLiteral("ModeTabSheet"));
    QWidget* sheet = this;
    QVBoxLayout* layout = AddPageLayout(sheet, "ModeTopLabel",
                                        QStringLiteral("Step 3 of 9: Choose sector-by-sector scan mode"));
    layout->addWidget(AddTextLabel(sheet, "ModeLabelType", QStringLiteral("Select what the program should do:")));
    layout->addSpacing(6);
    ModeDeletedRadioButton = AddChoice(
        sheet, layout, "ModeDeletedRadioButton", QStringLiteral("Scan &free drive space only"),
        "ModeDeletedLabel",
        QStringLiteral("The program will look for deleted files in the free drive space only. "
                       "Only the free clusters will be checked, therefore it is relatively fast."));
    ModeCorruptedRadioButton = AddChoice(
        sheet, layout, "ModeCorruptedRadioButton", QStringLiteral("Scan &entire drive"),
        "ModeCorruptedLabel",
        QStringLiteral("Files invisible to the file system will be included in the search. "
                       "Every cluster will be checked, therefore the scan will be slower."));
    AddHintLabel(sheet, layout, "ModeHintLabel");
}

// Exactly one button is checked: the entire-drive button when the setting is true, otherwise the
// free-space button.
void TModePage::LoadStoredChoices() {
    (Settings().RecoverySearchExisting ? ModeCorruptedRadioButton : ModeDeletedRadioButton)->setChecked(true);
}

bool TModePage::ValidatePage(const WizardSession&) {
    // The setting is taken from the entire-drive button alone, so a checked free-space button
    // stores false.
    Settings().RecoverySearchExisting = ModeCorruptedRadioButton->isChecked();
    return true;
}

QWidget* TModePage::MainControl(const WizardSession&) const {
    return ModeCorruptedRadioButton->isChecked() ? ModeCorruptedRadioButton : ModeDeletedRadioButton;
}
