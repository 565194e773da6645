// The preview pages in the main window: their contents show the window's lists when the
// page is shown and the window's translation, and "&Recover" recovers what the user selected.

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "wizard/forms/main/main_form_fixture.h"
#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/forms/preview/preview_content.h"
#include "wizard/settings/settings_values.h"
#include "wizard/translation/language_file.h"
#include "wizard/translation/translation.h"

namespace {

// Records the names of the selected elements instead of recovering them, and reports success by
// returning true.
class RecoveringForm : public TMainForm {
public:
    using TMainForm::TMainForm;

    std::vector<std::string> recovered;

protected:
    bool DoRealRecovery(WorkHalf half) override {
        // PreviewPageOf(half) picks the page of the half whose Recover was pressed.
        for (const TBaseElement* element : PreviewPageOf(half)->SelectedElements()) recovered.push_back(element->Name());
        return true;
    }
};

class MainFormPreviewTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        useScriptedDrives({ScriptedVolume(2, 'C', 1)});
        startUnits();
    }
};

TEST_F(MainFormPreviewTest, ThePagesShowTheWindowsListsAndRecoverTheSelection) {
    // Column 0, ascending: the rows come out in name order.
    Settings().GlobalFileSystemSortColumn = 0;
    Settings().GlobalFileSystemSortOrderAZ = true;
    auto& form = createForm<RecoveringForm>();
    for (const char16_t* name : {u"b.jpg", u"a.txt", u"c.doc"}) {
        FoundFileRecord record{};
        // All three share record number 10, yet the list keeps all three.
        record.RecordNumber = 10;
        record.Name = name;
        form.Session().FileSystemList->Add(std::make_unique<TBaseElement>(record, 1));
    }
    TPreviewPage& page = *form.PreviewFileSystemPage;
    ASSERT_NE(page.Content, nullptr);
    // The content stays empty until its page is shown.
    EXPECT_EQ(page.Content->Model().rowCount(), 0);
    form.SetActivePage(TMainForm::kPreviewFileSystemPage);
    ASSERT_EQ(page.Content->Model().rowCount(), 3);  // shown: rows and order follow the list
    // Ascending by name puts a.txt first, then b.jpg and c.doc.
    EXPECT_EQ(page.Content->Model().index(0, 0).data().toString(), QStringLiteral("a.txt"));

    // Row 2 in that order is c.doc, the only row selected.
    page.Content->Selection().select(page.Content->Model().index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    child<QPushButton>("PreviewFileSystemRecoverButton")->click();
    EXPECT_EQ(form.recovered, std::vector<std::string>{"c.doc"});
    // Only the file-system half is marked as recovered.
    EXPECT_TRUE(form.Session().FileSystem.RecoverPressed);
    EXPECT_FALSE(form.Session().DriveSectors.RecoverPressed);
    // The window is enabled again once the recovery has returned.
    EXPECT_TRUE(form.centralWidget()->isEnabled());
}

// The contents are made after the window was translated.
TEST_F(MainFormPreviewTest, TheContentsShowTheTranslation) {
    // The translation is set before createForm, so the contents are made with it in force.
    SetCurrentTranslation(std::make_shared<LanguageFile>(LanguageFile::parse(QStringLiteral(
        "[MainForm]\n"
        "MainForm.PreviewFileSystemLabel1.Caption=Gefundene Dateien:\n"
        "MainForm.PreviewDriveSectorsRecoverButton.Caption=&Wiederherstellen\n"
        "MainForm.PreviewFileSystemListView.Columns[1].Caption=Zustand\n"))));
    createForm();
    EXPECT_EQ(child<QLabel>("PreviewFileSystemLabel1")->text(), QStringLiteral("Gefundene Dateien:"));
    EXPECT_EQ(button("PreviewDriveSectorsRecoverButton")->text(), QStringLiteral("&Wiederherstellen"));
    const QTableView* list = form->PreviewFileSystemPage->ListView;
    ASSERT_NE(list, nullptr);
    // The translated caption reaches the list model's header for column 1.
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Zustand"));
}

}  // namespace
