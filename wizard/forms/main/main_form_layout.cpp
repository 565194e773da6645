// The main window's layout: side pictures on the left, the pages, the bottom bar.
#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <initializer_list>

#include "wizard/bridge/handler_guard.h"
#include "wizard/forms/about_form.h"
#include "wizard/forms/advanced_params_form.h"
#include "wizard/forms/main/main_form.h"
#include "wizard/forms/main/pages/autopilot_page.h"
#include "wizard/forms/main/pages/drive_select_page.h"
#include "wizard/forms/main/pages/finish_page.h"
#include "wizard/forms/main/pages/mode_page.h"
#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/forms/main/pages/types_page.h"
#include "wizard/forms/main/pages/welcome_page.h"
#include "wizard/forms/main/side_panel.h"
#include "wizard/forms/widgets/link_label.h"
#include "wizard/scans/scan_pages.h"
#include "wizard/utilities/execute_program.h"
#include "wizard/utilities/maker_info.h"
#include "wizard/utilities/text/text_helpers.h"

namespace {

// The object name comes from the Latin-1 name and is kept apart from the caption, which can carry
// an ampersand for its shortcut key.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Return presses the focused button, as in a dialog; elsewhere it means Next.
    button->setAutoDefault(true);
    return button;
}

}  // namespace

// Must run before ConnectHandlers, which connects to the pages, buttons and menu created here. The
// pages take the spare width and height, and the bottom bar sits below the sunken line.
void TMainForm::BuildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainPanel"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(new TSidePanel(this));
    top->addWidget(BuildPages(), 1);
    auto* bevel = new QFrame(central);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(bevel);
    layout->addWidget(BuildBottomBar());
    setCentralWidget(central);
    BuildMainMenu();
}

// The pages are added in WizardPage order, so each page's stack index is its page number.
// ActivePage, SetActivePage and PageAt depend on that.
QWidget* TMainForm::BuildPages() {
    PageControlMain = new QStackedWidget(this);
    PageControlMain->setObjectName(QStringLiteral("PageControlMain"));
    // In the order of WizardPage.
    welcome_ = new TWelcomePage(PageControlMain);
    DriveSelectPage = new TDriveSelectPage(session_, PageControlMain);
    types_ = new TTypesSheet(PageControlMain);
    mode_ = new TModePage(PageControlMain);
    autopilot_ = new TAutopilotPage(PageControlMain);
    ScanFileSystemPage = new TScanFileSystemPage(PageControlMain);
    PreviewFileSystemPage = new TPreviewPage(WorkHalf::FileSystem, PageControlMain);
    ScanDriveSectorsPage = new TScanDriveSectorsPage(PageControlMain);
    PreviewDriveSectorsPage = new TPreviewPage(WorkHalf::DriveSectors, PageControlMain);
    finish_ = new TFinishPage(PageControlMain);
    // The order of this list decides every page's index. Moving or inserting a page here shifts
    // the meaning of every page constant after it.
    for (TWizardPage* page : std::initializer_list<TWizardPage*>{
             welcome_, DriveSelectPage, types_, mode_, autopilot_, ScanFileSystemPage, PreviewFileSystemPage,
             ScanDriveSectorsPage, PreviewDriveSectorsPage, finish_}) {
        PageControlMain->addWidget(page);
    }
    // Buttons inside the pages get the same Return behaviour as the bottom bar's buttons, so a
    // focused page button is the one Return presses.
    for (QPushButton* button : PageControlMain->findChildren<QPushButton*>()) button->setAutoDefault(true);
    return PageControlMain;
}

QWidget* TMainForm::BuildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("BottomPanel"));
    BottomButtonMenu = AddButton(bar, "BottomButtonMenu", QStringLiteral("&Menu..."));
    // A click on it leaves the focus where it is: Return stays Next once the menu is done.
    BottomButtonMenu->setFocusPolicy(Qt::TabFocus);
    // The filter records whether a mouse release clicked the button, so that the menu opens at the
    // pointer for a click and under the button for a key.
    BottomButtonMenu->installEventFilter(this);
    BottomLabelWebSite = new TLinkLabel(QStringLiteral("BottomLabelWebSite"), TLinkLabel::Hover::OnMove, bar);
    // Only the part after the double slash of the address is shown, while a click opens the full
    // address.
    BottomLabelWebSite->setText(TextAfterDoubleSlash(kMakerWebSite));
    BottomButtonBack = AddButton(bar, "BottomButtonBack", QStringLiteral("< &Back"));
    BottomButtonNext = AddButton(bar, "BottomButtonNext", QStringLiteral("&Next >"));
    // As the default button, Next takes a Return pressed while the focus is not on another
    // auto-default button.
    BottomButtonNext->setDefault(true);
    BottomButtonClose = AddButton(bar, "BottomButtonClose", QStringLiteral("&Close"));
    BottomButtonHelp = AddButton(bar, "BottomButtonHelp", QStringLiteral("&Help"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(BottomButtonMenu);
    layout->addSpacing(8);
    layout->addWidget(BottomLabelWebSite);
    layout->addStretch(1);
    layout->addWidget(BottomButtonBack);
    layout->addWidget(BottomButtonNext);
    layout->addSpacing(8);
    layout->addWidget(BottomButtonClose);
    layout->addWidget(BottomButtonHelp);
    return bar;
}

// Each preferences item passes its position in the list as the page to open. For example, Drive
// Access is second and opens page 1.
void TMainForm::BuildMainMenu() {
    MainMenu = new QMenu(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    const std::pair<const char*, const char*> preferences[] = {
        {"MainMenuMiCommonSettings", "Common Settings..."},
        {"MainMenuMiDriveAccess", "Drive Access..."},
        {"MainMenuMiConfirmations", "Confirmations..."},
        {"MainMenuMiInterfaceLanguage", "Interface Language..."},
    };
    int page = 0;
    for (const auto& [name, caption] : preferences) {
        QAction* item = MainMenu->addAction(QString::fromLatin1(caption));
        item->setObjectName(QString::fromLatin1(name));
        // The page number is captured by value, so each item keeps the number it had when it was
        // added, not the loop's final count.
        OnSignal(item, &QAction::triggered, this, [this, page] {
            ShowPreferences(page, this);
            // This runs after every preferences page, not only the language one, so a language
            // change made on any page takes effect.
            UpdateInterfaceLanguage();
            RestoreFocusAfterMenu();
        });
        ++page;
    }
    MainMenu->addSeparator();
    QAction* about = MainMenu->addAction(QStringLiteral("About..."));
    about->setObjectName(QStringLiteral("MainMenuMiAbout"));
    OnSignal(about, &QAction::triggered, this, [this] {
        TAboutForm box(this);
        box.exec();
        RestoreFocusAfterMenu();
    });
}

// Needs BuildLayout first, because every sender here is created there.
void TMainForm::ConnectHandlers() {
    OnSignal(BottomButtonMenu, &QPushButton::clicked, this, [this] { BottomButtonMenuClick(); });
    OnSignal(BottomButtonBack, &QPushButton::clicked, this, [this] { BottomButtonBackClick(); });
    OnSignal(BottomButtonNext, &QPushButton::clicked, this, [this] { BottomButtonNextClick(); });
    OnSignal(BottomButtonClose, &QPushButton::clicked, this, [this] { BottomButtonCloseClick(); });
    OnSignal(BottomButtonHelp, &QPushButton::clicked, this, [this] { BottomButtonHelpClick(); });
    // The stack emits this only when the index really changes, so PageShown sets up a page and its
    // focus once per switch.
    OnSignal(PageControlMain, &QStackedWidget::currentChanged, this,
             [this] { PageShown(PageControlMain->currentIndex()); });

    // A page's control changed what the page allows.
    for (int page = 0; page < kPageCount; ++page) {
        // This assumes that indices 0 to kPageCount - 1 each hold a page. A null PageAt result
        // here would be connected as a sender.
        OnSignal(PageAt(page), &TWizardPage::completeChanged, this, [this] { CheckState(); });
    }

    OnSignal(BottomLabelWebSite, &TLinkLabel::clicked, this, [] { ExecuteProgram(kMakerWebSite, QString()); });

    OnSignal(DriveSelectPage, &TDriveSelectPage::DriveChanged, this, [this] { DriveSelectDriveChanged(); });
    OnSignal(DriveSelectPage, &TDriveSelectPage::NextRequested, this, [this] { BottomButtonNextClick(); });
    OnSignal(DriveSelectPage, &TDriveSelectPage::RescanRequested, this, [this] { LoadDrivesList(); });
    OnSignal(finish_, &TFinishPage::AnotherDriveRequested, this, [this] {
        // While a recovery's progress window is open, the drive page stays hidden, so the chosen
        // drive is not reselected from under the run.
        if (OpenRecoveryWindow()) return;
        // Showing the drive page takes its selection again and sets the page up.
        SetActivePage(kDriveSelectPage);
    });

    for (TPreviewPage* page : {PreviewFileSystemPage, PreviewDriveSectorsPage}) {
        OnSignal(page, &TPreviewPage::RecoverRequested, this,
                 [this, half = page->Half()] { PreviewMiRecoverClick(half); });
    }
}

// The filter sees the release before the button handles it. menuClicked_ is therefore set before
// clicked reaches BottomButtonMenuClick, which reads it and then resets it.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BottomButtonMenu && event->type() == QEvent::MouseButtonRelease) {
        // The button clicks on this release when it is enabled and the release is on it.
        menuClicked_ = BottomButtonMenu->isEnabled() &&
                       BottomButtonMenu->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    // The event is never consumed here, so the button still clicks as usual.
    return QMainWindow::eventFilter(watched, event);
}
