/*
 * Tests that TranslateForm reads a form's section of a translation text and puts its texts into
 * the form's components, nested or not, by object name and property key. TestForm builds one
 * dialog whose widgets carry known English texts. Each test loads a translation through the
 * fixture's useTranslation, builds the form, calls TranslateForm once or more, and compares the
 * resulting texts. Memo line keys may replace only text set with SetMemoLayoutText, and every new
 * translation starts again from the built-in texts.
 */
#include "wizard/translation/translate_form.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/wizard/support/language_folder_fixture.h"

namespace {

// A form holding one component of every kind that translation knows, and a few it does not.
struct TestForm {
    // Sets the object name that the translation key uses, and puts the widget in the dialog's
    // layout only when no owner is given. A widget with an owner is already placed by its
    // constructor or by addTab, and addWidget would move it out of that container.
    template <typename Widget>
    Widget* add(const char* name, Widget* widget, QWidget* owner = nullptr) {
        widget->setObjectName(QString::fromLatin1(name));
        if (owner == nullptr) form.layout()->addWidget(widget);
        return widget;
    }

    TestForm() {
        // The keys below say TestForm while the object name carries _2, yet the tests expect the
        // [TestForm] section to apply.
        form.setObjectName(QStringLiteral("TestForm_2"));
        form.setWindowTitle(QStringLiteral("Test"));
        // Becomes the dialog's layout; add calls form.layout(), so this must come before the first
        // add.
        new QVBoxLayout(&form);
        label = add("Label", new QLabel(QStringLiteral("label")));
        button = add("Button", new QPushButton(QStringLiteral("button")));
        group = add("Group", new QGroupBox(QStringLiteral("group")));
        // Keyed as TestForm.Radio although it sits in Group, so translation must reach children at
        // any depth under the form.
        radio = add("Radio", new QRadioButton(QStringLiteral("radio"), group), group);  // nested
        menu = add("Menu", new QMenu(QStringLiteral("menu"), &form), &form);
        action = menu->addAction(QStringLiteral("action"));
        action->setObjectName(QStringLiteral("MenuAction"));
        tabs = add("Tabs", new QTabWidget);
        // The page widget itself carries the name; its Caption key becomes the tab's text, as
        // tabText(0) shows.
        tabs->addTab(add("Page", new QWidget, tabs), QStringLiteral("page"));
        plainMemo = add("PlainMemo", new QPlainTextEdit);
        // Marked as layout text, so lines[i] keys may replace these lines; logMemo below gets its
        // line through appendPlainText instead, and keeps it.
        SetMemoLayoutText(plainMemo, QStringLiteral("one\ntwo\nthree"));
        richMemo = add("RichMemo", new QTextEdit);
        SetMemoLayoutText(richMemo, QStringLiteral("first"));
        logMemo = add("LogMemo", new QPlainTextEdit);
        logMemo->appendPlainText(QStringLiteral("found: a.jpg"));
        combo = add("Combo", new QComboBox);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        list = add("List", new QListWidget);
        list->addItems({QStringLiteral("x"), QStringLiteral("y")});
        tree = add("Tree", new QTreeWidget);
        tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size")});
        table = add("Table", new QTableView);
        model.setHorizontalHeaderLabels({QStringLiteral("Drive"), QStringLiteral("Type")});
        table->setModel(&model);
        edit = add("Edit", new QLineEdit(QStringLiteral("typed")));
    }

    // Declared before form so it is destroyed after the dialog and the table view that shows it.
    QStandardItemModel model;
    QDialog form;
    QLabel* label;
    QPushButton* button;
    QGroupBox* group;
    QRadioButton* radio;
    QMenu* menu;
    QAction* action;
    QTabWidget* tabs;
    QPlainTextEdit* plainMemo;
    QTextEdit* richMemo;
    QPlainTextEdit* logMemo;  // filled at run time
    QComboBox* combo;
    QListWidget* list;
    QTreeWidget* tree;
    QTableView* table;
    QLineEdit* edit;
};

// Reads a column title from the view's model, which serves the tree and the table alike.
QString Header(QAbstractItemView* view, int column) {
    return view->model()->headerData(column, Qt::Horizontal).toString();
}

// An empty memo line value blanks that line, while empty Items and Columns values keep the
// built-in text. Lines past the layout text, the log memo's line, the edit's Caption, a missing
// component and another form's section are all passed over. Both Lines and lines are read.
const char kTranslation[] =
    "[TestForm]\n"
    "TestForm.Caption=Prüfung\n"
    "TestForm.Label.Caption=Beschriftung\n"
    "TestForm.Label.Hint=Tipp\n"
    "TestForm.Button.Caption=&Knopf\n"
    "TestForm.Group.Caption=Gruppe\n"
    "TestForm.Radio.Caption=Radio\n"
    "TestForm.Menu.Caption=Menü\n"
    "TestForm.MenuAction.Caption=Aktion\n"
    "TestForm.MenuAction.Hint=Aktionstipp\n"
    "TestForm.Page.Caption=Seite\n"
    "TestForm.PlainMemo.lines[0]=eins\n"
    "TestForm.PlainMemo.lines[1]=\n"
    "TestForm.PlainMemo.lines[2]=fsdef\n"
    "TestForm.PlainMemo.lines[3]=beyond the lines\n"
    "TestForm.RichMemo.Lines[0]=erste\n"
    "TestForm.LogMemo.lines[0]=not a log's line\n"
    "TestForm.Combo.Items[0]=A\n"
    "TestForm.Combo.Items[1]=\n"
    "TestForm.List.Items[1]=Y\n"
    "TestForm.Tree.Columns[1].Caption=Größe\n"
    "TestForm.Table.Columns[0].Caption=Laufwerk\n"
    "TestForm.Table.Columns[1].Caption=\n"
    "TestForm.Edit.Caption=not an edit's text\n"
    "TestForm.Edit.Hint=Eingabe\n"
    "TestForm.Missing.Caption=no such component\n"
    "[OtherForm]\n"
    "OtherForm.Label.Caption=wrong section\n";

using TranslateFormTest = LanguageFolderTest;

TEST_F(TranslateFormTest, EveryKindOfComponentTakesItsTexts) {
    useTranslation(kTranslation);
    TestForm f;
    // The trailing null entry in the form list is expected to be passed over.
    TranslateForm({&f.form, nullptr});

    const std::pair<QString, const char*> texts[] = {
        {f.form.windowTitle(), "Prüfung"},    {f.label->text(), "Beschriftung"},
        {f.label->toolTip(), "Tipp"},         {f.button->text(), "&Knopf"},
        {f.group->title(), "Gruppe"},         {f.radio->text(), "Radio"},
        {f.menu->title(), "Menü"},            {f.action->text(), "Aktion"},
        {f.action->toolTip(), "Aktionstipp"},
        {f.tabs->tabText(0), "Seite"},        {f.plainMemo->toPlainText(), "eins\n\nthree"},
        {f.richMemo->toPlainText(), "erste"}, {f.logMemo->toPlainText(), "found: a.jpg"},
        {f.combo->itemText(0), "A"},
        {f.combo->itemText(1), "b"},          {f.list->item(0)->text(), "x"},
        {f.list->item(1)->text(), "Y"},       {Header(f.tree, 0), "Name"},
        {Header(f.tree, 1), "Größe"},         {Header(f.table, 0), "Laufwerk"},
        {Header(f.table, 1), "Type"},         {f.edit->text(), "typed"},
        {f.edit->toolTip(), "Eingabe"},
    };
    // fromUtf8 because the expected literals hold UTF-8 umlauts.
    for (const auto& [actual, expected] : texts) {
        EXPECT_EQ(actual, QString::fromUtf8(expected));
    }
}

// Lines added to a memo after its layout text, as a log adds them, are not the layout's;
// translating again (after a language change) replaces the layout's lines only.
TEST_F(TranslateFormTest, OnlyTheLayoutLinesOfAMemoAreTranslatedAlsoTheSecondTime) {
    // lines[3] and lines[4] point at the appended lines four and five, which are not layout text
    // and must stay as appended.
    useTranslation("[TestForm]\n"
                   "TestForm.PlainMemo.lines[0]=eins\n"
                   "TestForm.PlainMemo.lines[3]=later line\n"
                   "TestForm.PlainMemo.lines[4]=later line\n");
    TestForm f;
    f.plainMemo->appendPlainText(QStringLiteral("four"));
    f.plainMemo->appendPlainText(QStringLiteral("five"));
    // The second call must neither shift the layout lines nor translate the appended ones.
    TranslateForm({&f.form});
    TranslateForm({&f.form});
    EXPECT_EQ(f.plainMemo->toPlainText(), QStringLiteral("eins\ntwo\nthree\nfour\nfive"));
}

// Another language, or English, starts from the built-in texts: a key the next translation
// lacks shows English again, while a text the program set after the translation stays.
TEST_F(TranslateFormTest, TranslatingAgainStartsFromTheBuiltInTexts) {
    useTranslation(kTranslation);
    TestForm f;
    TranslateForm({&f.form});
    // Set after the first translation, so later translations must keep it rather than restore
    // radio or Radio.
    f.radio->setText(QStringLiteral("set at run time"));
    // Joins the texts with | so that one comparison shows them all; the empty fields are the hints
    // of label and edit, which have no built-in tooltip.
    const auto texts = [&f] {
        return QStringList{f.form.windowTitle(),    f.label->text(),        f.label->toolTip(),
                           f.button->text(),        f.group->title(),       f.radio->text(),
                           f.menu->title(),         f.action->text(),       f.tabs->tabText(0),
                           f.plainMemo->toPlainText(), f.richMemo->toPlainText(), f.combo->itemText(0),
                           f.list->item(1)->text(), Header(f.tree, 1),      Header(f.table, 0),
                           f.edit->toolTip()}
            .join(u'|')
            .toStdString();
    };
    // Only Button and Combo item 1 are given, so every other text must fall back to English rather
    // than keep the German of kTranslation.
    useTranslation("[TestForm]\nTestForm.Button.Caption=&Taste\nTestForm.Combo.Items[1]=B\n");
    TranslateForm({&f.form});
    EXPECT_EQ(texts(), "Test|label||&Taste|group|set at run time|menu|action|page|one\ntwo\nthree|first|a|y|Size|Drive|");
    EXPECT_EQ(f.combo->itemText(1), QStringLiteral("B"));

    // With no translation current, TranslateForm restores the built-in texts, including those the
    // previous translation changed.
    SetCurrentTranslation(nullptr);
    TranslateForm({&f.form});
    EXPECT_EQ(texts(), "Test|label||button|group|set at run time|menu|action|page|one\ntwo\nthree|first|a|y|Size|Drive|");
    EXPECT_EQ(f.combo->itemText(1), QStringLiteral("b"));
}

// There is no useTranslation call here, so the form's texts must stay as built.
TEST_F(TranslateFormTest, NothingChangesWithoutTranslation) {
    TestForm f;
    TranslateForm({&f.form});
    EXPECT_EQ(f.form.windowTitle(), QStringLiteral("Test"));
    EXPECT_EQ(f.label->text(), QStringLiteral("label"));
    EXPECT_EQ(f.plainMemo->toPlainText(), QStringLiteral("one\ntwo\nthree"));
}

}  // namespace
