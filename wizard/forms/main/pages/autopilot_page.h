#pragma once
// Page 4: the auto-pilot switch and where recovered files go.

#include "wizard/forms/widgets/wizard_page.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TAutopilotPage : public TWizardPage {
    Q_OBJECT

public:
    explicit TAutopilotPage(QWidget* parent);

    void LoadStoredChoices();
    // The auto-pilot ended: its box shows it off.
    void TurnOff();

    // The target folder is stored as it is typed, with its trailing delimiter.
    void AutopilotFolderEditChange(const QString& text);
    void AutopilotFolderBrowseClick();

    Buttons UpdatePage(const WizardSession& session) override;
    // A target the destination dialog would take, not on the chosen drive; then the
    // choices into the settings.
    bool ValidatePage(const WizardSession& session) override;
    QWidget* MainControl(const WizardSession& session) const override;

    QCheckBox* AutopilotCheckBox = nullptr;
    QLineEdit* AutopilotFolderEdit = nullptr;
    QPushButton* AutopilotFolderBrowse = nullptr;
    QCheckBox* AutopilotKeepFolderStructureCheckBox = nullptr;
};
