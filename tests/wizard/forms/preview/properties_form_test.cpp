// The file properties form as filled from elements: size lines, ids, times, icons, the
// walk to the parent folder (with the window alive while the engine reads), and text from
// disk shown as it stands.

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "wizard/bridge/busy_gate.h"
#include "wizard/forms/preview/preview_fixture.h"
#include "wizard/forms/preview/properties_form.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/translation/translation.h"

namespace {

// The default locale is pinned to US English for each test, so numbers are grouped as "5,000" and
// texts read in English unless a test sets a translation.
class PropertiesFormTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        // savedLocale_ was built with the fixture, before SetUp changed the default, so it holds
        // the locale that was in force before the test.
        QLocale::setDefault(savedLocale_);
        SetCurrentTranslation(nullptr);
        PreviewTest::TearDown();
    }

    // A line edit of that name is looked for first, then a label. The name must belong to one of
    // the two kinds.
    static QString Field(const TPropertiesForm& form, const char* name) {
        if (auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->text();
        return form.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    // The index of the one icon shown, -1 when none or several are.
    static int ShownIcon(const TPropertiesForm& form) {
        // The five icons GeneralFileImage0 to GeneralFileImage4 are checked. The first visible one
        // is remembered, and a second visible one ends the search with -1.
        int shown = -1;
        for (int i = 0; i < 5; ++i) {
            if (form.findChild<QLabel*>(QStringLiteral("GeneralFileImage%1").arg(i))->isHidden()) continue;
            if (shown >= 0) return -1;
            shown = i;
        }
        return shown;
    }

private:
    QLocale savedLocale_;
};

// The on-disk lines imply clusters of 4,096 bytes. 5,000 bytes need two clusters, so 8,192. 1 byte
// needs one cluster, so 4,096. 8,192 is already whole and 0 stays 0. An unknown size leaves both
// lines empty.
TEST_F(PropertiesFormTest, SizeLinesRoundUpToWholeClusters) {
    const struct {
        std::uint64_t size;
        const char* sizeLine;
        const char* onDiskLine;
    } cases[] = {
        {5000, "4 KB (5,000 bytes)", "8 KB (8,192 bytes)"},
        {8192, "8 KB (8,192 bytes)", "8 KB (8,192 bytes)"},
        {0, "0 (0 bytes)", "0 (0 bytes)"},
        {1, "1 (1 bytes)", "4 KB (4,096 bytes)"},
        {kUnknownSize, "", ""},
        // The largest size has no rounded size within 64 bits: it stands as it is.
        {0x7FFF'FFFF'FFFF'FFFF, "8,589,934,591 GB (9,223,372,036,854,775,807 bytes)",
         "8,589,934,591 GB (9,223,372,036,854,775,807 bytes)"},
    };
    // Each case gets a fresh form, so nothing from an earlier Fill carries over. The size is added
    // to the failure message.
    for (const auto& c : cases) {
        auto element = Make({.RecordNumber = 1, .Size = c.size, .Name = u"a.txt"});
        TPropertiesForm form;
        form.Fill(*element);
        EXPECT_EQ(Field(form, "GeneralFileSizeEdit"), QString::fromLatin1(c.sizeLine)) << c.size;
        EXPECT_EQ(Field(form, "GeneralFileSizeOnDiskEdit"), QString::fromLatin1(c.onDiskLine)) << c.size;
    }
}

TEST_F(PropertiesFormTest, ACarvedFileShowsZeroIdsAndNoTimes) {
    // No record number is given, which is why the id line reads zero. The 7 passed to Make turns
    // up in the expected name image_0007.JPG.
    sectorList.Add(Make({.Size = 100, .TypeCode = 83, .DataPosition = 1'234'567'890'123}, 7));
    TPropertiesForm form;
    form.Fill(sectorList[0]);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("image_0007.JPG Properties"));
    // The byte offset is the element's DataPosition, grouped in the US way.
    EXPECT_EQ(Field(form, "GeneralFileNameEdit"), QStringLiteral("image_0007.JPG (byte offset: 1,234,567,890,123)"));
    EXPECT_EQ(Field(form, "GeneralFileIdEdit"), QStringLiteral("0, parent Id: 0"));
    EXPECT_EQ(Field(form, "GeneralFileStatusEdit"), QStringLiteral("Live"));
    // The carved element has no times, so all three time fields stay empty.
    for (const char* time : {"GeneralFileCreatedEdit", "GeneralFileModifiedEdit", "GeneralFileAccessedEdit"}) {
        EXPECT_EQ(Field(form, time), QString()) << time;
    }
    EXPECT_EQ(Field(form, "GeneralFileTypeEdit"), QStringLiteral("JPEG image"));
}

// The test runs once in English and once with a longer German caption for the size-on-disk label.
// The label must always be at least as wide as its text wants, and only the German caption widens
// the form beyond 359 pixels.
TEST_F(PropertiesFormTest, LongCaptionsWidenTheFormAndALongNameShowsItsStart) {
    const char16_t* name = u"a_rather_long_file_name_that_does_not_fit_the_field.jpg";
    for (const bool german : {false, true}) {
        SetCurrentTranslation(german ? std::make_shared<LanguageFile>(LanguageFile::parse(QStringLiteral(
                                           "[PropertiesForm]\nPropertiesForm.GeneralFileSizeOnDiskLabel.Caption="
                                           "Größe auf dem Datenträger:\n")))
                                     : nullptr);
        auto element = Make({.RecordNumber = 9, .Size = 100, .Name = name});
        TPropertiesForm form;
        form.Fill(*element);
        // The form is shown so that layouts give the widgets real geometry before the widths are
        // read.
        form.show();
        auto* label = form.findChild<QLabel*>(QStringLiteral("GeneralFileSizeOnDiskLabel"));
        EXPECT_GE(label->width(), label->sizeHint().width()) << german;
        EXPECT_EQ(form.width() > 359, german);
        // A cursor at position 0 keeps the start of the long name in view, not its end.
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("GeneralFileNameEdit"))->cursorPosition(), 0);
    }
}

TEST_F(PropertiesFormTest, IconAndStatusFollowTheFlags) {
    const struct {
        std::uint16_t flags;
        int icon;
        const char* status;
        // The field defaults to 0, so only the overwritten cases need to give it.
        std::uint8_t overwritten = 0;
    } cases[] = {
        {0, 0, "Live"},
        {kFileDeleted, 1, "Deleted"},
        {kFileDirectory, 2, "Live"},
        {kFileDirectory | kFileHoldsDeleted, 3, "Live, but contain deleted"},
        {kFileDirectory | kFileDeleted, 4, "Deleted"},
        {kFileDirectory | kFileDeleted | kFileHoldsDeleted, 4, "Deleted"},
        {kFileHoldsDeleted, 0, "Live, but contain deleted"},
        {kFileDeleted, 1, "Deleted, 100% overwritten", 100},
        {kFileDeleted, 1, "Deleted, 7% overwritten", 7},
    };
    for (const auto& c : cases) {
        auto element = Make({.RecordNumber = 5, .Flags = c.flags, .Overwritten = c.overwritten, .Name = u"x"});
        TPropertiesForm form;
        form.Fill(*element);
        // The flags go into the failure message, so it shows which case failed.
        EXPECT_EQ(ShownIcon(form), c.icon) << c.flags;
        EXPECT_EQ(Field(form, "GeneralFileStatusEdit"), QString::fromLatin1(c.status)) << c.flags;
    }
}

TEST_F(PropertiesFormTest, TheParentButtonOpensTheParentsPropertiesOrNothing) {
    FoundFileRecord parent{};
    // 0x1'0000'0040 is 4294967360, which the id line of the opened dialog must show in full.
    parent.RecordNumber = 0x1'0000'0040;  // beyond 32 bits: both halves reach the engine
    parent.ParentNumber = 5;
    parent.Flags = kFileDirectory;
    infos[parent.RecordNumber] = parent;
    infoNames[parent.RecordNumber] = u"docs";
    // A copy of the parent, marked damaged under record 77, serves the second half of the test.
    FoundFileRecord damaged = parent;
    damaged.RecordNumber = 77;
    damaged.Flags = kFileDirectory | kFileDamaged;
    infos[77] = damaged;
    infoNames[77] = u"broken";

    paths[parent.RecordNumber] = u"C:\\home\\";

    auto child = Make({.RecordNumber = 90, .Name = u"deep.txt"});
    child->EngineRecord()->ParentNumber = parent.RecordNumber;
    TPropertiesForm form;
    form.Fill(*child);
    // A dying disk answers the engine late: meanwhile the window handles its events, and
    // the button given again (the first read holds the busy gate) asks the engine nothing.
    HoldThumbnails();
    bool ranWhileHeld = false;
    QTimer probe;
    // Once the read is waiting, the probe runs on the window's thread and gives the button again.
    // That it runs at all shows the window kept handling events.
    ProbeWhileHeld(probe, [&] {
        ranWhileHeld = true;
        form.GeneralFileSpeedButtonClick();
    });
    QString title, id, location;
    bool gateHeldMeanwhile = true;
    // The parent's properties open as a modal dialog. The answer reads its fields and the busy
    // gate's state, then closes the dialog.
    answerNextModalDialog([&](QWidget* dialog) {
        title = dialog->windowTitle();
        id = dialog->findChild<QLabel*>(QStringLiteral("GeneralFileIdEdit"))->text();
        location = dialog->findChild<QLineEdit*>(QStringLiteral("GeneralFileLocationEdit"))->text();
        gateHeldMeanwhile = BusyScope::held();
        dialog->close();
    });
    // The real button is clicked, so the path through its signal is what gets tested.
    form.findChild<QToolButton*>(QStringLiteral("GeneralFileSpeedButton"))->click();
    EXPECT_TRUE(ranWhileHeld);
    // Exactly one engine call: the second press, made while the first read waited, reached no
    // FileGetInfo.
    EXPECT_EQ(infoCalls, 1);
    EXPECT_EQ(title, QStringLiteral("docs Properties"));
    EXPECT_EQ(id, QStringLiteral("4294967360, parent Id: 5"));
    EXPECT_EQ(location, QStringLiteral("C:\\home\\"));
    EXPECT_FALSE(gateHeldMeanwhile) << "the folder's own button walks on";

    // No record (a FAT volume) or a damaged one: nothing opens.
    for (const std::uint64_t missing : {std::uint64_t{12345}, std::uint64_t{77}}) {
        child->EngineRecord()->ParentNumber = missing;
        const int calls = infoCalls;
        form.GeneralFileSpeedButtonClick();
        EXPECT_EQ(infoCalls, calls + 1);
    }
}

TEST_F(PropertiesFormTest, TextFromDiskAndTranslationsAreShownAsTheyStand) {
    // The translated id caption holds %s%s%n, which does not fit the id line. The expected text
    // further down shows the English form being used instead.
    SetCurrentTranslation(std::make_shared<LanguageFile>(
        LanguageFile::parse(QStringLiteral("[PropertiesForm]\n"
                                           "PropertiesForm.Caption=Eigenschaften\n"
                                           "PropertiesForm.GeneralFileIdEdit.Caption=%s%s%n\n"))));
    // The name carries markup, a newline and a control character, and it must show exactly as
    // written.
    auto element = Make({.RecordNumber = 3, .Name = u"<b>bold</b>\n\x01<img src=x>.txt"});
    element->EngineRecord()->ParentNumber = 2;
    TPropertiesForm form;
    form.Fill(*element);
    const QString name = QStringLiteral("<b>bold</b>\n\x01<img src=x>.txt");
    EXPECT_EQ(form.windowTitle(), name + QStringLiteral(" Eigenschaften"));
    EXPECT_TRUE(Field(form, "GeneralFileNameEdit").startsWith(name));
    EXPECT_EQ(Field(form, "GeneralFileIdEdit"), QStringLiteral("3, parent Id: 2"));  // the unfit format falls back
    // Every label of the form must be plain text, so markup in a name is never rendered.
    for (QLabel* label : form.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);

    // The preview panel and the list show the same name as plain text.
    fileSystemList.Add(Make({.RecordNumber = 3, .Name = u"<b>bold</b>\n\x01<img src=x>.txt"}));
    TPreviewFileSystem& page = FileSystemPage();
    // The page is shown as its tab would be before the preview panel opens.
    page.TabSheetShow();
    page.MiPreviewPanelClick();
    SelectRows(page, {0});
    EXPECT_EQ(page.Model().index(0, 0).data().toString(), name);
    auto* value = page.findChild<QLabel*>(QStringLiteral("PreviewFileSystemPreviewNameValue"));
    EXPECT_EQ(value->text(), name);
    EXPECT_EQ(value->textFormat(), Qt::PlainText);
}

}  // namespace
