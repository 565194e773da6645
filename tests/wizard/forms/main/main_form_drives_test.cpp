/*
 * Tests the wizard's drive page against a scripted drive list: choosing and clearing a drive,
 * reloading the list after device changes, and refusing a recovery target on the source drive.
 * Each test first calls start(), which installs the scripted drives, then starts the units,
 * creates the form and clicks Next to reach the drive page. pretendScanned puts into the session
 * the state a finished scan leaves, so that resets caused by a drive change can be seen without
 * running a scan. Reloads are counted through the engine's "DrivesRescan" calls.
 */
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstring>

#include <sys/stat.h>

#include "wizard/bridge/device_monitor.h"
#include "wizard/forms/main/main_form_fixture.h"
#include "wizard/settings/settings_values.h"
#include "wizard/support/wait_until.h"

namespace {

// Adds drive-page helpers to the shared main-form fixture.
class MainFormDrivesTest : public MainFormTest {
protected:
    // The drives must be scripted before the units and the form start, because the engine they use
    // is built from this list.
    void start(std::vector<_LDRIVE> drives) {
        useScriptedDrives(std::move(drives));
        startUnits();
        createForm();
        clickNext();
        ASSERT_EQ(form->ActivePage(), TMainForm::kDriveSelectPage);
    }

    // What a scan of the chosen drive would have left.
    void pretendScanned() {
        // The found file is tied to whichever drive is selected at this moment, so a test selects
        // a drive before calling this.
        addFoundFile(*form->Session().FileSystemList);
        form->Session().FileSystem.ScanDone = true;
        form->Session().DriveSectors.AutoRecoveryDone = true;
    }

    // Triggers the rescan from the drive list's popup menu, the same action a user picks.
    void rescan() { child<QAction>("DriveSelectPopupMiRescan")->trigger(); }

    // A point 10 px from the left and 5 px above the bottom of the viewport. With the one or two
    // drives these tests script, it lies below the last row, so a click there hits no item.
    QPoint emptyArea() const {
        return QPoint(10, driveList()->viewport()->height() - 5);
    }
};

// Emptied lists and scans: the end-to-end "Recover Another Drive" test.
TEST_F(MainFormDrivesTest, ChoosingAnotherDriveResetsWhatWasFound) {
    // Two volumes: C with serial 1 and D with serial 2.
    start({ScriptedVolume(2, 'C', 1), ScriptedVolume(3, 'D', 2)});
    EXPECT_EQ(driveCaptions(), (QStringList{"C", "D"}));
    selectDrive(0);
    EXPECT_EQ(child<QLabel>("ScanFileSystemLabelDrive")->text(), QStringLiteral("C:\\"));
    pretendScanned();
    // Clearing the selection and then choosing C again must not count as a drive change.
    driveList()->clearSelection();
    selectDrive(0);
    EXPECT_EQ(form->Session().FileSystemList->Count(), 1u) << "the same drive again keeps its files";

    // Choosing D clears the sector-scan result and points the sector-scan page at "D:\".
    selectDrive(1);
    EXPECT_EQ(form->Session().SelectedDrive->Letter(), 'D');
    EXPECT_FALSE(form->Session().DriveSectors.AutoRecoveryDone);
    EXPECT_EQ(child<QLabel>("ScanDriveSectorsLabelDrive")->text(), QStringLiteral("D:\\"));
}

TEST_F(MainFormDrivesTest, TheEmptyPartOfTheListClearsTheSelection) {
    start({ScriptedVolume(2, 'C', 1)});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    selectDrive(0);
    ASSERT_TRUE(button("BottomButtonNext")->isEnabled());
    // A click below the rows clears the selection and disables Next.
    QTest::mouseClick(driveList()->viewport(), Qt::LeftButton, {}, emptyArea());
    EXPECT_EQ(form->Session().SelectedDrive, nullptr);
    EXPECT_FALSE(button("BottomButtonNext")->isEnabled());
    // With no drive chosen, neither a click nor a double click on the empty area may advance the
    // page.
    QTest::mouseClick(driveList()->viewport(), Qt::LeftButton, {}, emptyArea());
    QTest::mouseDClick(driveList()->viewport(), Qt::LeftButton, {}, emptyArea());
    EXPECT_EQ(form->ActivePage(), TMainForm::kDriveSelectPage);

    const QRect first = driveList()->visualItemRect(driveList()->topLevelItem(0));
    QTest::mouseClick(driveList()->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(driveList()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(form->ActivePage(), TMainForm::kTypesPage) << "a double click on a drive is Next";
}

// In the reload below, D keeps its letter and serial 2, while its drive number goes from 3 to 4
// and its row from 1 to 2.
TEST_F(MainFormDrivesTest, AReloadFindsTheChosenDriveAgainByItsIdentity) {
    start({ScriptedVolume(2, 'C', 1), ScriptedVolume(3, 'D', 2)});
    selectDrive(1);
    pretendScanned();
    const auto before = form->Session().SelectedDrive;

    // A stick arrives: every index moves.
    engine->setDrives({ScriptedVolume(2, 'C', 1), ScriptedVolume(3, 'F', 9), ScriptedVolume(4, 'D', 2)});
    rescan();
    ASSERT_EQ(driveCaptions(), (QStringList{"C", "F", "D"}));
    ASSERT_NE(form->Session().SelectedDrive, nullptr);
    EXPECT_NE(form->Session().SelectedDrive, before) << "the fresh record";
    EXPECT_EQ(form->Session().SelectedDrive->DriveNumber(), 4);
    EXPECT_EQ(driveList()->currentItem(), driveList()->topLevelItem(2));
    EXPECT_EQ(form->Session().FileSystemList->Count(), 1u) << "nothing was reset";
    EXPECT_EQ(form->Session().FileSystemList->operator[](0).Drive(), before) << "files keep their drive";

    // The drive goes while another page shows: the wizard goes back to the drive page.
    clickNext();
    engine->setDrives({ScriptedVolume(2, 'C', 1)});
    // Queues the OK answer to the warning that the rescan must show.
    prompts.expect(QStringLiteral("Drive D:\\ is no longer in the drive list. Please select a drive again."),
                   kPromptOk);
    rescan();
    EXPECT_EQ(form->ActivePage(), TMainForm::kDriveSelectPage);
    EXPECT_EQ(form->Session().SelectedDrive, nullptr);
    EXPECT_FALSE(button("BottomButtonNext")->isEnabled());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Warning);
}

TEST_F(MainFormDrivesTest, ABurstOfDeviceEventsReloadsOnce) {
    start({ScriptedVolume(2, 'C', 1)});
    // The count before the events, so rescans made during start are not counted.
    const int rescans = engine->calls("DrivesRescan");
    form->WMDeviceChange(kDeviceArrival);
    form->WMDeviceChange(kDeviceRemoveComplete);
    form->WMDeviceChange(kDeviceArrival);
    // This event must not start a reload of its own.
    form->WMDeviceChange(0x0007);  // another kind of device event
    const auto reloads = [&] { return engine->calls("DrivesRescan") - rescans; };
    ASSERT_TRUE(waitUntil([&] { return reloads() > 0; }, std::chrono::minutes(1)));
    // A second reload would come within the delay (1.5 s): a slow machine may miss it here,
    // never invent one.
    EXPECT_FALSE(waitUntil([&] { return reloads() > 1; }, std::chrono::seconds(3)));
}

// While ScanRunning is set, rescan requests are held back. Two requests made during the scan must
// lead to exactly one reload once CheckState runs after the flag is cleared.
TEST_F(MainFormDrivesTest, AReloadAskedForDuringAScanRunsOnceItEnds) {
    start({ScriptedVolume(2, 'C', 1)});
    const int rescans = engine->calls("DrivesRescan");
    form->Session().FileSystem.ScanRunning = true;
    rescan();
    rescan();
    // Gives queued events time to run, so that a reload that slipped through during the scan would
    // be counted here.
    QTest::qWait(20);
    EXPECT_EQ(engine->calls("DrivesRescan"), rescans);
    form->Session().FileSystem.ScanRunning = false;
    form->CheckState();
    ASSERT_TRUE(waitUntil([&] { return engine->calls("DrivesRescan") == rescans + 1; }));
    QTest::qWait(20);
    EXPECT_EQ(engine->calls("DrivesRescan"), rescans + 1);
}

// Builds three drives: ids 2, 3 and 4, letters C, D and E, and serials 1, 2 and 3, each with a
// label. The first caption must show the label in full, as "C (EOS_DIGITAL)".
TEST_F(MainFormDrivesTest, TheDriveColumnShowsWholeLabelsAndEveryColumnFits) {
    std::vector<_LDRIVE> drives;
    for (const char* label : {"EOS_DIGITAL", "NIKON D3500", "Local Disk"}) {
        drives.push_back(ScriptedVolume(2 + static_cast<int>(drives.size()), static_cast<char>('C' + drives.size()),
                                        drives.size() + 1));
        std::memcpy(drives.back().Label, label, std::strlen(label));
    }
    start(std::move(drives));
    EXPECT_EQ(driveCaptions().first(), QStringLiteral("C (EOS_DIGITAL)"));
    const QAbstractItemView* list = driveList();  // where the width its contents need is public
    // Before the form is shown, the first column must be at least as wide as its contents need.
    EXPECT_GE(driveList()->columnWidth(0), list->sizeHintForColumn(0));
    showActive();  // laid out at its first size
    int columns = 0;
    // After the first layout, all columns together must fit within the viewport.
    for (int column = 0; column < driveList()->header()->count(); ++column) columns += driveList()->columnWidth(column);
    EXPECT_LE(columns, driveList()->viewport()->width()) << "the last column would be cut";
}

// Both volumes are placed on the device that holds the work folder, so a target inside that folder
// counts as being on the source drive.
TEST_F(MainFormDrivesTest, ATargetOnTheSourceDriveIsRefused) {
    struct stat status {};
    ASSERT_EQ(::stat(workFolder().c_str(), &status), 0);
    _LDRIVE image = ScriptedVolume(3, 'D', 2, status.st_dev);
    image.SourceInode = 1;  // an image file on that file system
    start({ScriptedVolume(2, 'C', 1, status.st_dev), image});
    const QString target = QString::fromStdString((workFolder() / "recovered").string());
    const QString refusal = QStringLiteral(
        "The destination folder is on the same drive with the source. You should change the "
        "destination location for recovered files.");

    // walkTo selects C, so the target shares C's device and Next must be refused with a warning.
    walkTo(TMainForm::kAutopilotPage);
    child<QLineEdit>("AutopilotFolderEdit")->setText(target);
    prompts.expect(refusal, kPromptOk);
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kAutopilotPage);
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Warning);

    // From an image file on the same file system any folder will do.
    for (int page = TMainForm::kAutopilotPage; page > TMainForm::kDriveSelectPage; --page) clickBack();
    selectDrive(1);
    // walkTo asserts that each Next advances a page, so getting past the autopilot page shows that
    // the target was accepted for the image file on D.
    walkTo(TMainForm::kScanFileSystemPage);
}

}  // namespace
