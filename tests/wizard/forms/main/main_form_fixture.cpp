/*
 * Shared fixture for main-form tests: it builds scripted volumes, creates the scripted engine, the
 * program units, the splash and the form, and provides helpers that read and operate the drive
 * list and step through pages. Tests call useScriptedDrives, then startUnits, then createForm.
 * TearDown destroys the form, splash, units and engine in that order, resets the language file,
 * and only then runs the base teardown.
 */
#include "wizard/forms/main/main_form_fixture.h"

#include <QApplication>
#include <QTest>

#include <cstring>

#include "wizard/settings/settings_values.h"
#include "wizard/translation/translation.h"

// A scripted drive with file system name "FAT32", a size of 1u << 20 (1,048,576), and the given
// serial and source device. Only the five letters of the name are copied, without a terminator.
_LDRIVE ScriptedVolume(std::int32_t id, char letter, std::uint64_t serial, std::uint64_t sourceDevice) {
    _LDRIVE drive = scriptedDrive(id, letter, 2);
    std::memcpy(drive.FileSystemName, "FAT32", 5);
    drive.SerialNumber = serial;
    drive.SpaceTotal = 1u << 20;
    drive.SourceDevice = sourceDevice;
    return drive;
}

// The form goes first, before the units and engine it was created from.
void MainFormTest::TearDown() {
    form.reset();
    splash.reset();
    units.reset();
    engine.reset();
    UseLanguageFile(QString());
    WizardTest::TearDown();
}

void MainFormTest::useScriptedDrives(std::vector<_LDRIVE> drives) {
    EngineScript script;
    script.drives = std::move(drives);
    engine = std::make_unique<ScriptedEngine>(std::move(script));
}

void MainFormTest::startUnits(bool firstStart) {
    units = std::make_unique<RunningUnits>(programUnits());
    // The first-start flag is written after the units start.
    Settings().GlobalFirstStart = firstStart;
}

void MainFormTest::startSplash() { splash = std::make_unique<TSplashForm>(); }

void MainFormTest::destroyForm() { form.reset(); }

void MainFormTest::showActive() {
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

QStringList MainFormTest::driveCaptions() const {
    QStringList captions;
    for (int row = 0; row < driveList()->topLevelItemCount(); ++row) {
        captions.append(driveList()->topLevelItem(row)->text(0));
    }
    return captions;
}

void MainFormTest::selectDrive(int row) const {
    driveList()->setCurrentItem(driveList()->topLevelItem(row));
}

void MainFormTest::addFoundFile(TBaseSortedList& list) const {
    FoundFileRecord record{};
    record.Flags = kFileDeleted;
    record.Size = 10;
    // The record refers to the drive selected when this is called, so the file belongs to that
    // drive.
    list.Add(std::make_unique<TBaseElement>(record, 1, form->Session().SelectedDrive));
}

// On the drive page it takes the first row if nothing is chosen. Each Next must advance exactly
// one page; a failed assertion ends the walk.
void MainFormTest::walkTo(int page) const {
    while (form->ActivePage() < page) {
        if (form->ActivePage() == TMainForm::kDriveSelectPage && !form->Session().SelectedDrive) selectDrive(0);
        const int before = form->ActivePage();
        clickNext();
        ASSERT_EQ(form->ActivePage(), before + 1) << "Next did not leave page " << before;
    }
}
