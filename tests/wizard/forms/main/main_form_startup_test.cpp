/*
 * Checks the main window at program start. It covers the first-start language question and
 * quick-start topic, the drive list built from disk images and the preview folder's life. It also
 * covers a missing help file and language files whose formats do not fit. Last come switching the
 * language from the menu and the shipped German file naming real objects. Each test scripts drives
 * or images, starts the units (true for a first start), may show the splash and then creates the
 * form. Language folder and help file are global, so tests that set them reset them at the end.
 */
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "wizard/app/preview_folder_unit.h"
#include "wizard/forms/main/main_form_fixture.h"
#include "wizard/forms/tree/qarn_tree_view.h"
#include "wizard/help/help_file.h"
#include "wizard/help/help_service.h"
#include "wizard/help/html_help.h"
#include "wizard/settings/settings_values.h"
#include "wizard/support/dialog_controls.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/type_tree_nodes.h"
#include "wizard/translation/language_folder.h"
#include "wizard/translation/translation.h"

namespace {

using MainFormStartupTest = MainFormTest;

TEST_F(MainFormStartupTest, AFirstStartAsksForTheLanguageOnceAndListsTheVolumesOfTheImages) {
    // Two gzipped disk images; the first holds two volumes, the second one.
    useFixtureDisks({"disks/mbr_fat_ntfs.img.gz", "disks/bare_fat.img.gz"});
    // True starts as a first run; the second creation below finds GlobalFirstStart false.
    startUnits(true);
    startSplash();
    // Listening before the form is created, so no report of the drive scan is missed.
    QSignalSpy examined(splash.get(), &TSplashForm::DriveExamined);
    QString languageDialog;
    // Records which dialog came up and closes it with Cancel.
    answerNextModalDialog([&](QWidget* dialog) {
        languageDialog = dialog->objectName();
        static_cast<QDialog*>(dialog)->reject();
    });
    createForm();

    EXPECT_EQ(languageDialog, QStringLiteral("LanguageSelectForm"));
    // The quick-start topic is reported but not opened in a window.
    EXPECT_EQ(help.reportedTopics, QStringList{QStringLiteral("/files/quickstart.html")});
    EXPECT_TRUE(help.topics.isEmpty());
    // Three volumes: C and D from the first image, E from the second.
    EXPECT_EQ(driveCaptions(), (QStringList{QStringLiteral("C (MBRFAT)"), QStringLiteral("D (MBRNTFS)"),
                                            QStringLiteral("E (BAREFAT)")}));
    EXPECT_EQ(driveList()->topLevelItem(1)->text(1), QStringLiteral("NTFS"));
    EXPECT_EQ(driveList()->topLevelItem(2)->text(4), QStringLiteral("Ready"));
    // One report per disk and per volume, from the engine's threads in any order.
    QStringList reported;
    // The first argument of each signal as a character: disks report as digits, volumes as their
    // letters.
    for (const QList<QVariant>& signal : examined) reported.append(signal.at(0).toChar());
    // Sorted because the threads report in no fixed order.
    reported.sort();
    EXPECT_EQ(reported, (QStringList{"0", "1", "C", "D", "E"}));

    EXPECT_EQ(form->ActivePage(), TMainForm::kWelcomePage);
    // Back has nowhere to go from the first page.
    EXPECT_FALSE(button("BottomButtonBack")->isEnabled());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+ \\(build \\d+\\), released on \\w+ \\d{1,2}, \\d{4}$"))
                    .match(child<QLabel>("WelcomeProgramVersionLabel")->text())
                    .hasMatch())
        << child<QLabel>("WelcomeProgramVersionLabel")->text().toStdString();

    // The folder for the copies previews leave is made at the first preview, and goes with
    // the program's end. The next start asks nothing and opens no topic.
    EXPECT_TRUE(qEnvironmentVariableIsSet("UNDELETE_PREVIEW_FOLDER"));
    // Set but empty until MakePreviewFolder creates the folder and stores its path.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("UNDELETE_PREVIEW_FOLDER"));
    MakePreviewFolder();
    const std::filesystem::path previews = qEnvironmentVariable("UNDELETE_PREVIEW_FOLDER").toStdString();
    ASSERT_TRUE(std::filesystem::is_directory(previews));
    // A file inside means removal must delete a folder that is not empty.
    std::ofstream(previews / "found file.jpg") << "copy";
    destroyForm();
    // Resetting the units ends the program's run, which removes the folder.
    units.reset();
    EXPECT_FALSE(std::filesystem::exists(previews));
    // A second start without the first-start flag.
    units = std::make_unique<RunningUnits>(programUnits());
    ASSERT_FALSE(Settings().GlobalFirstStart);
    createForm();
    // Still the one topic from the first start; nothing new is reported.
    EXPECT_EQ(help.reportedTopics.size(), 1);
    // The drive list is built again: three volumes.
    EXPECT_EQ(driveCaptions().size(), 3);
}

TEST_F(MainFormStartupTest, AFirstStartWithoutTheHelpFolderSaysSoWhileF1StaysSilent) {
    useScriptedDrives({ScriptedVolume(2, 'C', 1)});
    startUnits(true);
    // The real help service replaces the test's recorder for this test only.
    const ScopedHelpService realHelp(HelpService::standard());
    const QString missing = QString::fromStdString((workFolder() / "PramblexPro.help").string());
    SetApplicationHelpFile(missing);
    // The first start still asks for the language; Cancel keeps English.
    answerNextModalDialog([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    // The one prompt the first start may show: the missing help file, with its path.
    prompts.expect(QStringLiteral("Can't open help file (%1).").arg(missing), kPromptOk);
    startSplash();
    createForm();
    prompts.verifyAllShown();

    QTest::keyClick(form.get(), Qt::Key_F1);
    button("BottomButtonHelp")->click();
    QCoreApplication::processEvents();
    // F1 and the Help button add no prompt: the count stays at the startup's one.
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(CurrentHelpWindow(), nullptr);
    // Restores the default help file for later tests.
    SetApplicationHelpFile(QString());
}

// The pages name no file manager this system does not have, in English or in the German file
// (file types may still be called after the system they come from).
TEST_F(MainFormStartupTest, NoTextNamesTheOtherSystemsFileManager) {
    useScriptedDrives({ScriptedVolume(2, 'C', 1)});
    startUnits();
    startSplash();
    createForm();
    QStringList texts;
    // Every label and button text of the window, plus every line of the shipped German file.
    for (const QLabel* label : form->findChildren<QLabel*>()) texts << label->text();
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) texts << button->text();
    QFile german(qEnvironmentVariable("UNDELETE_TEST_DATA") + QStringLiteral("/../../wizard/languages/Deutsch.lng"));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    texts << QString::fromUtf8(german.readAll()).split(u'\n');
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("Explorer"))) << text.toStdString();
    }
    // The finish page uses the general wording for the file manager.
    EXPECT_TRUE(child<QLabel>("FinishExploreLabel")->text().contains(QStringLiteral("file manager")));
}

TEST_F(MainFormStartupTest, TranslatedFormatsThatDoNotFitFallBackToEnglish) {
    struct stat status {};
    // The device of the work folder, so the scripted drive C sits on the same device as the target
    // below.
    ASSERT_EQ(::stat(workFolder().c_str(), &status), 0);
    useScriptedDrives({ScriptedVolume(2, 'C', 1, status.st_dev)});
    startUnits();
    const std::filesystem::path languages = workFolder() / "languages";
    std::filesystem::create_directories(languages);
    // Each translated format has placeholders that do not fit the arguments the program passes;
    // the program must use the English text for each.
    std::ofstream(languages / "Hostile.lng") << "[Misc]\n"
                                                "strMainWelcomeVersion=%d %s %n\n"
                                                "strExaminingDrive=%s%s%n\n"
                                                "strSameDiskError=%s%n\n";
    SetLanguageFolder(QString::fromStdString(languages.string()));
    Settings().GlobalLanguage = QStringLiteral("Hostile.lng");
    startSplash();
    createForm();

    // The version line is built from the English format.
    EXPECT_TRUE(child<QLabel>("WelcomeProgramVersionLabel")->text().contains(QStringLiteral("(build ")));
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("LabelDriveScanning"))->text(),
              QStringLiteral("Examining drive: C:"));
    // A target inside the work folder shares C's device, so Next must refuse with the English
    // same-drive text.
    Settings().RecoveryTargetFolder = QString::fromStdString(workFolder().string()) + "/out/";
    walkTo(TMainForm::kAutopilotPage);
    prompts.expect(QStringLiteral("The destination folder is on the same drive with the source. You "
                                  "should change the destination location for recovered files."),
                   kPromptOk);
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kAutopilotPage);
    // Restores the default language folder for later tests.
    SetLanguageFolder(QString());
}

// Chosen in Preferences, the language reaches at once the fixed texts of the window, the
// texts the welcome page builds, the type tree and Qt's own buttons; English again takes
// them all back.
TEST_F(MainFormStartupTest, TheLanguageChosenInPreferencesReachesTheBuiltTextsAtOnce) {
    useScriptedDrives({ScriptedVolume(2, 'C', 1)});
    startUnits();
    // The shipped languages, found relative to the test data folder.
    SetLanguageFolder(qEnvironmentVariable("UNDELETE_TEST_DATA") + QStringLiteral("/../../wizard/languages"));
    createForm();
    const QLabel* copyright = child<QLabel>("WelcomeCopyrightLabel");
    const QLabel* version = child<QLabel>("WelcomeProgramVersionLabel");
    EXPECT_TRUE(copyright->text().endsWith(QStringLiteral(". All rights reserved."))) << copyright->text().toStdString();
    TqarnTreeView* tree = child<TqarnTreeView>("TypesTreeView");
    // The JPEG node is selected and its state remembered, so the switch must keep both.
    TqarnTreeNode* jpeg = FormatNode(*tree, "JPEG");
    tree->selectNode(jpeg);
    const int jpegState = jpeg->stateIndex();
    const auto treeTexts = [tree, jpeg] {
        return (tree->nodes()->root(2)->text() + " | " + jpeg->text()).toStdString();
    };
    // Answers the language dialog by picking `caption` and pressing OK, then opens it from the
    // menu.
    const auto chooseLanguage = [this](const char* caption) {
        answerNextModalDialog([caption](QWidget* dialog) {
            auto* languages = dialog->findChild<QComboBox*>(QStringLiteral("LanguageSelectComboBox"));
            languages->setCurrentIndex(languages->findText(QString::fromLatin1(caption)));
            PressButton(dialog, "ButtonOK");
        });
        child<QAction>("MainMenuMiInterfaceLanguage")->trigger();
    };
    // Qt's own text for a Yes button, which follows the loaded Qt translation.
    const auto qtYes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    // Texts of the pages, of a page's part made after the form, of the buttons and of the menu.
    const auto fixedTexts = [this] {
        return QStringList{child<QLabel>("DriveSelectTopLabel")->text(),
                           button("PreviewFileSystemRecoverButton")->text(), button("BottomButtonNext")->text(),
                           button("BottomButtonMenu")->text(), child<QAction>("MainMenuMiAbout")->text()}
            .join(u'|')
            .toStdString();
    };

    chooseLanguage("Deutsch");
    EXPECT_EQ(treeTexts(), "Bilder | JPEG (JPEG-Bild)");
    EXPECT_EQ(tree->selectedNode(), jpeg);
    // The switch retranslates the tree without losing selection or node state.
    EXPECT_EQ(jpeg->stateIndex(), jpegState);
    EXPECT_EQ(qtYes().toStdString(), "&Ja");
    EXPECT_EQ(fixedTexts(), "Schritt 1 von 9: Laufwerk wählen|Wiede&rherstellen|&Weiter >|&Menü...|Über Pramblex Pro...");
    EXPECT_TRUE(copyright->text().endsWith(QStringLiteral(". Alle Rechte vorbehalten.")))
        << copyright->text().toStdString();
    // No English month name: the date as German writes it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+ \\(Build \\d+\\), veröffentlicht am \\d{2}\\.\\d{2}\\.\\d{4}$"))
                    .match(version->text())
                    .hasMatch())
        << version->text().toStdString();

    // English (Default) brings every text back, Qt's included.
    chooseLanguage("English (Default)");
    EXPECT_EQ(fixedTexts(), "Step 1 of 9: Select drive letter|&Recover|&Next >|&Menu...|About...");
    EXPECT_TRUE(copyright->text().endsWith(QStringLiteral(". All rights reserved.")));
    EXPECT_EQ(treeTexts(), "Images | JPEG (JPEG Image)");
    EXPECT_EQ(qtYes().toStdString(), "&Yes");
    // Restores the default language folder for later tests.
    SetLanguageFolder(QString());
}

TEST_F(MainFormStartupTest, TheShippedTranslationNamesComponentsThatExist) {
    useScriptedDrives({ScriptedVolume(2, 'C', 1)});
    startUnits();
    const QString languages = qEnvironmentVariable("UNDELETE_TEST_DATA") + QStringLiteral("/../../wizard/languages");
    SetLanguageFolder(languages);
    Settings().GlobalLanguage = QStringLiteral("Deutsch.lng");
    // As the program starts: the stored language is in use before the splash is made.
    SetCurrentTranslation(LoadLanguageFile(Settings().GlobalLanguage));
    startSplash();
    createForm();
    EXPECT_EQ(button("BottomButtonNext")->text(), QStringLiteral("&Weiter >"));
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("LabelDriveScanTitle"))->text(),
              QStringLiteral("Die angeschlossenen Laufwerke werden gesucht..."));

    QFile file(languages + QStringLiteral("/Deutsch.lng"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Captures the owner form and the object name of each key line, such as
    // MainForm.BottomButtonNext.
    const QRegularExpression key(QStringLiteral("^(MainForm|SplashForm)\\.([A-Za-z0-9]+)\\."));
    int checked = 0;
    // Lines that are not MainForm or SplashForm keys are skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = key.match(QString::fromUtf8(line));
        if (!match.hasMatch()) continue;
        const QWidget* owner = match.captured(1) == QStringLiteral("MainForm")
                                   ? static_cast<QWidget*>(form.get())
                                   : static_cast<QWidget*>(splash.get());
        // Every object the file names must exist among its owner's descendants.
        EXPECT_NE(owner->findChild<QObject*>(match.captured(2)), nullptr) << line.toStdString();
        ++checked;
    }
    // More than 70 checked keys, so a file that failed to read or parse cannot pass.
    EXPECT_GT(checked, 70);
    SetLanguageFolder(QString());
}

}  // namespace
