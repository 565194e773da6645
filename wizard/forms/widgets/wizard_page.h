#pragma once
// One page of the main window's wizard. The window's page driver (TMainForm::CheckState)
// asks the active page what it needs and never switches on which page it is: the page
// brings its controls up to date and says which of Back, Next and Close may be used, is
// told when it has been shown, checks Next before the wizard leaves it, and names the
// control that takes the focus. The session (wizard_session.h) is what the pages read.

#include <QWidget>

class WizardSession;

class TWizardPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    struct Buttons {
        bool back = true;
        bool next = true;
        bool close = true;
    };

    // Brings the page's controls up to date; called by the driver while the page is active.
    virtual Buttons UpdatePage(const WizardSession& session);
    // The page has just been shown.
    virtual void InitializePage();
    // Next from the page: its check, then its values into the settings; false stays.
    virtual bool ValidatePage(const WizardSession& session);
    // The control that takes the focus when the page shows; null for the window's Next.
    virtual QWidget* MainControl(const WizardSession& session) const = 0;

signals:
    // A control of the page changed what the page allows: the driver sets it up again.
    void completeChanged();
};
