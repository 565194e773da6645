#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

#include "wizard/app/program_main.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/wizard_test.h"

namespace {

namespace fs = std::filesystem;

using ProgramMainTest = WizardTest;

TEST_F(ProgramMainTest, ARunShowsTheMainWindowAndWritesNothingUnderHome) {
    useFixtureDisks({"disks/bare_fat.img.gz"});
    // A first start asks for the interface language before the window shows.
    QString languageDialog;
    answerNextModalDialog([&](QWidget* dialog) {
        languageDialog = dialog->objectName();
        static_cast<QDialog*>(dialog)->reject();
    });
    prompts.expect(QStringLiteral("Are you sure you want to exit application?"), kPromptYes);
    QString caption;
    // The splash shows first and is gone when the window shows.
    bool splashShown = false;
    bool splashOverWindow = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        const auto visible = [](const char* name) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String(name) && window->isVisible()) return window;
            }
            return static_cast<QWidget*>(nullptr);
        };
        splashShown = splashShown || visible("SplashForm");
        if (QWidget* window = visible("MainForm")) {
            splashOverWindow = visible("SplashForm") != nullptr;
            caption = window->windowTitle();
            window->close();
        }
    });
    closer.start(10);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(caption, QStringLiteral("Pramblex Pro"));
    EXPECT_TRUE(splashShown);
    EXPECT_FALSE(splashOverWindow);
    EXPECT_EQ(languageDialog, QStringLiteral("LanguageSelectForm"));

    EXPECT_TRUE(fs::is_empty(home())) << fs::begin(fs::recursive_directory_iterator(home()))->path();
    // The engine's copy of the type table went to the registry named for the test.
    EXPECT_TRUE(fs::exists(registryFolder() / "Software" / "Kelvorin" / "Pramblex"));
}

}  // namespace
