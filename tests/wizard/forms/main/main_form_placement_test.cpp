/*
 * Checks that the main window's geometry, maximized state and column widths are written when it
 * closes and restored when it is next created. Damaged stored values must be ignored or clamped,
 * and a window that was never shown must write nothing. Stored choices must set up the pages and
 * lists. showForm creates, shows and waits until the window is exposed; header() finds a list's
 * header whether the list is a tree or a table.
 */
#include <QHeaderView>
#include <QTest>
#include <QTableView>
#include <QTreeView>

#include "platform/registry.h"
#include "wizard/forms/main/main_form_fixture.h"
#include "wizard/forms/types/types_panel.h"
#include "wizard/model/found_files/base_sorted_list.h"
#include "wizard/settings/settings_values.h"

namespace {

// The key the window's values are kept under; the tests write to it directly to plant damaged
// values.
constexpr char16_t kWindowKey[] = u"\\Software\\Kelvorin\\Pramblex\\3.0\\Window";

class MainFormPlacementTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        useScriptedDrives({ScriptedVolume(2, 'C', 1)});
        startUnits();
    }

    void showForm() {
        createForm();
        form->show();
        // Waiting for exposure makes the geometry compared below the one the window really has.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QHeaderView* header(const char* list) const {
        // A tree view is tried first; any other name must be a table, whose horizontal header is
        // used.
        if (auto* tree = form->findChild<QTreeView*>(QString::fromLatin1(list))) return tree->header();
        return child<QTableView>(list)->horizontalHeader();
    }
};

TEST_F(MainFormPlacementTest, TheNextRunOpensWhereThisOneClosedMaximizedToo) {
    showForm();
    const QRect initial = form->geometry();
    const QRect placed(60, 50, 700, 480);
    form->setGeometry(placed);
    header("DriveSelectListViewDrives")->resizeSection(0, 123);
    header("PreviewFileSystemListView")->resizeSection(5, 321);
    header("PreviewDriveSectorsListView")->resizeSection(3, 99);
    destroyForm();

    showForm();
    EXPECT_EQ(form->geometry(), placed);
    // Guards against a pass where the stored and the default placement happen to coincide.
    EXPECT_NE(initial, placed);
    EXPECT_EQ(header("DriveSelectListViewDrives")->sectionSize(0), 123);
    EXPECT_EQ(header("PreviewFileSystemListView")->sectionSize(5), 321);
    EXPECT_EQ(header("PreviewDriveSectorsListView")->sectionSize(3), 99);

    form->showMaximized();
    // Gives the maximize time to take effect before the window closes and stores its state.
    QTest::qWait(20);
    destroyForm();
    showForm();
    EXPECT_TRUE(form->isMaximized());
}

TEST_F(MainFormPlacementTest, DamagedValuesAreIgnoredOrBroughtWithinBounds) {
    showForm();
    const QRect initial = form->geometry();
    destroyForm();

    platform::RegistryKey key = *platform::RegistryKey::create(kWindowKey);
    key.writeDword(u"WindowNormalPositionHeight", 10);  // right of left: inverted
    // -5 is stored as its 32-bit unsigned pattern; the width check below expects it to be treated
    // as below the minimum.
    key.writeDword(u"DriveSelectColumnDrive", static_cast<std::uint32_t>(-5));
    // A billion must be cut down to kMaxColumnWidth.
    key.writeDword(u"DriveSelectColumnType", 1'000'000'000);
    showForm();
    // The bad height is dropped and the default geometry is used.
    EXPECT_EQ(form->geometry(), initial);
    // The header keeps a column at least as wide as its own minimum.
    EXPECT_EQ(header("DriveSelectListViewDrives")->sectionSize(0),
              std::max(kMinColumnWidth, header("DriveSelectListViewDrives")->minimumSectionSize()));
    EXPECT_EQ(header("DriveSelectListViewDrives")->sectionSize(1), kMaxColumnWidth);
}

TEST_F(MainFormPlacementTest, AWindowNeverShownWritesNoPlacement) {
    createForm();
    destroyForm();
    // Creating and destroying without show must not even create the key.
    EXPECT_FALSE(platform::RegistryKey::open(kWindowKey));
}

TEST_F(MainFormPlacementTest, StoredChoicesSetUpThePagesAndLists) {
    // An active size filter makes the types panel open with the filters already shown and the show
    // button hidden.
    Settings().RecoveryFilesSizeUse = true;
    Settings().RecoveryFilesSizeCount = 300;
    // Column 2 with AZ means ascending by creation date for the file-system list.
    Settings().GlobalFileSystemSortColumn = 2;
    Settings().GlobalFileSystemSortOrderAZ = true;
    // The same stored 2 means the type column for the drive-sector list, which has other columns.
    Settings().GlobalDriveSectorsSortColumn = 2;
    Settings().RecoveryTargetFolder = QStringLiteral("/srv/recovered");
    createForm();
    EXPECT_TRUE(form->findChild<TTypesPanel*>()->filtersShown());
    EXPECT_FALSE(button("TypesShowFiltersButton")->isVisibleTo(form.get()));
    EXPECT_EQ(form->Session().FileSystemList->SortColumn(), kSortByCreated);
    EXPECT_TRUE(form->Session().FileSystemList->Ascending());
    EXPECT_EQ(form->Session().DriveSectorsList->SortColumn(), kSortByType);
    // A stored folder without a slash gets one when it is loaded.
    EXPECT_EQ(Settings().RecoveryTargetFolder, QStringLiteral("/srv/recovered/"));
}

}  // namespace
