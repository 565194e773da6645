// What the recovery says it did: only files whose bytes were written count, each once
// however often it is recovered; a run ends with a line of what became of its files, and
// with a message when some could not be written.

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <fstream>

#include "wizard/end_to_end/end_to_end_fixture.h"
#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/forms/recovery/recovering_files_form.h"
#include "wizard/model/found_files/condition_text.h"
#include "wizard/settings/settings_values.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/permission_bits.h"
#include "wizard/support/target_folder_answers.h"

namespace fs = std::filesystem;

namespace {

class RecoveryCountsTest : public EndToEndTest {
protected:
    // The progress window of the last run.
    static TRecoveringFilesForm* Progress() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<TRecoveringFilesForm*>(window)) return progress;
        }
        return nullptr;
    }
    static QStringList ProgressLog() {
        const TRecoveringFilesForm* progress = Progress();
        return progress ? progress->LogMemo()->toPlainText().split(u'\n') : QStringList();
    }
    QString realTarget() const { return QString::fromStdString(fs::canonical(target()).string()); }
    void expectFinishCounts(std::size_t found, std::size_t recovered) const {
        ASSERT_EQ(form->ActivePage(), TMainForm::kFinishPage);
        EXPECT_EQ(child<QLabel>("FinishFoundFilesLabel")->text(), QString::number(found));
        EXPECT_EQ(child<QLabel>("FinishRecoveredFilesLabel")->text(), QString::number(recovered));
    }

    static ScriptedFile Deleted(const char16_t* name, std::uint64_t size, std::uint64_t number) {
        ScriptedFile file;
        file.record.Flags = kFileDeleted;
        file.record.Size = size;
        file.record.RecordNumber = number;
        file.name = name;
        file.path = u"C:\\";
        return file;
    }
};

TEST_F(RecoveryCountsTest, AFolderThatCannotBeWrittenIsRefusedAtOkAndEachFileCountsOnce) {
    start({"fat/fat32.img.gz"});
    walkToAutopilot('C', QStringLiteral("*.*"), false);
    setAutopilot(false, false);
    walkTo(TMainForm::kPreviewFileSystemPage);
    const int listed = static_cast<int>(form->Session().FileSystemList->Count());
    ASSERT_GT(listed, 1);

    // A folder without write permission, which binds root too, is refused at OK: the run
    // tries no file.
    fs::create_directories(target());
    fs::permissions(target(), fs::perms::owner_read | fs::perms::owner_exec);
    const QString folder = QString::fromStdString(target().string());
    form->PreviewFileSystemPage->SelectAll();
    {
        const ScopedPermissionBits bits;
        answerNextModalDialog([&](QWidget* dialog) {
            FindControl<QLineEdit>(dialog, "DestinationFolderEdit")->setText(folder);
            prompts.expect(NotWritableRefusal(folder), kPromptOk);
            PressButton(dialog, "ButtonOk");
            EXPECT_TRUE(dialog->isVisible());
            PressButton(dialog, "ButtonCancel");
        });
        button("PreviewFileSystemRecoverButton")->click();
    }
    fs::permissions(target(), fs::perms::owner_all);
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Warning"));
    EXPECT_EQ(Progress(), nullptr);
    EXPECT_EQ(form->Session().FileSystem.Recovered(), 0);
    EXPECT_TRUE(FilesBelow(target()).empty());

    // Written twice, each file counts once.
    recoverAll(false);
    EXPECT_EQ(ProgressLog().last(), QStringLiteral("Files recovered: %1 of %1.").arg(listed));
    Settings().ConfirmationsFileOverwrite = false;
    recoverAll(false);
    EXPECT_EQ(form->Session().FileSystem.Recovered(), listed);
    EXPECT_EQ(FilesBelow(target()).size(), static_cast<std::size_t>(listed));

    walkTo(TMainForm::kScanDriveSectorsPage);
    walkTo(TMainForm::kPreviewDriveSectorsPage);
    const std::size_t carved = form->Session().DriveSectorsList->Count();
    if (carved > 0) {
        prompts.expect(QStringLiteral("You haven't restored any of the files. Please make sure that you have "
                                      "marked all required files and pressed the \"Recover\" button in the "
                                      "current dialogue. Do you want to move on to the next step?"),
                       kPromptYes);
    }
    walkTo(TMainForm::kFinishPage);
    expectFinishCounts(listed + carved, listed);
}

// Each file counts by what the engine says of its copy. A file cut short by unreadable
// sectors at its end holds all that could be read, as one with unreadable sectors written
// as zeros does; one whose data simply ends early does not, whatever read errors arrive
// meanwhile; one of which nothing reads is unreadable; one placed in part by a guess, and
// one whose clusters other files now hold, are told apart, the latter not as recovered.
TEST_F(RecoveryCountsTest, FilesWithUnreadableSectorsAreRecoveredAndToldApart) {
    EngineScript script;
    script.drives = {ScriptedVolume(2, 'C', 1)};
    ScriptedFile overwritten = Deleted(u"overwritten.jpg", 3000, 7);
    overwritten.record.OverwriteEstimate = 40;
    script.files = {Deleted(u"whole.jpg", 5000, 1),   Deleted(u"holes.jpg", 9000, 2),
                    Deleted(u"cut.jpg", 7000, 3),     Deleted(u"short.jpg", 6000, 4),
                    Deleted(u"dead.jpg", 4000, 5),    Deleted(u"guessed.jpg", 8000, 6),
                    overwritten};
    script.unreadableSectors = {{2, 3}};
    script.shortEnds = {{3, {4, true}}, {4, {2, false}}};
    script.readErrorsMeanwhile = {1, 4};
    script.unreadableFiles = {5};
    script.guessedFrom = {{6, 8}};
    engine = std::make_unique<ScriptedEngine>(std::move(script));
    startWindow();
    walkToAutopilot('C', QStringLiteral("*.*"), false);
    setAutopilot(false, false);
    walkTo(TMainForm::kPreviewFileSystemPage);
    Settings().ConfirmationsFileOverwrite = false;
    const QString summary = QStringLiteral(
        "Files recovered: 4 of 7. With unreadable sectors filled with zeros: 1. Cut short by unreadable sectors at "
        "their end: 1. Partly placed by a guess, may hold other data: 1. Overwritten by other files: 1. Could not be "
        "written: 2 (incomplete: 1, unreadable: 1).");
    for (int run = 0; run < 3; ++run) {
        prompts.expect(summary, kPromptOk);
        recoverAll(false);
        const QStringList lines = ProgressLog();
        EXPECT_EQ(lines.filter(QStringLiteral("unreadable")),
                  (QStringList{"WARNING: File " + realTarget() +
                                   "/holes.jpg recovered with 3 unreadable sectors, filled with zeros",
                               "WARNING: File " + realTarget() +
                                   "/cut.jpg recovered up to the unreadable sectors at its end: 4,952 of 7,000 bytes",
                               summary}))
            << run;
        EXPECT_TRUE(lines.contains("ERROR: File " + realTarget() + "/short.jpg is incomplete: 4,976 of 6,000 bytes "
                                   "recovered"))
            << run;
        EXPECT_EQ(lines.filter(QStringLiteral("WARNING: File ") + realTarget() + QStringLiteral("/guessed.jpg")),
                  QStringList{"WARNING: File " + realTarget() +
                              "/guessed.jpg recovered, but from byte 4,096 on its place on the drive was guessed: "
                              "that part may hold another file's data"})
            << run;
        EXPECT_TRUE(lines.contains("ERROR: File " + realTarget() +
                                   "/dead.jpg was not recovered: none of its sectors could be read"))
            << run;
        EXPECT_TRUE(lines.contains("WARNING: File " + realTarget() +
                                   "/overwritten.jpg written, but other files now hold 40% of its clusters: its data "
                                   "is likely theirs"))
            << run;
    }
    // Written when asked, though not counted as recovered.
    EXPECT_EQ(fs::file_size(target() / "overwritten.jpg"), 3000u);
    EXPECT_FALSE(fs::exists(target() / "dead.jpg"));
    EXPECT_EQ(fs::file_size(target() / "holes.jpg"), 9000u);
    EXPECT_EQ(fs::file_size(target() / "cut.jpg"), 4952u);
    EXPECT_EQ(engine->calls("DoFileRecovery"), 21);
    walkTo(TMainForm::kFinishPage);
    expectFinishCounts(7, 4);
}

// On the real engine: a deleted picture whose last two of five clusters the FAT now gives
// to a live file shows so in the list, is written when asked, and is not counted as
// recovered.
TEST_F(RecoveryCountsTest, AFileThatOthersOverwroteIsListedAndCountedApart) {
    useFixtureDisks({"search/fat12-hits.img.gz"});
    {
        // CAMERA.JPG takes clusters 9 to 13; FAT12 entries 12 and 13 share bytes 18 to 20
        // of each copy.
        std::fstream disk(workFolder() / "fat12-hits.img", std::ios::in | std::ios::out | std::ios::binary);
        for (const std::streamoff fat : {512, 512 + 3 * 512}) {
            disk.seekp(fat + 18);
            disk.write("\xFF\xFF\xFF", 3);
        }
        ASSERT_TRUE(disk.good());
    }
    startWindow();
    walkToAutopilot('C', QStringLiteral("*.*"), false);
    setAutopilot(false, false);
    walkTo(TMainForm::kPreviewFileSystemPage);
    const TBaseSortedList& list = *form->Session().FileSystemList;
    std::size_t overwritten = 0;
    for (std::size_t k = 0; k < list.Count(); ++k) {
        if (list[k].Name() != "_AMERA.JPG") {
            EXPECT_FALSE(list[k].IsOverwritten()) << list[k].Name();
            continue;
        }
        ++overwritten;
        EXPECT_EQ(ConditionText(list[k]), QStringLiteral("Overwritten 40%"));
    }
    ASSERT_EQ(overwritten, 1u);

    recoverAll(false);
    EXPECT_TRUE(ProgressLog().last().contains(QStringLiteral(" Overwritten by other files: 1.")));
    EXPECT_TRUE(ProgressLog().contains("WARNING: File " + realTarget() +
                                       "/_AMERA.JPG written, but other files now hold 40% of its clusters: its data "
                                       "is likely theirs"));
    EXPECT_EQ(fs::file_size(target() / "_AMERA.JPG"), 9000u);
    EXPECT_EQ(form->Session().FileSystem.Recovered(), static_cast<int>(list.Count()) - 1);
}

}  // namespace
