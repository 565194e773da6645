// A user walking the wizard by hand over a FAT32 image: both scans, both previews, both
// recoveries into one folder, the finish page's counts.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <set>

#include "wizard/end_to_end/end_to_end_fixture.h"
#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/forms/recovery/recovering_files_form.h"
#include "wizard/settings/settings_values.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/target_folder_answers.h"

namespace fs = std::filesystem;

namespace {

using ByHandTest = EndToEndTest;

// Names of the entries directly inside `folder`, without descending, so a new file or folder at
// that level shows as a changed set; an unreadable folder throws.
std::set<std::string> EntriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// With auto-pilot off and the entire drive chosen, both the file-system scan and the sector scan
// run, each stopping on its own page.
TEST_F(ByHandTest, Fat32EntireDriveComesBackUnderItsFoldersAndTheFinishCountsAgree) {
    start({"fat/fat32.img.gz"});
    walkToAutopilot('C', QStringLiteral("*.*"), true);
    setAutopilot(false, true);

    walkTo(TMainForm::kScanFileSystemPage);
    EXPECT_TRUE(form->Session().FileSystem.ScanDone);
    EXPECT_TRUE(button("BottomButtonNext")->isEnabled());
    // The log is searched for "fatal" and printed in full when the check fails.
    const QString fileSystemLog = child<QPlainTextEdit>("ScanFileSystemMemoLog")->toPlainText();
    EXPECT_FALSE(fileSystemLog.contains(QStringLiteral("fatal"))) << fileSystemLog.toStdString();

    walkTo(TMainForm::kPreviewFileSystemPage);
    // The expected listing holds files only, so the list's count must match it exactly, with no
    // folder counted.
    const std::map<std::string, std::string> listed = FatFixtureContents("fat/fat32.expected", false);
    EXPECT_EQ(form->Session().FileSystemList->Count(), listed.size()) << "every file, no folder";
    // Kept folder structure is what lets TargetHolds compare files by their path below the target.
    recoverAll(true);
    EXPECT_EQ(form->Session().FileSystem.Recovered(), static_cast<int>(listed.size()));
    EXPECT_TRUE(TargetHolds(listed));

    walkTo(TMainForm::kScanDriveSectorsPage);
    EXPECT_TRUE(form->Session().DriveSectors.ScanDone);
    const QString sectorLog = child<QPlainTextEdit>("ScanDriveSectorsMemoLog")->toPlainText();
    EXPECT_FALSE(sectorLog.contains(QStringLiteral("fatal"))) << sectorLog.toStdString();
    walkTo(TMainForm::kPreviewDriveSectorsPage);
    // The carver may find nothing on this image; the sector recovery runs only when it found at
    // least one file.
    const std::size_t carved = form->Session().DriveSectorsList->Count();
    if (carved > 0) recoverAll(false);

    walkTo(TMainForm::kFinishPage);
    // The found count is both lists together: say 10 listed files and 3 carved ones make the label
    // read 13.
    EXPECT_EQ(child<QLabel>("FinishFoundFilesLabel")->text().toULongLong(), listed.size() + carved);
    // Compared with the files actually below the target, so files of both recoveries count.
    EXPECT_EQ(child<QLabel>("FinishRecoveredFilesLabel")->text().toULongLong(), FilesBelow(target()).size());
}

// The destination dialog before a real recovery: a browser that returns no folder changes
// nothing, a relative path is refused, and the files land in the folder chosen and
// nowhere else, with the progress window centred on the main window.
TEST_F(ByHandTest, FilesAreWrittenOnlyIntoTheFullPathTheUserChose) {
    start({"fat/fat12.img.gz"});
    walkToAutopilot('C', QStringLiteral("*.*"), true);
    setAutopilot(false, false);
    walkTo(TMainForm::kPreviewFileSystemPage);
    // A known position for the main window, for the centring check at the end.
    form->move(0, 0);
    // Snapshots taken before the run, to show afterwards that nothing outside the target was
    // written.
    const std::set<std::string> rootBefore = EntriesOf("/");
    const std::map<std::string, std::string> workBefore = FilesBelow(workFolder());
    const QString folder = QString::fromStdString(target().string());

    form->PreviewFileSystemPage->SelectAll();
    answerNextModalDialog([&](QWidget* dialog) {
        auto* edit = FindControl<QLineEdit>(dialog, "DestinationFolderEdit");
        // Queued from inside the destination dialog, so the answer goes to the browser that
        // DestinationFolderBrowse opens.
        answerNextModalDialog(ChooseComputerItem);
        PressButton(dialog, "DestinationFolderBrowse");
        // The browser returned no folder, so the edit keeps its preset path, which ends in a
        // slash.
        EXPECT_EQ(edit->text(), folder + u'/');
        edit->setText(QStringLiteral("relative/folder"));
        // A relative path must bring up the refusal prompt, and the run must not start.
        prompts.expect(kTargetFolderRefusal, kPromptOk);
        PressButton(dialog, "ButtonOk");
        // Answered further only while open: a run must never start on a folder taken wrongly.
        if (!dialog->isVisible()) return;
        edit->setText(folder);
        FindControl<QCheckBox>(dialog, "CheckBoxKeepFolderStructure")->setChecked(true);
        PressButton(dialog, "ButtonOk");
    });
    button("PreviewFileSystemRecoverButton")->click();

    EXPECT_TRUE(TargetHolds(FatFixtureContents("fat/fat12.expected", false)));
    std::map<std::string, std::string> workAfter = FilesBelow(workFolder());
    // Paths under target/ are the recovered files; any other file added or changed in the work
    // folder fails the match.
    std::erase_if(workAfter, [](const auto& file) { return file.first.starts_with("target/"); });
    EXPECT_EQ(workAfter, workBefore);
    EXPECT_EQ(EntriesOf("/"), rootBefore);

    const auto* progress = form->findChild<TRecoveringFilesForm*>();
    ASSERT_NE(progress, nullptr) << "the progress window belongs to the main window";
    // Allows for rounding: centres at (400,300) and (401,301) are 2 apart.
    EXPECT_LE((progress->frameGeometry().center() - form->frameGeometry().center()).manhattanLength(), 2);
}

}  // namespace
