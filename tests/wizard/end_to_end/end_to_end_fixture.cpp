/*
 * Drives the wizard's main window through its pages for the end-to-end tests. start loads the disk
 * images, then starts the units, creates the form and shows it; walkToAutopilot chains
 * chooseDrive, useNameFilter and chooseEntireDrive with walkTo between them, and each step first
 * asserts that the wizard is on the page it works on. recoverAll selects everything on a preview
 * page, answers the destination dialog and closes the progress window. FilesBelow, Read and
 * FolderHolds compare a folder with expected contents as maps from relative path to bytes.
 */
#include "wizard/end_to_end/end_to_end_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <fstream>

#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/forms/recovery/recovering_files_form.h"
#include "wizard/settings/settings_values.h"
#include "wizard/support/dialog_controls.h"
#include "wizard/support/modal_dialog_driver.h"

namespace fs = std::filesystem;

void EndToEndTest::start(const std::vector<std::string>& images) {
    useFixtureDisks(images);
    startWindow();
}

void EndToEndTest::startWindow() {
    startUnits();
    createForm();
    form->show();
}

void EndToEndTest::chooseDrive(char letter) const {
    ASSERT_EQ(form->ActivePage(), TMainForm::kDriveSelectPage);
    // By its caption: choosing another drive on the way would start afresh.
    const QString name = QString(QLatin1Char(letter));
    for (int row = 0; row < driveList()->topLevelItemCount(); ++row) {
        const QString caption = driveList()->topLevelItem(row)->text(0);
        if (caption != name && !caption.startsWith(name + u' ')) continue;
        selectDrive(row);
        // Checks that the session took the drive that was clicked, not just that some row was
        // selected.
        ASSERT_TRUE(form->Session().SelectedDrive && form->Session().SelectedDrive->Letter() == letter);
        return;
    }
    // Reached only when no row matched; the captions are listed comma-separated.
    FAIL() << "no drive " << letter << " among " << driveCaptions().join(u',').toStdString();
}

void EndToEndTest::useNameFilter(const QString& masks) const {
    ASSERT_EQ(form->ActivePage(), TMainForm::kTypesPage);
    child<QCheckBox>("TypesFilenameCheckBox")->setChecked(true);
    child<QLineEdit>("TypesFilenameEdit")->setText(masks);
}

void EndToEndTest::chooseEntireDrive(bool entire) const {
    ASSERT_EQ(form->ActivePage(), TMainForm::kModePage);
    // The entire drive is the corrupted mode; free space only is the deleted-files mode.
    child<QRadioButton>(entire ? "ModeCorruptedRadioButton" : "ModeDeletedRadioButton")->setChecked(true);
}

void EndToEndTest::walkToAutopilot(char letter, const QString& masks, bool entireDrive) const {
    walkTo(TMainForm::kDriveSelectPage);
    chooseDrive(letter);
    walkTo(TMainForm::kTypesPage);
    useNameFilter(masks);
    walkTo(TMainForm::kModePage);
    chooseEntireDrive(entireDrive);
    walkTo(TMainForm::kAutopilotPage);
}

void EndToEndTest::setAutopilot(bool on, bool keepFolders) const {
    ASSERT_EQ(form->ActivePage(), TMainForm::kAutopilotPage);
    child<QCheckBox>("AutopilotCheckBox")->setChecked(on);
    // The folder is set even with auto-pilot off, so both modes write below target().
    child<QLineEdit>("AutopilotFolderEdit")->setText(QString::fromStdString(target().string()));
    child<QCheckBox>("AutopilotKeepFolderStructureCheckBox")->setChecked(keepFolders);
}

void EndToEndTest::recoverAll(bool keepFolders) const {
    // The active page decides which list and which recover button are used; any other page fails
    // the test.
    const bool fileSystem = form->ActivePage() == TMainForm::kPreviewFileSystemPage;
    ASSERT_TRUE(fileSystem || form->ActivePage() == TMainForm::kPreviewDriveSectorsPage);
    TPreviewPage& page = fileSystem ? *form->PreviewFileSystemPage : *form->PreviewDriveSectorsPage;
    page.SelectAll();
    const QString folder = QString::fromStdString(target().string());
    // Queued before the click, as the modal destination dialog opens inside it; the captured
    // locals outlive the click.
    answerNextModalDialog([&](QWidget* dialog) {
        FindControl<QLineEdit>(dialog, "DestinationFolderEdit")->setText(folder);
        // Only the file-system destination dialog has its keep-folders box set; the sector one is
        // left as it is.
        if (fileSystem) FindControl<QCheckBox>(dialog, "CheckBoxKeepFolderStructure")->setChecked(keepFolders);
        PressButton(dialog, "ButtonOk");
    });
    button(fileSystem ? "PreviewFileSystemRecoverButton" : "PreviewDriveSectorsRecoverButton")->click();
    // The progress window holds the wizard until its OK.
    auto* progress = form->findChild<TRecoveringFilesForm*>();
    // The progress window may be absent or already hidden; it is pressed only when shown.
    if (progress && progress->isVisible()) PressButton(progress, "OkButton");
}

std::map<std::string, std::string> EndToEndTest::FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    // With the error_code overload, a missing folder gives an empty map instead of throwing.
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = Read(entry.path());
    }
    return files;
}

std::string EndToEndTest::Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps the bytes unchanged; a file that cannot be opened reads as empty.
    return {std::istreambuf_iterator<char>(in), {}};
}

::testing::AssertionResult EndToEndTest::FolderHolds(const fs::path& folder,
                                                     const std::map<std::string, std::string>& expected) {
    // First every expected file must be present with equal bytes, then no file may be extra; the
    // first mismatch is returned. Expected {a, b} against found {a, b, c} fails on "c is not
    // expected".
    const std::map<std::string, std::string> found = FilesBelow(folder);
    for (const auto& [path, contents] : expected) {
        const auto file = found.find(path);
        if (file == found.end()) return ::testing::AssertionFailure() << path << " is missing";
        if (file->second != contents) {
            // Only the two sizes are reported, not the bytes.
            return ::testing::AssertionFailure() << path << " differs: " << file->second.size() << " bytes, "
                                                 << contents.size() << " expected";
        }
    }
    for (const auto& [path, contents] : found) {
        if (!expected.contains(path)) return ::testing::AssertionFailure() << path << " is not expected";
    }
    return ::testing::AssertionSuccess();
}
