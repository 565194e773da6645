/*
 * Drives the wizard's main window through its pages and checks what Next and Back demand on each
 * page. It also checks when page values reach Settings, how the filter controls follow their check
 * boxes, and how the window behaves while an engine call hangs. Each test first scripts the engine
 * and its drives, then starts the units, then creates the form, and only after that walks the
 * pages. A message box is expected by queuing its text and answer on `prompts` before the click
 * that shows it. Modal dialogs are answered the same way through answerNextModalDialog.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <filesystem>

#include "platform/time.h"
#include "wizard/bridge/busy_gate.h"
#include "wizard/forms/folder_browser/folder_tree_model.h"
#include "wizard/forms/main/main_form_fixture.h"
#include "wizard/model/formats/data_storage.h"
#include "wizard/settings/settings_values.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/permission_bits.h"
#include "wizard/support/target_folder_answers.h"
#include "wizard/support/wait_until.h"

namespace {

// Passed as the last argument of ScriptedVolume. The startup test passes the work folder's own
// st_dev there and gets the same-drive refusal, so a different number keeps the target-folder
// checks here clear of that refusal.
constexpr std::uint64_t kOtherDevice = 0xFFFF00FFu;

// Every test starts with one scripted volume C, running units and a created form on the welcome
// page.
class MainFormNavigationTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // The drives are scripted before startUnits and createForm, the same order the tests that
        // build their own engine keep.
        useScriptedDrives({ScriptedVolume(2, 'C', 0x1234ABCD, kOtherDevice)});
        startUnits();
        createForm();
    }
};

// Walks welcome, drive select, types and finish, trying at each gate a step the page must refuse.
TEST_F(MainFormNavigationTest, NextAndBackWalkThePagesWithEveryCheck) {
    // Back on the welcome page is a no-op, not an error.
    clickBack();
    EXPECT_EQ(form->ActivePage(), TMainForm::kWelcomePage) << "Back on the first page stays";
    clickNext();
    ASSERT_EQ(form->ActivePage(), TMainForm::kDriveSelectPage);
    // With no drive picked, Next is disabled, and clicking it anyway leaves the page unchanged.
    EXPECT_FALSE(button("BottomButtonNext")->isEnabled());
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kDriveSelectPage) << "no drive, no step";
    clickBack();
    EXPECT_EQ(form->ActivePage(), TMainForm::kWelcomePage);
    walkTo(TMainForm::kTypesPage);

    // Types: a format or a file-name filter with text must be chosen.
    for (std::size_t i = 0; i < DataStorage->Formats().Count(); ++i) DataStorage->SetSearch(i, false);
    // Every format's search has been switched off and the file-name filter is off, so Next must
    // refuse with this prompt; the OK answer is queued before the click.
    const QString noType = QStringLiteral(
        "No file type is selected, please select at least one file type for recovery.");
    prompts.expect(noType, kPromptOk);
    clickNext();
    // A ticked file-name filter with empty text counts as no choice, so the same prompt comes
    // again.
    child<QCheckBox>("TypesFilenameCheckBox")->setChecked(true);
    child<QLineEdit>("TypesFilenameEdit")->clear();
    prompts.expect(noType, kPromptOk);
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kTypesPage);
    // Any text in the ticked filter counts as a choice, so walkTo can go on past the types page.
    child<QLineEdit>("TypesFilenameEdit")->setText(QStringLiteral("*.txt"));
    walkTo(TMainForm::kFinishPage);

    // The last prompt shown on the way to the finish page is an information box.
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Information);
    EXPECT_FALSE(button("BottomButtonNext")->isEnabled());
    // Explore stays off because the session recovered no files.
    EXPECT_FALSE(button("FinishExploreButton")->isEnabled()) << "nothing recovered";
    EXPECT_EQ(child<QLabel>("FinishFoundFilesLabel")->text(), QStringLiteral("0"));
    // The finish page is the last one: Next there does nothing.
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kFinishPage);
}

// No keeps the preview page; Yes moves on; a pressed Recover skips the question altogether.
TEST_F(MainFormNavigationTest, APreviewWithFilesAsksBeforeMovingOnUnrecovered) {
    walkTo(TMainForm::kPreviewFileSystemPage);
    // One found file in the file-system list and no Recover pressed is what triggers the question.
    addFoundFile(*form->Session().FileSystemList);
    const QString question = QStringLiteral(
        "You haven't restored any of the files. Please make sure that you have marked all required "
        "files and pressed the \"Recover\" button in the current dialogue before you move on to the "
        "next step of the recovery process. Do you want to move on to the next step?");
    // Answered No first, so the page must stay.
    prompts.expect(question, kPromptNo);
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kPreviewFileSystemPage);
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Warning);
    prompts.expect(question, kPromptYes);
    clickNext();
    // Yes leaves the preview for the drive-sector scan, and the next click goes straight to its
    // preview.
    ASSERT_EQ(form->ActivePage(), TMainForm::kScanDriveSectorsPage);
    clickNext();
    ASSERT_EQ(form->ActivePage(), TMainForm::kPreviewDriveSectorsPage);

    addFoundFile(*form->Session().DriveSectorsList);
    // RecoverPressed marks this half as recovered, so moving on asks nothing.
    form->Session().DriveSectors.RecoverPressed = true;
    clickNext();
    ASSERT_EQ(form->ActivePage(), TMainForm::kFinishPage) << "recovered: no question";
    // The count covers both lists: one file in the file-system list plus one in the drive-sector
    // list gives 2.
    EXPECT_EQ(child<QLabel>("FinishFoundFilesLabel")->text(), QStringLiteral("2"));
}

// Settings change only when Next leaves the page, except for the target folder edit, which writes
// as it is typed.
TEST_F(MainFormNavigationTest, PageValuesAreStoredOnlyByNextFromThePage) {
    walkTo(TMainForm::kTypesPage);
    child<QSpinBox>("TypesAgeEditUpDown")->setValue(12);
    child<QComboBox>("TypesSizeUnitComboBox")->setCurrentIndex(2);
    // Back drops the typed values: the age count in Settings stays at its initial 0.
    clickBack();
    EXPECT_EQ(Settings().RecoveryFilesAgeCount, 0);
    // The first Next returns to the types page with 12 still in the control; the second leaves it
    // and stores 12 and the size unit index 2.
    clickNext();
    clickNext();
    EXPECT_EQ(Settings().RecoveryFilesAgeCount, 12);
    EXPECT_EQ(Settings().RecoveryFilesSizeType, 2);

    // The mode page: the radio choice reaches RecoverySearchExisting only with the Next below.
    child<QRadioButton>("ModeCorruptedRadioButton")->setChecked(true);
    EXPECT_FALSE(Settings().RecoverySearchExisting);
    clickNext();
    EXPECT_TRUE(Settings().RecoverySearchExisting);

    // The autopilot page. The folder edit writes Settings on every change, with a trailing slash
    // added: "/srv/out" becomes "/srv/out/". The keep-structure box waits for Next.
    child<QCheckBox>("AutopilotKeepFolderStructureCheckBox")->setChecked(true);
    child<QLineEdit>("AutopilotFolderEdit")->setText(QStringLiteral("/srv/out"));
    EXPECT_EQ(Settings().RecoveryTargetFolder, QStringLiteral("/srv/out/")) << "as it is typed";
    child<QLineEdit>("AutopilotFolderEdit")->clear();
    // An empty edit stores an empty string, not "/".
    EXPECT_EQ(Settings().RecoveryTargetFolder, QString()) << "not the root folder";
    EXPECT_FALSE(Settings().RecoveryKeepFolderStructure);
    // A writable folder off the scanned device, so Next passes and stores the keep-structure box.
    child<QLineEdit>("AutopilotFolderEdit")->setText(QString::fromStdString(workFolder().string()));
    clickNext();
    EXPECT_TRUE(Settings().RecoveryKeepFolderStructure);
}

TEST_F(MainFormNavigationTest, FilterControlsFollowTheirCheckBoxes) {
    walkTo(TMainForm::kTypesPage);
    // Covered by the types panel, the filters are out of the focus chain until shown.
    EXPECT_FALSE(child<QWidget>("TypesFilters")->isVisibleTo(form.get()));
    button("TypesShowFiltersButton")->click();
    EXPECT_TRUE(child<QWidget>("TypesFilters")->isVisibleTo(form.get()));
    // Each filter check box with every control it enables.
    const struct {
        const char* box;
        std::vector<const char*> controls;
    } filters[] = {
        {"TypesFilenameCheckBox", {"TypesFilenameEdit"}},
        {"TypesCreatedBetweenCheckBox",
         {"TypesCreatedStartDateTimePicker", "TypesCreatedEndDateTimePicker", "TypesCreatedLabel"}},
        {"TypesAgeCheckBox", {"TypesAgeEditUpDown", "TypesAgeEdit", "TypesAgeComboBox"}},
        {"TypesSizeCheckBox",
         {"TypesSizeSignComboBox", "TypesSizeValueEditUpDown", "TypesSizeValueEdit", "TypesSizeUnitComboBox"}},
    };
    for (const auto& filter : filters) {
        // True then false, so each control is seen both enabled and disabled by its own box.
        for (bool checked : {true, false}) {
            child<QCheckBox>(filter.box)->setChecked(checked);
            for (const char* control : filter.controls) {
                EXPECT_EQ(child<QWidget>(control)->isEnabled(), checked) << filter.box << " " << control;
            }
        }
    }
}

// The wall-clock time `daysAgo` days back, as a file system stores it.
FILETIME WallClockDaysAgo(int daysAgo) {
    // The local date and time fields of the moment `daysAgo` days back.
    const QDateTime then = QDateTime::currentDateTime().addDays(-daysAgo);
    // The local fields are read as if they were UTC, so the result holds the local clock reading,
    // not the UTC instant. The constant adds the milliseconds from 1601-01-01 to 1970-01-01, so
    // the count starts at 1601.
    const qint64 since1601 = QDateTime(then.date(), then.time(), Qt::UTC).toMSecsSinceEpoch() + 11'644'473'600'000;
    // ×10,000 turns milliseconds into 100-nanosecond ticks.
    return platform::toFileTime(static_cast<std::uint64_t>(since1601) * 10'000);
}

// With no dates stored, "Created between" spans the last 30 days: ticked, it keeps what is
// recent instead of every file being older than its range.
TEST_F(MainFormTest, CreatedBetweenStartsOnTheLast30Days) {
    // Two deleted files, 2 and 40 days old, on a volume of its own; only the 2-day one falls
    // inside the default range.
    EngineScript script;
    script.drives = {ScriptedVolume(2, 'C', 1, kOtherDevice)};
    for (const auto& [name, daysAgo] : {std::pair{u"recent.jpg", 2}, std::pair{u"older.jpg", 40}}) {
        ScriptedFile file;
        // The record numbers 2 and 40 come from the ages, so the two records differ.
        file.record.RecordNumber = static_cast<std::uint64_t>(daysAgo);
        file.record.Flags = kFileDeleted;
        file.record.Size = 10;
        file.record.CreationTime = WallClockDaysAgo(daysAgo);
        file.name = name;
        script.files.push_back(file);
    }
    // The engine is replaced before the units start, so they use this script.
    engine = std::make_unique<ScriptedEngine>(std::move(script));
    startUnits();
    createForm();
    walkTo(TMainForm::kTypesPage);
    const QDate today = QDate::currentDate();
    // The default range runs from 30 days before today to today.
    EXPECT_EQ(child<QDateTimeEdit>("TypesCreatedStartDateTimePicker")->date(), today.addDays(-30));
    EXPECT_EQ(child<QDateTimeEdit>("TypesCreatedEndDateTimePicker")->date(), today);
    child<QCheckBox>("TypesFilenameCheckBox")->setChecked(true);
    // The filters are hidden until this button shows them.
    button("TypesShowFiltersButton")->click();
    child<QCheckBox>("TypesCreatedBetweenCheckBox")->setChecked(true);
    walkTo(TMainForm::kPreviewFileSystemPage);
    // 40 days is outside the 30-day range and 2 days is inside, so exactly one file is listed.
    ASSERT_EQ(form->Session().FileSystemList->Count(), 1u);
    EXPECT_EQ((*form->Session().FileSystemList)[0].Name(), "recent.jpg");
}

// A close during a rescan or a recovery is ignored, without a question.
TEST_F(MainFormNavigationTest, WhileALongActionPumpsNextAndBackOnlyRefreshAndCloseIsIgnored) {
    walkTo(TMainForm::kModePage);
    // Shown, so close() acts on a visible window it can refuse.
    form->show();
    {
        // For the lifetime of this scope a long action counts as running; leaving the block ends
        // it.
        const BusyScope rescan;
        // Next and Back only refresh the window; the page stays the mode page.
        clickNext();
        EXPECT_EQ(form->ActivePage(), TMainForm::kModePage);
        clickBack();
        EXPECT_EQ(form->ActivePage(), TMainForm::kModePage);
        EXPECT_FALSE(form->close());
    }
    // Once the scope has ended, a running auto-recovery alone is enough to refuse the close.
    form->Session().FileSystem.AutoRecoveryRunning = true;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Neither refused close asked anything.
    EXPECT_TRUE(prompts.shown().empty());
}

// A failing card answers the open after minutes: meanwhile the window lives, and a stop
// ends the scan, cancelled, once the open has returned.
TEST_F(MainFormTest, WhileADriveOpensSlowlyTheWindowLivesAndAStopEndsTheScanCancelled) {
    EngineScript script;
    script.drives = {ScriptedVolume(2, 'C', 1, kOtherDevice)};
    // DriveInitialize blocks until engine->release(), which only the timer handler below calls; if
    // the open stopped the event loop, clickNext would never return.
    script.holdDriveInitialize = true;
    engine = std::make_unique<ScriptedEngine>(std::move(script));
    startUnits();
    createForm();
    walkTo(TMainForm::kAutopilotPage);
    form->show();
    // True once the scan log contains `line`.
    const auto logged = [this](const char* line) {
        return child<QPlainTextEdit>("ScanFileSystemMemoLog")->toPlainText().contains(QLatin1String(line));
    };
    const QLabel* status = child<QLabel>("ScanFileSystemLabelStatus");
    QTimer whileOpening;  // its time comes only if events are handled during the open
    QObject::connect(&whileOpening, &QTimer::timeout, [&] {
        // Polls every 5 ms until the engine has entered DriveInitialize.
        if (engine->calls("DriveInitialize") == 0) return;
        // Stopped first so that the nested clicks, which also pump events, cannot run this handler
        // twice.
        whileOpening.stop();
        EXPECT_TRUE(button("ScanFileSystemButtonStop")->isEnabled());
        // Back is refused during the open; the page is still the scan page after clickNext
        // returns.
        clickBack();
        // Escape asks to exit; No keeps the window open and the scan running.
        prompts.expect(QStringLiteral("Are you sure you want to exit application?"), kPromptNo);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        // Stop asks to confirm; Yes requests the stop while DriveInitialize still hangs.
        prompts.expect(QStringLiteral("Are you sure you want to stop scan?"), kPromptYes);
        button("ScanFileSystemButtonStop")->click();
        EXPECT_TRUE(waitUntil([&] { return logged("Stopping: waiting for drive C to answer..."); }));
        // Asked once: the page says so until the scan has ended, also when progress sets it up again.
        const auto stopping = [&] {
            return !button("ScanFileSystemButtonStop")->isEnabled() && status->text() == QStringLiteral("Stopping...");
        };
        EXPECT_TRUE(stopping());
        // CheckState refreshes the controls from the state; the stopping look must survive that
        // refresh.
        form->CheckState();
        EXPECT_TRUE(stopping());
        // Lets DriveInitialize return, after which the scan ends as cancelled.
        engine->release();
    });
    whileOpening.start(5);
    // Next from the autopilot page starts the scan and returns only when the scan has ended.
    clickNext();
    // Exactly the exit question and the stop question were shown.
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(form->ActivePage(), TMainForm::kScanFileSystemPage) << "Back refused during the open";
    // The listing never began: the stop came before the open returned.
    EXPECT_EQ(engine->calls("FileGetNext"), 0);
    EXPECT_TRUE(logged("Search cancelled"));
    // Idle again once the cancelled scan has ended.
    EXPECT_EQ(status->text(), QStringLiteral("Idle"));
    EXPECT_TRUE(form->isVisible());
}

// A dead region in the file table: one entry takes the engine half an hour. Meanwhile the
// window lives and shows what was listed, and a stop ends the scan, cancelled, once the
// engine has answered; what it listed stays.
TEST_F(MainFormTest, WhileTheListingWaitsOnADyingDiskTheWindowLivesAndAStopEndsTheScanCancelled) {
    EngineScript script;
    script.drives = {ScriptedVolume(2, 'C', 1, kOtherDevice)};
    for (const char16_t* name : {u"before.jpg", u"held.jpg", u"after.jpg"}) {
        ScriptedFile file;
        file.record.Flags = kFileDeleted;
        file.record.Size = 10;
        file.name = name;
        script.files.push_back(file);
    }
    // The second FileGetNext call, the one for held.jpg at index 1, blocks until
    // engine->release().
    script.holdBeforeFile = 1;
    engine = std::make_unique<ScriptedEngine>(std::move(script));
    startUnits();
    createForm();
    walkTo(TMainForm::kTypesPage);
    child<QCheckBox>("TypesFilenameCheckBox")->setChecked(true);
    walkTo(TMainForm::kAutopilotPage);
    form->show();
    const auto logged = [this](const char* line) {
        return child<QPlainTextEdit>("ScanFileSystemMemoLog")->toPlainText().contains(QLatin1String(line));
    };
    QTimer whileListing;  // its time comes only if events are handled during the listing
    QObject::connect(&whileListing, &QTimer::timeout, [&] {
        // Waits until the engine is inside the second call, with before.jpg already returned.
        if (engine->calls("FileGetNext") < 2) return;
        whileListing.stop();
        // The entry found before the stall is already in the log, and the record counter shows 1.
        EXPECT_TRUE(waitUntil([&] { return logged("File found: before.jpg"); }));
        EXPECT_EQ(child<QLabel>("ScanFileSystemLabelCurRecord")->text(), QStringLiteral("1"));
        clickBack();
        prompts.expect(QStringLiteral("Are you sure you want to exit application?"), kPromptNo);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        prompts.expect(QStringLiteral("Are you sure you want to stop scan?"), kPromptYes);
        button("ScanFileSystemButtonStop")->click();
        // Stop clears Run immediately, while the engine is still stuck in its call.
        EXPECT_EQ(engine->settings()->Run, 0) << "the engine is told at once";
        EXPECT_EQ(child<QLabel>("ScanFileSystemLabelStatus")->text(), QStringLiteral("Stopping..."));
        // The held call now returns held.jpg, and the cleared Run ends the listing before any call
        // for after.jpg.
        engine->release();
    });
    whileListing.start(5);
    clickNext();
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(form->ActivePage(), TMainForm::kScanFileSystemPage) << "Back refused during the listing";
    // Two calls in total: the one for before.jpg and the held one; after.jpg is never asked for.
    EXPECT_EQ(engine->calls("FileGetNext"), 2);
    // Entries listed before the stop stay in the session's list.
    ASSERT_EQ(form->Session().FileSystemList->Count(), 2u);
    EXPECT_TRUE(logged("File found: held.jpg"));
    EXPECT_TRUE(logged("Search cancelled"));
    EXPECT_EQ(child<QLabel>("ScanFileSystemLabelStatus")->text(), QStringLiteral("Idle"));
}

TEST_F(MainFormNavigationTest, KeysAndLinksReachTheirServices) {
    showActive();
    // F1 and the Help button each open the same topic; the calls arrive asynchronously, hence
    // waitUntil.
    QTest::keyClick(form.get(), Qt::Key_F1);
    button("BottomButtonHelp")->click();
    ASSERT_TRUE(waitUntil([&] { return help.topics.size() == 2; }));
    EXPECT_EQ(help.topics, QStringList(2, TMainForm::kHelpTopic));

    // Each link click adds one Address request, in click order.
    for (const char* link : {"BottomLabelWebSite", "WelcomeSupportURLLabel", "WelcomeHomepageURLLabel"}) {
        QTest::mouseClick(child<QWidget>(link), Qt::LeftButton);
    }
    const std::vector<ShellRequest> expected = {
        {ShellRequest::Kind::Address, QStringLiteral("https://www.example.org/")},
        {ShellRequest::Kind::Address, QStringLiteral("https://www.example.org/support/")},
        {ShellRequest::Kind::Address, QStringLiteral("https://www.example.org/pramblex/")},
    };
    EXPECT_EQ(shell.requests, expected);

    // Escape asks to exit; the No answer is queued before the key press.
    prompts.expect(QStringLiteral("Are you sure you want to exit application?"), kPromptNo);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "No keeps the window";
}

TEST_F(MainFormNavigationTest, FinishButtonsOpenTheTargetAndTheFeedbackPage) {
    walkTo(TMainForm::kFinishPage);
    // Three recovered files; CheckState is needed so the window rereads the session and enables
    // Explore.
    form->Session().FileSystem.RecoveredFiles = {1, 2, 3};
    form->CheckState();
    ASSERT_TRUE(button("FinishExploreButton")->isEnabled());
    // Explore asks the shell to open the target folder, Feedback asks it to open an address, in
    // that order.
    button("FinishExploreButton")->click();
    button("FinishFeedbackButton")->click();
    const std::vector<ShellRequest> expected = {
        {ShellRequest::Kind::Folder, Settings().RecoveryTargetFolder},
        {ShellRequest::Kind::Address, QStringLiteral("https://www.example.org/feedback/")},
    };
    EXPECT_EQ(shell.requests, expected);
    // The recovered count is the size of RecoveredFiles: 3.
    EXPECT_EQ(child<QLabel>("FinishRecoveredFilesLabel")->text(), QStringLiteral("3"));

    // Closing on the last page asks nothing.
    EXPECT_TRUE(form->close());
}

TEST_F(MainFormNavigationTest, BrowseFillsTheTargetFolderOnlyWhenConfirmed) {
    walkTo(TMainForm::kAutopilotPage);
    const QString before = child<QLineEdit>("AutopilotFolderEdit")->text();
    // A cancelled dialog leaves the edit as it was.
    answerNextModalDialog([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    button("AutopilotFolderBrowse")->click();
    EXPECT_EQ(child<QLineEdit>("AutopilotFolderEdit")->text(), before);

    const QString chosen = QString::fromStdString(workFolder().string());
    answerNextModalDialog([&](QWidget* dialog) {
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("FolderTree"));
        // Selects the work folder in the dialog's tree and confirms it with OK.
        tree->setCurrentIndex(static_cast<FolderTreeModel*>(tree->model())->IndexOf(chosen));
        dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    button("AutopilotFolderBrowse")->click();
    EXPECT_EQ(child<QLineEdit>("AutopilotFolderEdit")->text(), chosen);
    // The edit shows the path as chosen, and Settings holds it with a trailing slash.
    EXPECT_EQ(Settings().RecoveryTargetFolder, chosen + u'/');

    // Picking the top item of the tree changes nothing.
    answerNextModalDialog(ChooseComputerItem);
    button("AutopilotFolderBrowse")->click();
    EXPECT_EQ(child<QLineEdit>("AutopilotFolderEdit")->text(), chosen) << "the top item has no folder";
}

// With the auto-pilot on or off the page refuses what the destination dialog refuses:
// off, the folder fills that dialog.
TEST_F(MainFormNavigationTest, TheAutopilotPageGoesOnOnlyWithAFolderTheDestinationDialogTakes) {
    walkTo(TMainForm::kAutopilotPage);
    auto* edit = child<QLineEdit>("AutopilotFolderEdit");
    // With the auto-pilot on, the root item of the browse dialog fills the edit with "/".
    child<QCheckBox>("AutopilotCheckBox")->setChecked(true);
    answerNextModalDialog(ChooseRootFolderItem);
    button("AutopilotFolderBrowse")->click();
    ASSERT_EQ(edit->text(), QStringLiteral("/"));
    const QString locked = QString::fromStdString((workFolder() / "locked").string());
    // Owner read and execute only, so the folder exists but cannot be written.
    std::filesystem::create_directory(locked.toStdString());
    std::filesystem::permissions(locked.toStdString(), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
    // Each text with the refusal it must bring. Root is a system folder. Empty text and a relative
    // name get the general refusal. The locked folder is not writable.
    const std::pair<QString, QString> refused[] = {{QStringLiteral("/"), SystemFolderRefusal(QStringLiteral("/"))},
                                                   {QString(), kTargetFolderRefusal},
                                                   {locked, NotWritableRefusal(locked)},
                                                   {QStringLiteral("Recovered Files"), kTargetFolderRefusal}};
    {
        const ScopedPermissionBits bindingAlsoForRoot;
        // Each refusal is tried with the auto-pilot on and then off.
        for (const bool autopilot : {true, false}) {
            child<QCheckBox>("AutopilotCheckBox")->setChecked(autopilot);
            for (const auto& [text, refusal] : refused) {
                edit->setText(text);
                // Focus starts on Next, so the focus check below proves that a refusal moves focus
                // back to the edit.
                button("BottomButtonNext")->setFocus();
                prompts.expect(refusal, kPromptOk);
                clickNext();
                EXPECT_EQ(form->ActivePage(), TMainForm::kAutopilotPage) << text.toStdString() << autopilot;
                EXPECT_EQ(form->focusWidget(), edit) << text.toStdString() << autopilot;
            }
        }
    }
    // The last refused text still reached Settings as typed, with its slash.
    EXPECT_EQ(Settings().RecoveryTargetFolder, QStringLiteral("Recovered Files/"));
    edit->clear();
    EXPECT_EQ(Settings().RecoveryTargetFolder, QString()) << "never \"/\"";

    edit->setText(QString::fromStdString(workFolder().string()));
    clickNext();
    // A writable absolute folder off the scanned device passes, and the scan page follows.
    EXPECT_EQ(form->ActivePage(), TMainForm::kScanFileSystemPage);
}

}  // namespace
