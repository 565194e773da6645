// The preview pages' handlers on hand-made lists: sorting by header and menu with the
// selection kept by element, the sort mark, enabling, Preview, the panel and page show.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "wizard/bridge/busy_gate.h"
#include "wizard/forms/preview/found_files_views.h"
#include "wizard/forms/preview/preview_fixture.h"
#include "wizard/model/formats/data_storage.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/wait_until.h"

namespace {

// The exact prompt text expected when Preview refuses a file whose size stays unknown; it is
// matched verbatim against the shown prompt.
const QString kUnknownSizeText = QStringLiteral(
    "The size of this file is unknown, and its type gives no default size, so it cannot be previewed. "
    "Recover it to give it a size.");

class PreviewContentTest : public PreviewTest {
protected:
    // Finds a page widget or action by object name. Callers dereference the result unchecked, so
    // the names must match the page's object names exactly.
    template <typename Type = QWidget>
    static Type* Child(TPreviewContent& page, const char* name) {
        return page.findChild<Type*>(QString::fromLatin1(name));
    }

    // A set, so selection order does not matter: rows {3, 1, 4} and {1, 3, 4} give the same names.
    static std::set<std::string> SelectedNames(TPreviewContent& page) {
        std::set<std::string> names;
        for (const TBaseElement* element : page.SelectedElements()) names.insert(element->Name());
        return names;
    }

    // Maps the current index's row back to its element, giving an empty name when ElementAt
    // returns null.
    static std::string CurrentName(TPreviewContent& page) {
        const TBaseElement* element = page.Model().ElementAt(page.Selection().currentIndex().row());
        return element ? element->Name() : std::string();
    }

    // The header images of every column: "0" up, "1" down, "-" none.
    static std::string Marks(TPreviewContent& page) {
        std::string marks;
        for (int column = 0; column < page.Model().columnCount(); ++column) {
            const int image = page.Model().HeaderImage(column);
            marks += image < 0 ? '-' : char('0' + image);
        }
        return marks;
    }

    // Sets the default size of the format with the id, for this run.
    static void SetDefaultSizeKb(std::int32_t id, std::int32_t kilobytes) {
        const TFormat* format = DataStorage->FindBySignatureId(id);
        ASSERT_NE(format, nullptr);
        TFormat changed = *format;
        changed.DefaultSizeKb = kilobytes;
        DataStorage->ChangeFormat(*DataStorage->IndexOf(format), changed);
    }

    // Whether the label shows picture `index` of ImageList1.
    bool Shows(const QLabel& label, int index) const {
        return label.pixmap().toImage() == images->ImageList1.At(index).toImage();
    }

    // Builds drive C with only its sector count set, the other fields value-initialised. The
    // sector preview cases use it to cap a default size at the drive's end.
    static std::shared_ptr<const TRecoveryDrive> DriveOfSectors(std::uint64_t sectors) {
        _LDRIVE drive{};
        drive.Letter = 'C';
        drive.TotalSectors = sectors;
        return std::make_shared<TRecoveryDrive>(drive);
    }
};

// Rows 3, 1 and 4 are selected with row 3 current; each sort moves rows, yet the same elements
// must stay selected and e3 must stay current.
TEST_F(PreviewContentTest, SortsByHeaderAndMenuMoveTheMarkAndKeepTheSelectedElements) {
    AddNumbered(fileSystemList, 6);
    TPreviewFileSystem& page = FileSystemPage();
    page.TabSheetShow();
    // Column 0 ascending comes from the settings SetUp writes.
    ASSERT_EQ(Marks(page), "0-----");
    SelectRows(page, {3, 1, 4});
    const std::set<std::string> picked = {"e1.jpg", "e3.jpg", "e4.jpg"};
    ASSERT_EQ(SelectedNames(page), picked);

    // Sizes grow with the number (100 for e0 up to 600 for e5), so name order and size order are
    // the same sequence, and one string checks both.
    const char* const up = "e0 e1 e2 e3 e4 e5 ";
    const char* const down = "e5 e4 e3 e2 e1 e0 ";
    const struct {
        const char* step;
        std::function<void()> sort;
        int column;
        std::uint8_t code;
        bool ascending;
        const char* marks;
        const char* order;  // nullptr: ties, any order
    } steps[] = {
        {"Size header", [&] { page.ListViewColumnClick(3); }, 3, kSortBySize, true, "---0--", up},
        {"Size header again", [&] { page.ListViewColumnClick(3); }, 3, kSortBySize, false, "---1--", down},
        {"Sort by Name", [&] { page.MiSortByClick(0); }, 0, kSortByName, false, "1-----", down},
        {"Sort Order A..Z", [&] { page.MiSortOrderClick(true); }, 0, kSortByName, true, "0-----", up},
        {"Sort by Size", [&] { page.MiSortByClick(3); }, 3, kSortBySize, true, "---0--", up},
        {"Sort Order Z..A", [&] { page.MiSortOrderClick(false); }, 3, kSortBySize, false, "---1--", down},
        {"Name header", [&] { page.ListViewColumnClick(0); }, 0, kSortByName, true, "0-----", up},
        {"Created header", [&] { page.ListViewColumnClick(2); }, 2, kSortByCreated, true, "--0---", nullptr},
        {"Type header", [&] { page.ListViewColumnClick(4); }, 4, kSortByType, true, "----0-", nullptr},
        {"Type header again", [&] { page.ListViewColumnClick(4); }, 4, kSortByType, false, "----1-", nullptr},
        {"Path header", [&] { page.ListViewColumnClick(5); }, 5, kSortByPath, true, "-----0", nullptr},
    };
    // Clicking the sorted header again reverses it, and a new header starts ascending. The Sort by
    // menu keeps the current direction: after Size Z..A, Sort by Name gives name descending.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.sort();
        if (step.order) {
            EXPECT_EQ(Names(fileSystemList), step.order);
        }
        EXPECT_EQ(fileSystemList.SortColumn(), step.code);
        EXPECT_EQ(fileSystemList.Ascending(), step.ascending);
        // The settings keep the column index while the list keeps a sort code, so both are
        // checked.
        EXPECT_EQ(Settings().GlobalFileSystemSortColumn, step.column);
        EXPECT_EQ(Settings().GlobalFileSystemSortOrderAZ, step.ascending);
        EXPECT_EQ(Marks(page), step.marks);
        EXPECT_EQ(page.SortGfxColumn(), step.column);
        EXPECT_EQ(SelectedNames(page), picked);
        EXPECT_EQ(page.SelectedCount(), 3);
        EXPECT_EQ(CurrentName(page), "e3.jpg");
        EXPECT_TRUE(page.isEnabled());
    }
}

TEST_F(PreviewContentTest, SortByMenuKeepsTheOrderAndSetsTheMark) {
    AddNumbered(sectorList, 3);
    Settings().GlobalDriveSectorsSortOrderAZ = false;  // the first start's default
    TPreviewDriveSectors& page = SectorsPage();
    // With Z..A stored, sorting by size by menu marks column 3 descending.
    page.MiSortByClick(3);
    EXPECT_EQ(sectorList.SortColumn(), kSortBySize);
    EXPECT_EQ(Marks(page), "---1");
    page.MiSortByClick(0);
    EXPECT_EQ(sectorList.SortColumn(), kSortByName);
    EXPECT_FALSE(sectorList.Ascending());
    EXPECT_EQ(Names(sectorList), "e2 e1 e0 ");
    EXPECT_EQ(Marks(page), "1---");

    // Opening the popup sets its check marks from the current sort column and direction.
    page.PopupMenuPopup();
    EXPECT_TRUE(Child<QAction>(page, "PreviewDriveSectorsMiSortByName")->isChecked());
    EXPECT_TRUE(Child<QAction>(page, "PreviewDriveSectorsMiSortOrderZA")->isChecked());
    page.MiSortOrderClick(true);
    EXPECT_EQ(Names(sectorList), "e0 e1 e2 ");
    EXPECT_EQ(Marks(page), "0---");
}

// Both values lie outside the six columns. The list starts sorted by size, and page show falls
// back to name order with no mark, while SortGfxColumn still reports the stored value.
TEST_F(PreviewContentTest, AStoredColumnOutsideTheListSortsByNameWithoutAMark) {
    for (const int stored : {-5, 99}) {
        TBaseSortedList list(kSortBySize, true);
        AddNumbered(list, 3);
        Settings().GlobalFileSystemSortColumn = stored;
        TPreviewFileSystem page(list, *images);
        page.TabSheetShow();
        EXPECT_EQ(list.SortColumn(), kSortByName) << stored;
        EXPECT_EQ(Marks(page), "------") << stored;
        EXPECT_EQ(page.SortGfxColumn(), stored);
        page.ListViewColumnClick(1);  // the mark column outside the list is left alone
        // A header click then marks column 1 ascending as usual.
        EXPECT_EQ(Marks(page), "-0----") << stored;
    }
}

// With Z..A, the first show gives e2 e1 e0.
TEST_F(PreviewContentTest, PageShowResortsAListLeftInPositionOrderAndShowsNewRows) {
    AddNumbered(fileSystemList, 3);
    Settings().GlobalFileSystemSortOrderAZ = false;
    TPreviewFileSystem& page = FileSystemPage();
    page.TabSheetShow();
    EXPECT_EQ(Names(fileSystemList), "e2 e1 e0 ");
    EXPECT_TRUE(fileSystemList.FindByStartPosition(1024));  // as the sector scan does
    // The two new elements are named e0.txt and e1.txt but lie at positions 2048 and 2560. The
    // model keeps three rows until the page is shown again.
    AddNumbered(fileSystemList, 2, u".txt");
    EXPECT_EQ(page.Model().rowCount(), 3);
    page.TabSheetShow();
    EXPECT_EQ(page.Model().rowCount(), 5);
    // Names shows only two characters, so e1.jpg and e1.txt both read "e1". The resort to name
    // descending gives e2 e1 e1 e0 e0.
    EXPECT_EQ(Names(fileSystemList), "e2 e1 e1 e0 e0 ");
    EXPECT_EQ(page.Model().index(0, 0).data().toString(), QStringLiteral("e2.jpg"));
}

TEST_F(PreviewContentTest, ButtonsAndPopupFollowTheNumberOfSelectedRows) {
    AddNumbered(fileSystemList, 3);
    TPreviewFileSystem& page = FileSystemPage();
    page.TabSheetShow();
    // Recover, Preview, Information: buttons, then popup items.
    const struct {
        std::vector<int> rows;
        const char* enabled;
    } cases[] = {{{}, "000000"}, {{1}, "111111"}, {{0, 2}, "100100"}};
    for (const auto& c : cases) {
        SelectRows(page, c.rows);
        page.PopupMenuPopup();
        std::string enabled;
        for (const char* button : {"RecoverButton", "PreviewButton", "InformationButton"}) {
            enabled += Child(page, (std::string("PreviewFileSystem") + button).c_str())->isEnabled() ? '1' : '0';
        }
        for (const PreviewAction item : {PreviewAction::Recover, PreviewAction::Preview, PreviewAction::Information}) {
            enabled += page.Action(item)->isEnabled() ? '1' : '0';
        }
        EXPECT_EQ(enabled, c.enabled) << c.rows.size();
    }
}

TEST_F(PreviewContentTest, InvertSelectsTheOtherRowsAndSelectAllEveryRow) {
    AddNumbered(fileSystemList, 7);
    TPreviewFileSystem& page = FileSystemPage();
    page.TabSheetShow();
    SelectRows(page, {1, 2, 5});
    // Rows 1, 2 and 5 of seven invert to rows 0, 3, 4 and 6, reported as the ranges {0,0}, {3,4}
    // and {6,6}.
    page.MiInvertSelectionClick();
    EXPECT_EQ(SelectedRowRanges(page.Selection().selection()), (std::vector<RowRange>{{0, 0}, {3, 4}, {6, 6}}));
    page.MiSelectAllClick();
    EXPECT_EQ(page.SelectedCount(), 7);
    EXPECT_TRUE(page.isEnabled());
    // Inverting a full selection leaves no row selected, which disables Recover.
    page.MiInvertSelectionClick();
    EXPECT_EQ(page.SelectedCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(page, "PreviewFileSystemRecoverButton")->isEnabled());
}

TEST_F(PreviewContentTest, HomeAndEndGoToTheFirstAndLastRowInBothViews) {
    AddNumbered(fileSystemList, 40);
    TPreviewFileSystem& page = FileSystemPage();
    // The page must be shown and exposed so key clicks reach the views.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.TabSheetShow();
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(page.ReportView()),
                                    static_cast<QAbstractItemView*>(page.findChild<TFoundFilesThumbnailView*>())}) {
        // The list shows the first column only; the report starts from another one.
        const int column = view == page.ReportView() ? 2 : 0;
        // The thumbnail view is checked second, after switching to it.
        if (view != page.ReportView()) page.MiViewAsTrumbnailsClick();
        SelectRows(page, {5});
        // The current index is moved to the view's column without changing the selection, so Home
        // and End can be seen to keep that column.
        page.Selection().setCurrentIndex(page.Model().index(5, column), QItemSelectionModel::NoUpdate);
        // End goes to row 39 of 40 and Home to row 0, each leaving a single selected row.
        for (const auto& [key, row] : {std::pair{Qt::Key_End, 39}, std::pair{Qt::Key_Home, 0}}) {
            QTest::keyClick(view, key);
            EXPECT_EQ(SelectedRowRanges(page.Selection().selection()), (std::vector<RowRange>{{row, row}})) << key;
            EXPECT_EQ(page.Selection().currentIndex(), page.Model().index(row, column)) << "the column stays";
        }
    }
}

TEST_F(PreviewContentTest, PreviewHandsTheViewerTheProgramsTypeIdForTheName) {
    AddNumbered(fileSystemList, 1, u".jpg");
    AddNumbered(fileSystemList, 1, u".qqq");
    TPreviewFileSystem& page = FileSystemPage();
    page.TabSheetShow();
    // Row 0 is e0.jpg and row 1 is e0.qqq, and both are previewed in turn.
    page.MiPreviewClick();  // no selection: nothing
    EXPECT_TRUE(viewed.empty());
    for (const int row : {0, 1}) {
        SelectRows(page, {row});
        page.MiPreviewClick();
    }
    ASSERT_EQ(viewed.size(), 2u);
    // The first preview made the folder for the viewer's copies.
    EXPECT_TRUE(std::filesystem::is_directory(qEnvironmentVariable("UNDELETE_PREVIEW_FOLDER").toStdString()));
    EXPECT_EQ(+viewed[0].TypeCode, 83);  // packed fields: compared as copies
    EXPECT_EQ(+viewed[0].DataPosition, 512u);
    // The unknown extension is handed over as 0xFFFF.
    EXPECT_EQ(+viewed[1].TypeCode, 0xFFFF);
    EXPECT_EQ(+fileSystemList[1].Record().TypeCode, 0xFFFF);  // kept in the element

    // Without the desktop's opener the viewer could show nothing: the user is told, as by
    // "Explore Recovered Files".
    shell.accepts = false;
    // The prompt is answered with OK; verifyAllShown then checks that it appeared, while the
    // viewer count stays at two.
    prompts.expect(QStringLiteral("Unable to execute external program xdg-open."), kPromptOk);
    page.MiPreviewClick();
    EXPECT_EQ(viewed.size(), 2u);
    prompts.verifyAllShown();
}

TEST_F(PreviewContentTest, OnADyingDiskPreviewWaitsForTheViewerWithTheWindowHandlingEvents) {
    AddNumbered(fileSystemList, 2);
    TPreviewFileSystem& page = FileSystemPage();
    page.TabSheetShow();
    SelectRows(page, {1});
    // The hold also stops the fake viewer call, which waits on the same gate.
    HoldThumbnails();
    // Runs on the window's thread while the viewer call is held: a second Preview is
    // refused, then the call is let go.
    bool ranWhileHeld = false;
    QTimer probe;
    // The timer fires on the window's thread while the first Preview waits for the viewer. It
    // selects row 0 and asks for Preview again, and that second request gives no viewer call.
    ProbeWhileHeld(probe, [&] {
        ranWhileHeld = BusyScope::held();
        SelectRows(page, {0});
        page.MiPreviewClick();
    });
    page.MiPreviewClick();
    EXPECT_TRUE(ranWhileHeld);
    ASSERT_EQ(viewed.size(), 1u);
    // 1024 is the position of e1, row 1, so the record viewed is the one selected before the probe
    // changed the selection.
    EXPECT_EQ(+viewed[0].DataPosition, 1024u) << "the file selected when Preview was given";
    EXPECT_FALSE(BusyScope::held());
}

TEST_F(PreviewContentTest, SectorPreviewGivesAnUnknownSizeTheCappedDefaultSize) {
    // A default of 3072 KB gives 3072 × 1024 bytes.
    const std::uint64_t jpegBytes = 3072 * 1024;
    const struct {
        std::int32_t defaultSizeKb;
        std::uint64_t driveSectors;  // 0: no drive
        std::uint64_t position;
        std::uint64_t size;  // kUnknownSize: refused, no viewer
        // Type 83 is the format whose default size each case sets.
        std::uint16_t type = 83;
    } cases[] = {
        {3072, 0, 512, jpegBytes},
        {3'000'000, 0, 512, 3'072'000'000ull},                 // beyond 32 bits, no overflow
        {3'000'000, 20'000'000, 512, 3'072'000'000ull},        // the drive holds it
        {3'000'000, 1'000'000, 512 * 1000, 512 * 999'000ull},  // up to the drive's end
        {3072, 1000, 512 * 1000, kUnknownSize},                // at the drive's end
        {0, 0, 512, kUnknownSize},
        {-4, 0, 512, kUnknownSize},
        {3072, 0, 512, kUnknownSize, 999},  // a type without a format
    };
    for (const auto& c : cases) {
        // The format change persists between cases, so every case sets it again.
        SetDefaultSizeKb(83, c.defaultSizeKb);
        sectorList.Clear();
        sectorList.Add(Make({.Size = kUnknownSize, .TypeCode = c.type, .DataPosition = c.position}, 7));
        if (c.driveSectors) sectorList[0].SetDrive(DriveOfSectors(c.driveSectors));
        viewed.clear();
        // A fresh page per case builds its rows from the rebuilt list.
        TPreviewDriveSectors page(sectorList, *images);
        page.TabSheetShow();
        SelectRows(page, {0});
        if (c.size == kUnknownSize) prompts.expect(kUnknownSizeText, kPromptOk);
        page.MiPreviewClick();
        EXPECT_EQ(+sectorList[0].Record().Size, c.size) << c.defaultSizeKb << ' ' << c.driveSectors;
        EXPECT_EQ(viewed.size(), c.size == kUnknownSize ? 0u : 1u) << c.defaultSizeKb;
        if (!viewed.empty()) {
            EXPECT_EQ(+viewed[0].TypeCode, 83);  // the engine's id stays
        } else {
            // A refused preview leaves the size column empty.
            EXPECT_EQ(page.Model().index(0, 3).data().toString(), QString());
        }
    }
    // The refusal prompt carries the caption Information.
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Information"));
}

TEST_F(PreviewContentTest, InformationShowsThePropertiesOfTheSelectedFile) {
    AddNumbered(fileSystemList, 2);
    TPreviewFileSystem& page = FileSystemPage();
    page.TabSheetShow();
    // With nothing selected no dialog opens, so the driver below is still waiting for the dialog
    // that follows.
    page.MiInformationClick();  // nothing selected: no dialog
    SelectRows(page, {1});
    QString title;
    // Records the dialog's title and closes it, so the modal call returns.
    answerNextModalDialog([&](QWidget* dialog) {
        title = dialog->windowTitle();
        dialog->close();
    });
    page.MiInformationClick();
    EXPECT_EQ(title, QStringLiteral("e1.jpg Properties"));
}

TEST_F(PreviewContentTest, ThePanelAsksTheEngineOnceAndShowsAPlaceholderWithoutAPicture) {
    AddNumbered(sectorList, 3);
    sectorList[2].SetSize(kUnknownSize);
    // e0 lies at position 512, so only it gets a picture; e1 gets none and e2 has no known size.
    pictures = {512};  // e0 only
    TPreviewDriveSectors& page = SectorsPage();
    page.TabSheetShow();
    // While the panel is hidden, a selection does not call the engine.
    SelectRows(page, {0});  // panel hidden: nothing asked
    EXPECT_EQ(thumbnailCalls, 0);
    auto* picture = Child<QLabel>(page, "PreviewDriveSectorsPreviewImage");
    auto* name = Child<QLabel>(page, "PreviewDriveSectorsPreviewNameValue");
    auto* size = Child<QLabel>(page, "PreviewDriveSectorsPreviewSizeValue");
    // The engine answered `calls` times so far and the panel shows the answer.
    const auto answered = [&](int calls) {
        return waitUntil([&] { return thumbnailCalls == calls && !Shows(*picture, TPreviewImageLists::kLoading); });
    };
    EXPECT_EQ(name->text(), QStringLiteral("n/a"));
    page.MiPreviewPanelClick();
    EXPECT_EQ(name->text(), QStringLiteral("e0.jpg"));  // the file selected as it opens
    EXPECT_TRUE(answered(1));

    const struct {
        int row;
        int calls;  // engine calls so far
        const char* name;
        const char* size;
    } steps[] = {{0, 1, "e0.jpg", "100"}, {1, 2, "e1.jpg", "200"}, {0, 2, "e0.jpg", "100"}, {2, 2, "e2.jpg", ""}};
    // Reselecting e0 keeps the call count at 2, so its picture is kept. e2, with an unknown size,
    // adds no call, and its size label is blank.
    for (const auto& step : steps) {
        SelectRows(page, {step.row});
        EXPECT_TRUE(answered(step.calls)) << step.row;
        EXPECT_EQ(name->text(), QString::fromLatin1(step.name));
        EXPECT_EQ(size->text(), QString::fromLatin1(step.size));
    }
    // e2 shows a placeholder instead of a picture.
    EXPECT_TRUE(Shows(*picture, images->PreviewPlaceholder(sectorList[2])));
    // A second row kept with the first: the panel keeps what it shows.
    page.Selection().select(page.Model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(name->text(), QStringLiteral("e2.jpg"));
    SelectRows(page, {0});
    // The fake fills each byte with position / 512, so e0's picture is (1, 1, 1).
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(0, 0), QColor(1, 1, 1));
    // The engine is never asked for a file of unknown size.
    EXPECT_FALSE(unknownSizeAsked);
    EXPECT_EQ(sectorList[2].PreviewIndex(), -1);  // the placeholder is not kept
    // No picture from the engine: the red sign (JPEG promises one) with the icon, kept.
    const int placeholder = images->PreviewPlaceholder(sectorList[1]);
    EXPECT_EQ(sectorList[1].PreviewIndex(), placeholder);
    EXPECT_EQ(images->ImageList1.At(placeholder).toImage().pixelColor(14, 48),
              images->ImageList1.At(TPreviewImageLists::kNoPreview).toImage().pixelColor(14, 48));
}

// On a dying disk the engine reads a file for seconds: the window goes on meanwhile, a newer
// click neither waits for the read under way nor gets its picture, and a read whose list
// was cleared meanwhile touches nothing of it.
TEST_F(PreviewContentTest, OnADyingDiskThePanelReadsAsideAndShowsOnlyThePictureOfTheFileShown) {
    AddNumbered(sectorList, 4);
    // Positions 512 and 1536 give e0 and e2 pictures of shade 1 and 3; e1 and e3 get none.
    pictures = {512, 1536};  // e0 and e2
    TPreviewDriveSectors& page = SectorsPage();
    page.TabSheetShow();
    auto* picture = Child<QLabel>(page, "PreviewDriveSectorsPreviewImage");
    auto* name = Child<QLabel>(page, "PreviewDriveSectorsPreviewNameValue");
    HoldThumbnails();
    SelectRows(page, {0});
    page.MiPreviewPanelClick();
    EXPECT_EQ(name->text(), QStringLiteral("e0.jpg"));
    EXPECT_TRUE(Shows(*picture, TPreviewImageLists::kLoading));
    // The engine call for e0 is now waiting on the hold.
    ASSERT_TRUE(WaitUntilHeld());
    // Clicked while e0 is read: only the last one clicked is read after it.
    SelectRows(page, {1});
    SelectRows(page, {2});
    EXPECT_EQ(name->text(), QStringLiteral("e2.jpg"));
    EXPECT_TRUE(Shows(*picture, TPreviewImageLists::kLoading));
    // Letting e0's read go stores its picture and starts the read for e2. The panel still waits
    // because it shows e2.
    ReleaseOneThumbnail();
    ASSERT_TRUE(waitUntil([&] { return sectorList[0].PreviewIndex() >= 0 && thumbnailCalls == 2; }));
    EXPECT_TRUE(Shows(*picture, TPreviewImageLists::kLoading)) << "e0's picture is not e2's";
    ReleaseOneThumbnail();
    ASSERT_TRUE(waitUntil([&] { return !Shows(*picture, TPreviewImageLists::kLoading); }));
    // 1536 / 512 = 3 is e2's shade.
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(0, 0), QColor(3, 3, 3));
    EXPECT_EQ(sectorList[1].PreviewIndex(), -1) << "e1 was passed over";
    SelectRows(page, {0});
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(0, 0), QColor(1, 1, 1)) << "kept from its read";
    // Returning to e0 reuses its stored picture without another engine call.
    EXPECT_EQ(thumbnailCalls, 2);

    // The panel closes and the list is cleared (a new scan) while e3 is read.
    SelectRows(page, {3});
    // A third call, for e3, now waits on the hold.
    ASSERT_TRUE(WaitUntilHeld());
    page.MiPreviewPanelClick();
    sectorList.Clear();
    AddNumbered(sectorList, 1);
    page.TabSheetShow();
    SelectRows(page, {0});
    page.MiPreviewPanelClick();
    // The e3 read then ends after the list was cleared. The fourth call reads the new e0 at
    // position 512, hence shade 1.
    ReleaseThumbnails();
    ASSERT_TRUE(waitUntil([&] { return !Shows(*picture, TPreviewImageLists::kLoading); }));
    EXPECT_EQ(picture->pixmap().toImage().pixelColor(0, 0), QColor(1, 1, 1));
    EXPECT_EQ(thumbnailCalls, 4);
}

}  // namespace
