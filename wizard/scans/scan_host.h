#pragma once
// What the two scans take from the main window that hosts them: the calls into the page
// driver, the thumbnail worker and the window's boxes. The drive, the lists and the state
// of each half come with the session (wizard_session.h).

class QWidget;

class ScanHost {
public:
    // Sets up the active page.
    virtual void CheckState() = 0;
    // Asks the page driver to move the wizard to the next page once the running handler
    // has returned (the auto-pilot's step after a scan).
    virtual void RequestAdvance() = 0;
    // A Stop ends the auto-pilot: its setting and its box on the auto-pilot page, so that
    // walking back over that page does not turn it on again.
    virtual void TurnAutoPilotOff() = 0;
    // Stops the thumbnail workers; they read elements of the lists and the engine's drive.
    // A scan calls it before it takes the busy gate, and again inside it, where no worker
    // can have started since.
    virtual void StopThumbnails() = 0;
    virtual void ShowAbout() = 0;
    // The owner of the scans' message boxes.
    virtual QWidget* PromptOwner() = 0;

protected:
    ~ScanHost() = default;
};
