#pragma once
// Page 9: what was found and recovered, and where to go from here.

#include "wizard/forms/widgets/wizard_page.h"

class QLabel;
class QPushButton;

class TFinishPage : public TWizardPage {
    Q_OBJECT

public:
    explicit TFinishPage(QWidget* parent);

    void FinishExploreButtonClick();
    void FinishFeedbackButtonClick();
    void FinishNewButtonClick();

    // The session's counts; the last page: no Next.
    Buttons UpdatePage(const WizardSession& session) override;
    // Explore when files were recovered, else another drive.
    QWidget* MainControl(const WizardSession& session) const override;

    QLabel* FinishFoundFilesLabel = nullptr;
    QLabel* FinishRecoveredFilesLabel = nullptr;
    QPushButton* FinishExploreButton = nullptr;
    QPushButton* FinishFeedbackButton = nullptr;
    QPushButton* FinishNewButton = nullptr;

signals:
    // "Recover Another Drive": the window goes back to the drive page.
    void AnotherDriveRequested();
};
