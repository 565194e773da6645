// The drive properties dialog: filled from built records (field widths, sizes, offsets,
// capability bits) and from the real engine over the fixture disks.

#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/handles.h"
#include "wizard/bridge/engine_api.h"
#include "wizard/forms/drive_properties_form.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/scripted_engine.h"
#include "wizard/support/wizard_test.h"

namespace {

using Fields = std::map<std::string, QString>;

// Every value field of the dialog by name, and its caption under "Caption".
Fields FieldsOf(const QWidget& form) {
    // A later edit with the same object name replaces an earlier one. The window title is written
    // last, so it wins over any edit named "Caption".
    Fields fields;
    for (const QLineEdit* edit : form.findChildren<QLineEdit*>()) {
        fields[edit->objectName().toStdString()] = edit->text();
    }
    fields["Caption"] = form.windowTitle();
    return fields;
}

// Yes or No on each capability line, as a string of 13 'Y' and 'N'.
std::string Capabilities(const Fields& fields) {
    // Reads CapabilitiesEdit1 to CapabilitiesEdit13 in order. Any text other than "Yes", including
    // "---", gives 'N'. at() throws if a line is missing.
    std::string lines;
    for (int line = 1; line <= TDrivePropertiesForm::kCapabilityCount; ++line) {
        lines += fields.at("CapabilitiesEdit" + std::to_string(line)) == QStringLiteral("Yes")
                     ? 'Y'
                     : 'N';
    }
    return lines;
}

// Writes `text` into a fixed field, zero-filled, with no terminator when it fills it.
template <std::size_t Width>
void Put(char (&field)[Width], std::string_view text) {
    // Zero-filling first ensures that a shorter text is terminated. A text longer than Width is
    // cut to Width bytes.
    std::memset(field, 0, Width);
    std::memcpy(field, text.data(), std::min(Width, text.size()));
}

// A consistent base record: 4 sectors of 512 bytes give the 2,048 bytes per cluster, and
// SpaceTotal 4,194,304 shows as 4 MB. Every field not set here stays zero.
_LDRIVE SomeDrive() {
    _LDRIVE drive{};
    drive.Id = 2;
    drive.Letter = 'C';
    drive.Ready = 1;
    Put(drive.FileSystemName, "FAT16");
    Put(drive.Label, "MBRFAT");
    Put(drive.OemName, "mkfs.fat");
    drive.SerialNumber = 0x1234ABCD;
    drive.SpaceTotal = 4194304;
    drive.SectorsPerCluster = 4;
    drive.BytesPerSector = 512;
    drive.BytesPerCluster = 2048;
    drive.BaseOffset = 1048576;
    return drive;
}

// The US English locale makes the byte counts group with commas, as in "5,000". TearDown restores
// the locale the test started with.
class DriveProperties : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // The locale is saved before it is changed, so TearDown can put it back.
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        QLocale::setDefault(savedLocale_);
        WizardTest::TearDown();
    }

    // Each call builds a new dialog, so no earlier case leaves values behind.
    static Fields Filled(const _LDRIVE& drive) {
        TDrivePropertiesForm form;
        // The dialog starts on tab 2, so the check below proves that FillFromRecord goes back to
        // the first tab.
        form.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(2);
        form.FillFromRecord(drive);
        EXPECT_EQ(form.findChild<QTabWidget*>(QStringLiteral("PageControl"))->currentIndex(), 0);
        return FieldsOf(form);
    }

    // The fields ShowDriveProperties shows for the engine's drive `index`, and its answer.
    static std::pair<Fields, bool> Shown(int index) {
        Fields fields;
        answerNextModalDialog([&fields](QWidget* dialog) {
            fields = FieldsOf(*dialog);
            static_cast<QDialog*>(dialog)->accept();
        });
        // Blocks while the modal dialog is open, and the handler registered above runs during that
        // time.
        const bool answer = ShowDriveProperties(index);
        return {fields, answer};
    }

private:
    QLocale savedLocale_;
};

// Each case changes one field of the base record and checks the single line edit it should affect.
TEST_F(DriveProperties, RecordEdgeCases) {
    struct Case {
        const char* what;
        void (*change)(_LDRIVE&);
        std::string field;
        QString shown;
    };
    // Free space of 5,000 bytes shows as "4 KB", since 5,000 / 1,024 = 4.88 is cut down to 4. A
    // device major:minor pair that sysfs does not know is shown as numbers.
    const Case cases[] = {
        {"label of 30 bytes without a zero",
         [](_LDRIVE& d) { Put(d.Label, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"); },
         "GeneralVolumeLabelEdit", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123")},
        {"OEM name of 8 bytes followed by the code",
         [](_LDRIVE& d) { Put(d.OemName, "NTFS    "); d.FileSystemCode = 0x41414141; },
         "GeneralOEMIdEdit", QStringLiteral("NTFS    ")},
        {"UTF-8 label", [](_LDRIVE& d) { Put(d.Label, "Fotos \xC3\x9C" "bersee"); },
         "GeneralVolumeLabelEdit", QStringLiteral("Fotos \u00DCbersee")},
        {"8-bit label", [](_LDRIVE& d) { Put(d.Label, "K\xD6LN"); }, "GeneralVolumeLabelEdit",
         QStringLiteral("K\u00D6LN")},
        {"offset of -1", [](_LDRIVE& d) { d.BaseOffset = ~0ULL; }, "InfoOffsetInPhysicalEdit",
         QStringLiteral("Unknown")},
        {"size beyond the signed range", [](_LDRIVE& d) { d.SpaceTotal = ~0ULL; },
         "GeneralTotalSpaceEdit", QStringLiteral("Unknown")},
        {"free space the engine could not tell", [](_LDRIVE& d) { d.SpaceFree = 0; }, "GeneralFreeSpaceEdit",
         QStringLiteral("Unknown")},
        {"free space", [](_LDRIVE& d) { d.SpaceFree = 5000; }, "GeneralFreeSpaceEdit",
         QStringLiteral("4 KB (5,000 bytes)")},
        {"no source", [](_LDRIVE& d) { d.SourceDevice = 0; }, "GeneralSourceEdit", QStringLiteral("Unknown")},
        {"a block device sysfs does not know", [](_LDRIVE& d) { d.SourceDevice = makedev(4000, 7); },
         "GeneralSourceEdit", QStringLiteral("device 4000:7")},
        {"an image file that is not listed",
         [](_LDRIVE& d) { d.SourceDevice = makedev(8, 1); d.SourceInode = 12; }, "GeneralSourceEdit",
         QStringLiteral("file with inode 12 on device 8:1")},
        {"a full volume, mounted from its device (the root's)",
         [](_LDRIVE& d) { struct stat root {}; d.Kind = kDriveVolume; d.SourceDevice = ::stat("/", &root) == 0 ? root.st_dev : 0; },
         "GeneralFreeSpaceEdit", QStringLiteral("0 (0 bytes)")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh base record for each case, so the changes of one case never reach the next.
        _LDRIVE drive = SomeDrive();
        test.change(drive);
        EXPECT_EQ(Filled(drive).at(test.field), test.shown);
    }
}

TEST_F(DriveProperties, EachLineShowsItsFlag) {
    // 0x8000 sets only the flag shown on the thirteenth line, and all ones set every line.
    for (const auto& [flags, lines] : {std::pair{0x8000u, "NNNNNNNNNNNNY"}, std::pair{0xFFFFFFFFu, "YYYYYYYYYYYYY"}}) {
        _LDRIVE drive = SomeDrive();
        drive.FileSystemFlags = flags;
        EXPECT_EQ(Capabilities(Filled(drive)), lines) << flags;
    }
}

TEST_F(DriveProperties, WithoutARecordTheDialogShowsDashesAndAnswersFalse) {
    // A scripted engine with no drives, so index 7 has no record to show.
    const ScriptedEngine engine({});
    const auto [fields, answer] = Shown(7);
    EXPECT_FALSE(answer);
    // The count catches any field that is added or lost, as well as a wrong text.
    EXPECT_EQ(fields.size(), 27u);  // 13 general and geometry values, 13 lines, the caption
    for (const auto& [name, text] : fields) {
        EXPECT_EQ(text,
                  name == "Caption" ? QStringLiteral("Drive Properties") : QStringLiteral("---"))
            << name;
    }
}

// Loads two fixture images into the real engine and rescans before each test. The rescan must
// finish within 20,000 ms and report five drives, and volume indexes 2 to 4 below depend on that
// count.
class DrivePropertiesOnFixtures : public DriveProperties {
protected:
    void SetUp() override {
        DriveProperties::SetUp();
        useFixtureDisks({"disks/mbr_fat_ntfs.img.gz", "disks/bare_fat.img.gz"});
        ASSERT_EQ(realEngine().Library_Initialize(u"\\Software\\Kelvorin\\Pramblex"), 1);
        // The rescan runs in the background: the returned handle is waited on and then closed.
        HANDLE rescan = realEngine().DrivesRescan(0);
        ASSERT_NE(rescan, nullptr);
        ASSERT_EQ(WaitForSingleObject(rescan, 20000), WAIT_OBJECT_0);
        CloseHandle(rescan);
        ASSERT_EQ(realEngine().DriveGetCount(), 5);
    }
};

TEST_F(DrivePropertiesOnFixtures, ShowsWhatTheEngineKnows) {
    // Each volume names the image it lies in.
    const auto fixture = [this](const char* name) { return QString::fromStdString((workFolder() / name).string()); };
    struct Volume {
        int index;
        Fields expected;
        std::string capabilities;
    };
    // Only the fields listed for each volume are checked, and the others may hold anything.
    const Volume volumes[] = {
        {2,
         {{"Caption", "C: Drive Properties"},
          {"GeneralLetterEdit", "C:  (2)"},
          {"GeneralSourceEdit", fixture("mbr_fat_ntfs.img")},
          {"GeneralTotalSpaceEdit", "4 MB (4,194,304 bytes)"},
          {"GeneralFreeSpaceEdit", "Unknown"},  // an image's volume is not mounted
          {"InfoOffsetInPhysicalEdit", "1048576"}},
         "NNNNNNYNNNNYN"},  // FAT keeps the case of long names, in Unicode
        {3,
         {{"GeneralLetterEdit", "D:  (3)"},
          {"GeneralSourceEdit", fixture("mbr_fat_ntfs.img")},
          {"GeneralOEMIdEdit", "NTFS    "},
          {"GeneralSNEdit", "4F6ED92A49DB4E8C"},
          {"InfoOffsetInPhysicalEdit", "5242880"}},
         "YNYYYYYYYYYYN"},
        {4,
         {{"GeneralLetterEdit", "E:  (4)"},
          {"GeneralSourceEdit", fixture("bare_fat.img")},
          {"GeneralTotalSpaceEdit", "2 MB (2,097,152 bytes)"},
          {"InfoOffsetInPhysicalEdit", "Unknown"}},
         "NNNNNNYNNNNYN"},
    };
    for (const Volume& volume : volumes) {
        SCOPED_TRACE(volume.index);
        // The engine has a record for each of these indexes, so each dialog answers true.
        const auto [fields, answer] = Shown(volume.index);
        EXPECT_TRUE(answer);
        for (const auto& [name, text] : volume.expected) {
            EXPECT_EQ(fields.at(name), text) << name;
        }
        EXPECT_EQ(Capabilities(fields), volume.capabilities);
    }
}

}  // namespace
