#pragma once
// Page 0: what the wizard does, the legal notice, the two web links and the version.

#include "wizard/forms/widgets/wizard_page.h"

class QLabel;
class TLinkLabel;

class TWelcomePage : public TWizardPage {
    Q_OBJECT

public:
    explicit TWelcomePage(QWidget* parent);

    // The texts the code builds: made again with every language.
    void ShowTranslatedTexts();

    // The first page: no Back.
    Buttons UpdatePage(const WizardSession& session) override;
    QWidget* MainControl(const WizardSession& session) const override;

    QLabel* WelcomeCopyrightLabel = nullptr;
    TLinkLabel* WelcomeSupportURLLabel = nullptr;
    TLinkLabel* WelcomeHomepageURLLabel = nullptr;
    QLabel* WelcomeProgramVersionLabel = nullptr;
};
