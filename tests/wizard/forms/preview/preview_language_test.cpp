// The shipped German file has a text for every captioned component of the preview pages
// and the properties form, and each arrives where it belongs.

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "wizard/forms/preview/preview_fixture.h"
#include "wizard/forms/preview/properties_form.h"
#include "wizard/translation/translate_form.h"

namespace {

// Each test loads the shipped German language file and makes it current. TearDown clears it again,
// so no other test sees German.
class PreviewLanguageTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        // The path goes from the UNDELETE_TEST_DATA folder up two levels and into the wizard's
        // languages folder. If the file cannot be opened, ASSERT_TRUE ends SetUp there and german_
        // stays null.
        QFile file(qEnvironmentVariable("UNDELETE_TEST_DATA") + QStringLiteral("/../../wizard/languages/Deutsch.lng"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is read as UTF-8 and parsed once. The same shared object serves the key lookups
        // through german_ and the forms built later in the test.
        german_ = std::make_shared<LanguageFile>(LanguageFile::parse(QString::fromUtf8(file.readAll())));
        SetCurrentTranslation(german_);
    }
    void TearDown() override {
        // The translation is cleared before the base TearDown, so the next test starts
        // untranslated.
        SetCurrentTranslation(nullptr);
        PreviewTest::TearDown();
    }

    // The caption a component shows, empty when it shows none.
    static QString Caption(const QObject* component) {
        // The casts are tried in turn and the first match decides. A component of any other type
        // counts as showing no caption.
        if (auto* button = qobject_cast<const QAbstractButton*>(component)) return button->text();
        if (auto* action = qobject_cast<const QAction*>(component)) return action->text();
        if (auto* menu = qobject_cast<const QMenu*>(component)) return menu->title();
        if (auto* label = qobject_cast<const QLabel*>(component)) return label->text();
        return {};
    }

    // The components of `form` that show a caption in words but have no key for it.
    static QStringList MissingKeys(const QObject& form, const QString& section, const LanguageFile& file) {
        // Two ASCII letters in a row count as words, so a caption of digits or punctuation alone,
        // such as "...", needs no key.
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2}"));
        QStringList missing;
        // findChildren searches the whole tree. Widgets inside nested pages and actions owned by
        // the form are checked as well.
        for (const QObject* component : form.findChildren<QObject*>()) {
            const QString name = component->objectName();
            // Values show the file's data, not a caption.
            if (name.isEmpty() || name.endsWith(QStringLiteral("Value")) || name.endsWith(QStringLiteral("Edit")) ||
                !Caption(component).contains(word)) {
                continue;
            }
            // The key is the section, a dot, the object name and ".Caption", looked up inside that
            // section. For example, GeneralFileSizeOnDiskLabel in PropertiesForm needs
            // PropertiesForm.GeneralFileSizeOnDiskLabel.Caption.
            if (!file.value(section, section + u'.' + name + QStringLiteral(".Caption"))) missing << name;
        }
        return missing;
    }

    std::shared_ptr<LanguageFile> german_;
};

// Both pages hang under one widget named MainForm, because their components' keys live in the
// MainForm section of the language file.
TEST_F(PreviewLanguageTest, EveryCaptionOfThePagesAndThePropertiesFormIsTranslated) {
    QWidget mainForm;
    mainForm.setObjectName(QStringLiteral("MainForm"));
    new TPreviewFileSystem(fileSystemList, *images, &mainForm);
    auto* sectors = new TPreviewDriveSectors(sectorList, *images, &mainForm);
    // Comparing with an empty list makes gtest print the names that lack keys when this fails.
    EXPECT_EQ(MissingKeys(mainForm, QStringLiteral("MainForm"), *german_), QStringList());
    TranslateForm({&mainForm});
    // Actions reach their text through the form too, not only the captioned widgets.
    EXPECT_EQ(sectors->Action(PreviewAction::ResetSize)->text(), QStringLiteral("Größe &zurücksetzen..."));

    TPropertiesForm form;
    EXPECT_EQ(MissingKeys(form, QStringLiteral("PropertiesForm"), *german_), QStringList());
    // Record 70 with parent 68 checks that the German id line fills in both numbers.
    auto element = Make({.RecordNumber = 70, .Size = 12, .Name = u"deep.txt"});
    element->EngineRecord()->ParentNumber = 68;
    form.Fill(*element);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("deep.txt Eigenschaften"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("GeneralFileIdEdit"))->text(),
              QStringLiteral("70, übergeordnete Id: 68"));
    // Only the end of the size line is checked, so the check does not depend on how the number
    // part is written.
    EXPECT_TRUE(
        form.findChild<QLineEdit*>(QStringLiteral("GeneralFileSizeEdit"))->text().endsWith(QStringLiteral("Bytes)")));
}

TEST_F(PreviewLanguageTest, ConditionsReadAsInThePropertiesFormInTheListAndThePanel) {
    // Each row pairs engine flags and an overwritten percentage with the condition text expected
    // in German.
    const struct {
        std::uint16_t flags;
        std::uint8_t overwritten;
        const char16_t* name;
        QString german;
    } conditions[] = {{kFileDeleted | kFileHoldsDeleted, 0, u"a", QStringLiteral("Gelöscht")},
                      {kFileHoldsDeleted, 0, u"b", QStringLiteral("Vorhanden, enthält Gelöschtes")},
                      {0, 0, u"c", QStringLiteral("Vorhanden")},
                      {kFileDeleted, 34, u"d", QStringLiteral("Überschrieben 34 %")}};
    // The names a to d, in a list sorted by name, keep the rows in table order, so row i belongs
    // to conditions[i].
    for (const auto& condition : conditions) {
        fileSystemList.Add(
            Make({.Flags = condition.flags, .Overwritten = condition.overwritten, .Name = condition.name}));
    }
    QWidget mainForm;
    mainForm.setObjectName(QStringLiteral("MainForm"));
    auto* page = new TPreviewFileSystem(fileSystemList, *images, &mainForm);
    // The preview panel is opened first, so its condition label exists to be read.
    page->MiPreviewPanelClick();
    for (int row = 0; row < 4; ++row) {
        // Column 1 of the list model holds the condition text.
        EXPECT_EQ(page->Model().index(row, 1).data().toString(), conditions[row].german);
        SelectRows(*page, {row});
        // Selecting alone is not enough; the click after it is what brings the selected row into
        // the panel.
        page->ListViewClick();
        EXPECT_EQ(mainForm.findChild<QLabel*>(QStringLiteral("PreviewFileSystemPreviewConditionValue"))->text(),
                  conditions[row].german);
    }
}

}  // namespace
