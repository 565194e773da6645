#pragma once
// Page 3: whether the sector scan searches the free space only or the whole drive.

#include "wizard/forms/widgets/wizard_page.h"

class QRadioButton;

class TModePage : public TWizardPage {
    Q_OBJECT

public:
    explicit TModePage(QWidget* parent);

    void LoadStoredChoices();
    // Stores the choice.
    bool ValidatePage(const WizardSession& session) override;
    // The chosen button.
    QWidget* MainControl(const WizardSession& session) const override;

    QRadioButton* ModeDeletedRadioButton = nullptr;
    QRadioButton* ModeCorruptedRadioButton = nullptr;
};
