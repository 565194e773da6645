// The recovery dialogs: texts, button sets, results, help, progress and Abort.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/messages.h"
#include "platform/messages.h"
#include "wizard/forms/folder_browser/pb_folder_dialog.h"
#include "wizard/forms/recovery/probable_file_size_form.h"
#include "wizard/forms/recovery/recover_form.h"
#include "wizard/forms/recovery/recovering_files_form.h"
#include "wizard/forms/recovery/recovery_file_exists_form.h"
#include "wizard/settings/settings_store.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/permission_bits.h"
#include "wizard/support/target_folder_answers.h"
#include "wizard/support/wait_until.h"
#include "wizard/support/wizard_test.h"
#include "wizard/translation/translation.h"

namespace {

// This returns the named child of the given type, a QPushButton by default. When the child is
// missing, it records a gtest failure with the name and returns null.
template <typename Widget = QPushButton>
Widget* Child(const QObject* parent, const char* name) {
    auto* found = parent->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Each test starts from loaded settings and ends with no translation, so a Translate call in one
// test leaves no trace in the next.
class RecoveryDialogsTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        LoadSettings();
    }
    void TearDown() override {
        SetCurrentTranslation(nullptr);
        WizardTest::TearDown();
    }
    // The text is parsed as a language file and made current. Only forms built after the call pick
    // it up.
    static void Translate(const QString& text) {
        SetCurrentTranslation(std::make_shared<const LanguageFile>(LanguageFile::parse(text)));
    }
};

TEST_F(RecoveryDialogsTest, TheDestinationBrowserStartsAtTheEditedFolderOnly) {
    TRecoverForm form;
    // The form's own browser is fetched, so it can be given an earlier folder of its own.
    TPBFolderDialog* browser = form.BrowseForFolder();
    browser->SetFolder(QStringLiteral("/earlier"));
    // Cancel in the browser must leave both the browser's folder and the still empty edit
    // unchanged.
    answerNextModalDialog([](QWidget* dialog) { Child(dialog, "CancelButton")->click(); });
    Child(&form, "DestinationFolderBrowse")->click();
    EXPECT_EQ(browser->Folder(), QStringLiteral("/earlier"));
    EXPECT_TRUE(Child<QLineEdit>(&form, "DestinationFolderEdit")->text().isEmpty());

    const QString folder = QString::fromStdString(workFolder().string());
    // With the edit filled, browsing and OK bring back that same folder.
    form.SetDestinationFolder(folder);
    answerNextModalDialog([](QWidget* dialog) { Child(dialog, "OkButton")->click(); });
    Child(&form, "DestinationFolderBrowse")->click();
    EXPECT_EQ(form.DestinationFolder(), folder);

    // Showing the keep-folder-structure box must make the form taller to make room for it.
    const int heightWithout = form.height();
    form.ShowKeepFolderStructure();
    EXPECT_TRUE(Child<QCheckBox>(&form, "CheckBoxKeepFolderStructure")->isVisibleTo(&form));
    EXPECT_GT(form.height(), heightWithout);
    // Help must ask for exactly one topic, the recover page.
    Child(&form, "ButtonHelp")->click();
    EXPECT_EQ(help.topics, QStringList{QStringLiteral("/files/recovery.recover.html")});
}

TEST_F(RecoveryDialogsTest, OkWantsAFullPathAndABrowserWithoutAFolderChangesNothing) {
    const QString folder = QString::fromStdString(workFolder().string());
    const QString locked = folder + QStringLiteral("/locked");
    std::filesystem::create_directory(locked.toStdString());
    // Owner read and execute only, so the folder cannot be written to.
    std::filesystem::permissions(locked.toStdString(), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
    const ScopedPermissionBits bindingAlsoForRoot;
    TRecoverForm form;
    form.SetDestinationFolder(folder);
    // The checks run inside the modal loop that form.exec starts below, because the edit and
    // buttons belong to that running dialog.
    answerNextModalDialog([&](QWidget* dialog) {
        auto* edit = Child<QLineEdit>(dialog, "DestinationFolderEdit");
        // Choosing the Computer item, which is no folder, must leave the edit as it was.
        answerNextModalDialog(ChooseComputerItem);
        Child(dialog, "DestinationFolderBrowse")->click();
        EXPECT_EQ(edit->text(), folder);

        // The first item below Computer is the root folder: one click puts it in the edit.
        answerNextModalDialog(ChooseRootFolderItem);
        Child(dialog, "DestinationFolderBrowse")->click();
        EXPECT_EQ(edit->text(), QStringLiteral("/"));

        const QString file = folder + QStringLiteral("/plain");
        std::ofstream(file.toStdString()) << "x";
        // Each entry pairs the edit text with the refusal it must bring: the root as a system
        // folder, empty text, a relative name, a plain file, a doubled slash, the locked folder,
        // and a missing folder under the locked one.
        const std::pair<QString, QString> refused[] = {
            {QStringLiteral("/"), SystemFolderRefusal(QStringLiteral("/"))}, {QString(), kTargetFolderRefusal},
            {QStringLiteral("Recovered Files"), kTargetFolderRefusal},      {file, NotAFolderRefusal(file)},
            {folder + QStringLiteral("//sub"), kTargetFolderRefusal},
            {locked, NotWritableRefusal(locked)},
            {locked + QStringLiteral("/new/"), NotWritableRefusal(locked + QStringLiteral("/new/"))}};
        for (const auto& [text, refusal] : refused) {
            edit->setText(text);
            // Focus is moved away first, so the focus check below proves that OK puts the focus
            // back on the edit.
            Child(dialog, "ButtonCancel")->setFocus();
            // The refusal prompt is expected and answered with OK, after which the dialog must
            // stay open.
            prompts.expect(refusal, kPromptOk);
            Child(dialog, "ButtonOk")->click();
            EXPECT_TRUE(dialog->isVisible()) << text.toStdString();
            EXPECT_EQ(dialog->focusWidget(), edit) << text.toStdString();
            EXPECT_EQ(edit->selectedText(), text) << "to be typed over";
        }
        // A writable full path finally lets OK close the dialog.
        edit->setText(folder);
        Child(dialog, "ButtonOk")->click();
    });
    EXPECT_EQ(form.exec(), TRecoverForm::kResultOk);
    EXPECT_EQ(form.DestinationFolder(), folder);
    // One warning prompt for each of the seven refused texts.
    ASSERT_EQ(prompts.shown().size(), 7u);
    EXPECT_EQ(prompts.shown().front().icon, PromptIcon::Warning);
}

TEST_F(RecoveryDialogsTest, TheRenameBoxSwapsTheButtonSetsAndEachButtonGivesItsResult) {
    const struct {
        const char* button;
        bool rename;
        int result;
    } cases[] = {
        {"YesButton", false, 6}, {"YesToAllButton", false, 10}, {"NoButton", false, 7},
        {"NoToAllButton", false, 9}, {"CancelButton", false, 2}, {"OkButton", true, 1},
    };
    // Checking rename hides Yes and shows OK and Cancel. Each case then sets rename its own way
    // and clicks its button, and the dialog's result must be the number listed for that button.
    for (const auto& c : cases) {
        answerNextModalDialog([c](QWidget* dialog) {
            auto* rename = Child<QCheckBox>(dialog, "RenameCheckBox");
            rename->setChecked(true);
            EXPECT_FALSE(Child(dialog, "YesButton")->isVisible());
            EXPECT_TRUE(Child(dialog, "OkButton")->isVisible());
            EXPECT_TRUE(Child(dialog, "CancelButton")->isVisible());
            rename->setChecked(c.rename);
            EXPECT_EQ(Child(dialog, "NoToAllButton")->isVisible(), !c.rename);
            Child(dialog, c.button)->click();
        });
        EXPECT_EQ(ShowFileExistsDialog(QStringLiteral("/t/a.txt")), c.result) << c.button;
    }
    // Escape gives the same result as the Cancel button, 2.
    answerNextModalDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(ShowFileExistsDialog(QStringLiteral("/t/a.txt")), 2);
}

TEST_F(RecoveryDialogsTest, FileExistsTextsTakeTheNameAndPathAndSurviveHostileTranslations) {
    TRecoveryFileExistsForm plain;
    // The path holds %s, which must reach the title and the label literally, not be read as a
    // format.
    plain.ShowPath(QStringLiteral("/target/%s photo.jpg"));
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("[%s photo.jpg] File Exists"));
    EXPECT_EQ(Child<QLabel>(&plain, "FilenameLabel")->text(),
              QStringLiteral("File \"/target/%s photo.jpg\" already exists. Do you want to overwrite it?"));
    EXPECT_EQ(Child<QLabel>(&plain, "FilenameLabel")->textFormat(), Qt::PlainText);
    // Plain quotes around the example names, as a person writes them.
    EXPECT_TRUE(Child<QLabel>(&plain, "RenameNoteLabel")
                    ->text()
                    .contains(QStringLiteral(" \"filename.ext\" will be renamed to \"filename_1.ext\", ")));

    // The title translation has more placeholders than the form fills, and the expected title
    // shows the English one being used. The label's translation has one %s and takes the path.
    Translate(QStringLiteral("[RecoveryFileExistsForm]\nRecoveryFileExistsForm.Caption=[%s%s%n] File Exists\n"
                             "RecoveryFileExistsForm.FilenameLabel.Caption=Datei \"%s\" gibt es schon.\n"));
    TRecoveryFileExistsForm translated;
    translated.ShowPath(QStringLiteral("/target/a.txt"));
    EXPECT_EQ(translated.windowTitle(), QStringLiteral("[a.txt] File Exists"));
    EXPECT_EQ(Child<QLabel>(&translated, "FilenameLabel")->text(), QStringLiteral("Datei \"/target/a.txt\" gibt es schon."));
}

TEST_F(RecoveryDialogsTest, TheProbableSizeDialogShowsTheFileAndReadsWholeKilobytes) {
    const struct {
        const char* text;
        std::optional<std::int32_t> kb;
    } sizes[] = {{"12", 12}, {" 7 ", 7}, {"2147483647", 2147483647}, {"0", {}}, {"-5", {}},
                 {"abc", {}}, {"2147483648", {}}, {"1.5", {}}, {"", {}}};
    // ParseSizeKb takes whole positive numbers that fit a signed 32-bit value and trims
    // surrounding spaces. 2147483647 passes and 2147483648, one above it, does not. Zero,
    // negatives, fractions, letters and empty text give no value.
    for (const auto& size : sizes) EXPECT_EQ(ParseSizeKb(QString::fromLatin1(size.text)), size.kb) << size.text;

    TProbableFileSizeForm form;
    // The last value, 3072, shows as the default size and is also the preselected new size.
    form.Fill({QStringLiteral("JPEG Image"), 4711, QStringLiteral("image_3.jpg"), QStringLiteral("Deleted "), 3072});
    EXPECT_TRUE(Child<QLabel>(&form, "LabelTop")->text().startsWith(QStringLiteral("The file of the 'JPEG Image' type")));
    EXPECT_EQ(Child<QLabel>(&form, "LabelDefaultProbableSize")->text(), QStringLiteral("3072"));
    EXPECT_EQ(form.NewSizeKb(), 3072);
    EXPECT_EQ(form.SelectedUse(), TProbableFileSizeForm::UseFor::AllFilesInSession);
    Child(&form, "BottomButtonHelp")->click();
    EXPECT_EQ(help.topics, QStringList{QStringLiteral("/files/recovery.probablesize.html")});
}

TEST_F(RecoveryDialogsTest, ProgressMessagesMoveTheBarAndRepeatAStopAskedFor) {
    std::int32_t workFlag = 1;
    TRecoveringFilesForm window(&workFlag);
    window.show();
    auto* bar = Child<QProgressBar>(&window, "FileProgressBar");
    // The message reaches the window through its queue, so the test waits for the bar instead of
    // checking at once.
    ASSERT_TRUE(PostMessageW(window.ProgressWindow(), WM_ENGINE_RECOVERY_PROGRESS, 0, 40));
    ASSERT_TRUE(waitUntil([&] { return bar->value() == 40; }));
    EXPECT_EQ(workFlag, 1);

    // With confirmation on, answering No keeps recovery running and leaves the flag at 1. With
    // confirmation off, Abort clears the flag without asking.
    prompts.expect(QStringLiteral("Are you sure you want to stop recovery?"), kPromptNo);
    Child(&window, "AbortButton")->click();
    EXPECT_FALSE(window.AbortRequested());
    Settings().ConfirmationsRecoveryAbort = false;
    Child(&window, "AbortButton")->click();
    EXPECT_TRUE(window.AbortRequested());
    EXPECT_EQ(workFlag, 0);
    // The engine sets the flag again when its next file starts; the next message clears it.
    std::atomic_ref<std::int32_t>(workFlag).store(1);
    ASSERT_TRUE(PostMessageW(window.ProgressWindow(), WM_ENGINE_RECOVERY_PROGRESS, 0, 60));
    ASSERT_TRUE(waitUntil([&] { return bar->value() == 60; }));
    // The stop stays asked for: the progress message cleared the reset flag again.
    EXPECT_EQ(workFlag, 0);

    // Once the OK button shows, clicking it hides the window.
    window.ShowOkButton();
    Child(&window, "OkButton")->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(RecoveryDialogsTest, ReturnTakesEachDialogsDefaultAndEscCancels) {
    // Return on the recover form and on the finished progress: the keyboard run of the
    // main form.
    const auto recover = [] {
        TRecoverForm form;
        return form.exec();
    };
    const auto probableSize = [] {
        TProbableFileSizeForm form;
        form.Fill({QStringLiteral("JPEG Image"), 1, QStringLiteral("a.jpg"), QStringLiteral("Deleted"), 64});
        return form.exec();
    };
    // On this dialog, Return gives No, not Yes.
    const auto fileExists = [] { return ShowFileExistsDialog(QStringLiteral("/t/a.txt")); };
    const struct {
        const char* dialog;
        std::function<int()> run;
        Qt::Key key;
        int result;
    } cases[] = {
        {"recover", recover, Qt::Key_Escape, TRecoverForm::kResultCancel},
        {"probable size", probableSize, Qt::Key_Return, TProbableFileSizeForm::kResultOk},
        {"probable size", probableSize, Qt::Key_Escape, TProbableFileSizeForm::kResultCancel},
        {"file exists", fileExists, Qt::Key_Return, TRecoveryFileExistsForm::kResultNo},
    };
    for (const auto& c : cases) {
        // On whatever the dialog gave the focus, as a user would press it.
        answerNextModalDialog([key = c.key](QWidget* dialog) {
            QWidget* focus = dialog->focusWidget();
            QTest::keyClick(focus ? focus : dialog, key);
        });
        EXPECT_EQ(c.run(), c.result) << c.dialog << " " << QKeySequence(c.key).toString().toStdString();
    }

    // On the finished progress window, Escape closes it like OK and must not clear the work flag.
    std::int32_t workFlag = 1;
    TRecoveringFilesForm window(&workFlag);
    window.show();
    window.ShowOkButton();
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "the finished progress closes by its OK";
    EXPECT_EQ(workFlag, 1);
}

TEST_F(RecoveryDialogsTest, ProgressTextsAndSizeLimits) {
    EXPECT_EQ(MinimumProgressSize(120), QSize(500, 375));

    // Both captions get more placeholders than the code fills in. The expected texts show how each
    // is handled.
    Translate(QStringLiteral("[RecoveringFilesForm]\nRecoveringFilesForm.TotalPercentLabel.Caption=%d of %d of %s\n"
                             "RecoveringFilesForm.FilenameLabel.Caption=%s: %s Bytes\n"));
    std::int32_t workFlag = 1;
    TRecoveringFilesForm window(&workFlag);
    window.SetFileCount(3);
    // ShowTotal(0, 3) reads "1 of 3": the first argument counts from zero. The unfit percent
    // caption gives way to that plain text.
    window.ShowTotal(0, 3);
    // The name's own %n is shown literally; the file label's two %s take the name and the size.
    window.ShowFile(QStringLiteral("%n.txt"), QStringLiteral("1,024"));
    EXPECT_EQ(Child<QLabel>(&window, "TotalPercentLabel")->text(), QStringLiteral("1 of 3"));
    EXPECT_EQ(Child<QLabel>(&window, "FilenameLabel")->text(), QStringLiteral("%n.txt: 1,024 Bytes"));
    // Log text goes into the memo as plain text, so tags are not rendered.
    window.Log(QStringLiteral("<b>not bold</b>"));
    EXPECT_EQ(window.LogMemo()->toPlainText(), QStringLiteral("<b>not bold</b>"));
}

}  // namespace
