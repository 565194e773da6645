/*
 * Applies a language file to forms and puts their built-in texts back. Each kind of text that a
 * component can carry is described by a TextSlot in kTextSlots, and FindSlot picks the first slot
 * whose kind matches and whose test accepts the component. Every replacement goes through Replace,
 * which stores the built-in and the translated text in a dynamic property on the component. The
 * next translation first calls RestoreBuiltInTexts, which puts back only the texts still showing
 * that translation. Keys are read from a section taken from the form's object name:
 * section.component.Caption, Hint, lines[i], Items[i] and Columns[i].Caption.
 */
#include "wizard/translation/translate_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QVariant>

#include <algorithm>

namespace {

enum class TextKind { Title, Caption, Hint, Lines, Items, Columns };

// One text of one kind of component: a single text (text and setText) or a list of them
// (count, entry and setEntry).
struct TextSlot {
    // Several slots may share a kind, one for each class of component.
    TextKind kind;
    // Whether the slot applies to the component; FindSlot checks it in table order.
    bool (*accepts)(QObject*);
    QString (*text)(QObject*);
    void (*setText)(QObject*, const QString&);
    // Set only for list texts; a null count marks a single text, read by text and set by setText.
    int (*count)(QObject*);
    QString (*entry)(QObject*, int);
    void (*setEntry)(QObject*, int, const QString&);
};

template <typename Type>
bool Is(QObject* object) {
    return qobject_cast<Type*>(object) != nullptr;
}

template <typename Type>
Type* As(QObject* object) {
    // Unchecked: it is used only after the matching Is test, or the slot's accepts test, has
    // passed.
    return static_cast<Type*>(object);
}

QTabWidget* TabWidgetOfPage(QObject* object) {
    auto* page = qobject_cast<QWidget*>(object);
    // A tab page's parent is the tab widget's internal stacked widget, whose parent is the tab
    // widget; each step is checked.
    auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    // indexOf confirms that the widget is one of the tabs, not the page of some other stacked
    // widget.
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// The property that marks a memo's text as its layout's: how many lines it holds.
constexpr char kLayoutLinesProperty[] = "layoutLines";

QStringList MemoLines(QObject* memo) {
    const QString text = Is<QPlainTextEdit>(memo) ? As<QPlainTextEdit>(memo)->toPlainText()
                                                  : As<QTextEdit>(memo)->toPlainText();
    // An empty text has no lines, not one empty line, so a cleared memo counts 0.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void SetMemoText(QObject* memo, const QString& text) {
    if (Is<QPlainTextEdit>(memo)) {
        As<QPlainTextEdit>(memo)->setPlainText(text);
    } else {
        As<QTextEdit>(memo)->setPlainText(text);
    }
}

void SetMemoLine(QObject* memo, int index, const QString& line) {
    QStringList lines = MemoLines(memo);
    // The index is in range because MemoLineCount caps the entries at the lines present.
    lines[index] = line;
    SetMemoText(memo, lines.join(u'\n'));
}

// Only the lines from the layout count: a memo without any, a log, has none.
int MemoLineCount(QObject* memo) {
    // A memo never passed to SetMemoLayoutText has no property, which reads as 0, so none of its
    // lines is translated. For example, 3 layout lines with only 2 lines now present give 2
    // entries.
    const int layoutLines = memo->property(kLayoutLinesProperty).toInt();
    return std::min(layoutLines, static_cast<int>(MemoLines(memo).size()));
}

QString MemoLine(QObject* memo, int index) { return MemoLines(memo).value(index); }

QAbstractItemModel* HeaderModel(QObject* view) { return As<QAbstractItemView>(view)->model(); }

// First match wins per kind: a tab page's caption is its tab's text whatever its class.
const TextSlot kTextSlots[] = {
    {TextKind::Title, Is<QWidget>, [](QObject* o) { return As<QWidget>(o)->windowTitle(); },
     [](QObject* o, const QString& v) { As<QWidget>(o)->setWindowTitle(v); }, nullptr, nullptr, nullptr},
    {TextKind::Caption, [](QObject* o) { return TabWidgetOfPage(o) != nullptr; },
     [](QObject* o) {
         // tabs is non-null here, because this slot is used only after its accepts test has found
         // the tab widget.
         QTabWidget* tabs = TabWidgetOfPage(o);
         return tabs->tabText(tabs->indexOf(As<QWidget>(o)));
     },
     [](QObject* o, const QString& v) {
         QTabWidget* tabs = TabWidgetOfPage(o);
         tabs->setTabText(tabs->indexOf(As<QWidget>(o)), v);
     },
     nullptr, nullptr, nullptr},
    {TextKind::Caption, Is<QLabel>, [](QObject* o) { return As<QLabel>(o)->text(); },
     [](QObject* o, const QString& v) { As<QLabel>(o)->setText(v); }, nullptr, nullptr, nullptr},
    {TextKind::Caption, Is<QAbstractButton>, [](QObject* o) { return As<QAbstractButton>(o)->text(); },
     [](QObject* o, const QString& v) { As<QAbstractButton>(o)->setText(v); }, nullptr, nullptr, nullptr},
    {TextKind::Caption, Is<QGroupBox>, [](QObject* o) { return As<QGroupBox>(o)->title(); },
     [](QObject* o, const QString& v) { As<QGroupBox>(o)->setTitle(v); }, nullptr, nullptr, nullptr},
    {TextKind::Caption, Is<QAction>, [](QObject* o) { return As<QAction>(o)->text(); },
     [](QObject* o, const QString& v) { As<QAction>(o)->setText(v); }, nullptr, nullptr, nullptr},
    {TextKind::Caption, Is<QMenu>, [](QObject* o) { return As<QMenu>(o)->title(); },
     [](QObject* o, const QString& v) { As<QMenu>(o)->setTitle(v); }, nullptr, nullptr, nullptr},
    {TextKind::Hint, Is<QWidget>, [](QObject* o) { return As<QWidget>(o)->toolTip(); },
     [](QObject* o, const QString& v) { As<QWidget>(o)->setToolTip(v); }, nullptr, nullptr, nullptr},
    {TextKind::Hint, Is<QAction>, [](QObject* o) { return As<QAction>(o)->toolTip(); },
     [](QObject* o, const QString& v) { As<QAction>(o)->setToolTip(v); }, nullptr, nullptr, nullptr},
    {TextKind::Lines, Is<QPlainTextEdit>, nullptr, nullptr, MemoLineCount, MemoLine, SetMemoLine},
    {TextKind::Lines, Is<QTextEdit>, nullptr, nullptr, MemoLineCount, MemoLine, SetMemoLine},
    {TextKind::Items, Is<QComboBox>, nullptr, nullptr, [](QObject* o) { return As<QComboBox>(o)->count(); },
     [](QObject* o, int i) { return As<QComboBox>(o)->itemText(i); },
     [](QObject* o, int i, const QString& v) { As<QComboBox>(o)->setItemText(i, v); }},
    {TextKind::Items, Is<QListWidget>, nullptr, nullptr,
     [](QObject* o) { return As<QListWidget>(o)->count(); },
     [](QObject* o, int i) { return As<QListWidget>(o)->item(i)->text(); },
     [](QObject* o, int i, const QString& v) { As<QListWidget>(o)->item(i)->setText(v); }},
    {TextKind::Columns, [](QObject* o) { return Is<QTreeView>(o) || Is<QTableView>(o); }, nullptr, nullptr,
     [](QObject* o) { return HeaderModel(o) ? HeaderModel(o)->columnCount() : 0; },
     [](QObject* o, int i) { return HeaderModel(o)->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(); },
     [](QObject* o, int i, const QString& v) { HeaderModel(o)->setHeaderData(i, Qt::Horizontal, v, Qt::DisplayRole); }},
};

// Returns null when no slot fits. Table order decides the match, so the tab slot is tried before
// the QLabel and button slots.
const TextSlot* FindSlot(QObject* component, TextKind kind) {
    for (const TextSlot& slot : kTextSlots) {
        if (slot.kind == kind && slot.accepts(component)) {
            return &slot;
        }
    }
    return nullptr;
}

QString FormSection(const QObject* form) {
    const QString name = form->objectName();
    const qsizetype underscore = name.indexOf(u'_');
    // The section is the object name up to the first underscore, e.g. "MainForm_1" gives
    // "MainForm"; a name without one is used whole.
    return underscore < 0 ? name : name.first(underscore);
}

// The texts a translation replaced, kept on their component so that the next language, or
// English, starts again from the built-in ones: by kind and entry, the built-in text and the
// one the translation set.
constexpr char kBuiltInTextsProperty[] = "builtInTexts";

QString RecordKey(const TextSlot& slot, int entry) {
    // The key is the kind's number and the entry: a caption (kind 1) as a single text gives
    // "1/-1", and the third combo item gives "4/2".
    return QString::number(static_cast<int>(slot.kind)) + u'/' + QString::number(entry);
}

// One text of a component: a single one (entry -1) or an entry of a list.
QString TextOf(QObject* component, const TextSlot& slot, int entry) {
    return entry < 0 ? slot.text(component) : slot.entry(component, entry);
}

void SetTextOf(QObject* component, const TextSlot& slot, int entry, const QString& value) {
    if (entry < 0) {
        slot.setText(component, value);
    } else {
        slot.setEntry(component, entry, value);
    }
}

void Replace(QObject* component, const TextSlot& slot, int entry, const QString& value) {
    // The existing map is read first, so records of other kinds and of entries already replaced
    // are kept.
    QVariantMap texts = component->property(kBuiltInTextsProperty).toMap();
    // Read before setting; after RestoreBuiltInTexts this is the built-in text.
    const QString builtIn = TextOf(component, slot, entry);
    SetTextOf(component, slot, entry, value);
    // The stored text is the one read back after setting, not `value`, so a widget that alters
    // what it is given still compares equal on restore.
    texts.insert(RecordKey(slot, entry), QStringList{builtIn, TextOf(component, slot, entry)});
    component->setProperty(kBuiltInTextsProperty, texts);
}

// Puts back the built-in texts that still show their translation: one the program has
// set since (a counter, a status) stays.
void RestoreBuiltInTexts(QObject* component) {
    const QVariantMap texts = component->property(kBuiltInTextsProperty).toMap();
    if (texts.isEmpty()) return;
    // The property is cleared first, so the component carries no records until it is translated
    // again.
    component->setProperty(kBuiltInTextsProperty, QVariant());
    const auto restore = [&](const TextSlot& slot, int entry) {
        const QStringList record = texts.value(RecordKey(slot, entry)).toStringList();
        // A text the program has set since translating no longer equals the recorded translation,
        // so it is left as it is.
        if (record.size() == 2 && TextOf(component, slot, entry) == record[1]) {
            SetTextOf(component, slot, entry, record[0]);
        }
    };
    for (const TextKind kind : {TextKind::Title, TextKind::Caption, TextKind::Hint, TextKind::Lines,
                                TextKind::Items, TextKind::Columns}) {
        const TextSlot* slot = FindSlot(component, kind);
        if (!slot) continue;
        if (!slot->count) {
            restore(*slot, -1);
            continue;
        }
        // Entries are walked up to the current count; a record for an entry beyond it is dropped
        // with the property.
        for (int entry = 0; entry < slot->count(component); ++entry) restore(*slot, entry);
    }
}

void TranslateText(QObject* component, TextKind kind, const QString& value) {
    // An empty value leaves the text unchanged; a missing key arrives here as empty through
    // value_or.
    if (value.isEmpty()) return;
    if (const TextSlot* slot = FindSlot(component, kind)) Replace(component, *slot, -1, value);
}

// Sets entry i of a list text from the key prefix + "[i]" + suffix; `keep` says which
// values leave the entry as it is.
void TranslateEntries(QObject* component, const TextSlot& slot, const LanguageFile& translation,
                      const QString& section, const QString& prefix, const QString& suffix,
                      bool (*keep)(const std::optional<QString>&)) {
    const int count = slot.count(component);
    for (int i = 0; i < count; ++i) {
        const std::optional<QString> value =
            translation.value(section, prefix + u'[' + QString::number(i) + u']' + suffix);
        // With MissingOrDefaultMarker an empty value does replace the line; with MissingOrEmpty
        // the entry is kept.
        if (!keep(value)) {
            Replace(component, slot, i, *value);
        }
    }
}

bool MissingOrEmpty(const std::optional<QString>& value) {
    return !value || value->isEmpty();
}

// A memo line keeps its text only for a missing key or the marker "fsdef"; an empty value
// empties the line.
bool MissingOrDefaultMarker(const std::optional<QString>& value) {
    return !value || *value == QStringLiteral("fsdef");
}

void TranslateComponent(QObject* component, const LanguageFile& translation,
                        const QString& section) {
    // Keys read as section.objectName.Caption, e.g. "MainForm.ButtonStart.Caption"; list entries
    // add "[i]" after "lines", "Items" or "Columns".
    const QString prefix = section + u'.' + component->objectName() + u'.';
    TranslateText(component, TextKind::Caption,
                  translation.value(section, prefix + QStringLiteral("Caption")).value_or(QString()));
    TranslateText(component, TextKind::Hint,
                  translation.value(section, prefix + QStringLiteral("Hint")).value_or(QString()));
    // Each of these three lookups acts only for components whose class has a slot of that kind.
    if (const TextSlot* lines = FindSlot(component, TextKind::Lines)) {
        TranslateEntries(component, *lines, translation, section, prefix + QStringLiteral("lines"),
                         QString(), MissingOrDefaultMarker);
    }
    if (const TextSlot* items = FindSlot(component, TextKind::Items)) {
        TranslateEntries(component, *items, translation, section, prefix + QStringLiteral("Items"),
                         QString(), MissingOrEmpty);
    }
    if (const TextSlot* columns = FindSlot(component, TextKind::Columns)) {
        TranslateEntries(component, *columns, translation, section,
                         prefix + QStringLiteral("Columns"), QStringLiteral(".Caption"),
                         MissingOrEmpty);
    }
}

// Gives the named components of `snapshot` the built-in texts back, then, with a
// translation, its texts. Setting a text may delete objects of the snapshot (a memo's text
// replaces its document's blocks and layout objects), so each is reached through a guarded
// pointer.
void TranslateNamed(const QList<QObject*>& snapshot, const LanguageFile* translation,
                    const QString& section) {
    QList<QPointer<QObject>> named;
    for (QObject* component : snapshot) {
        // Unnamed components have no keys and are skipped entirely, the restore included.
        if (!component->objectName().isEmpty()) named.append(component);
    }
    for (const QPointer<QObject>& component : named) {
        // Checked before each step, because setting any text can delete other objects of the
        // snapshot.
        if (component) RestoreBuiltInTexts(component);
        if (component && translation) TranslateComponent(component, *translation, section);
    }
}

void TranslateForms(std::initializer_list<QObject*> forms, const LanguageFile* translation) {
    for (QObject* form : forms) {
        // A null form is skipped.
        if (form == nullptr) continue;
        const QString section = FormSection(form);
        // Only the form gets a Title translation, from section.Caption; findChildren returns
        // descendants only, so TranslateNamed does not handle the form again.
        RestoreBuiltInTexts(form);
        if (translation) {
            TranslateText(form, TextKind::Title,
                          translation->value(section, section + QStringLiteral(".Caption")).value_or(QString()));
        }
        // findChildren is recursive, so every named descendant is translated under the form's
        // single section.
        TranslateNamed(form->findChildren<QObject*>(), translation, section);
    }
}

}  // namespace

void SetComponentStringProperty(QObject* component, ComponentText text, const QString& value) {
    // An empty value leaves the text as it is.
    if (value.isEmpty()) {
        return;
    }
    const TextSlot* slot =
        FindSlot(component, text == ComponentText::Caption ? TextKind::Caption : TextKind::Hint);
    if (slot != nullptr) {
        // Set directly without a record, so a later RestoreBuiltInTexts leaves this text, and a
        // recorded translation it overwrote is not restored.
        slot->setText(component, value);
    }
}

void TranslateComponents(std::initializer_list<QObject*> forms, const LanguageFile& translation) {
    TranslateForms(forms, &translation);
}

void TranslateForm(std::initializer_list<QObject*> forms) {
    const Translation translation = CurrentTranslation();
    // With no current translation get() is null, and the forms only get their built-in texts back.
    TranslateForms(forms, translation.get());
}

void TranslatePart(QObject* part, const QObject* form) {
    if (!part || !form) return;
    const Translation translation = CurrentTranslation();
    QList<QObject*> components = part->findChildren<QObject*>();
    // The part itself is handled first, then its descendants, all under the section of the form
    // given.
    components.prepend(part);
    TranslateNamed(components, translation.get(), FormSection(form));
}

void SetMemoLayoutText(QWidget* memo, const QString& text) {
    if (!Is<QPlainTextEdit>(memo) && !Is<QTextEdit>(memo)) return;
    SetMemoText(memo, text);
    // The count recorded here is the cap that MemoLineCount applies, so these lines become
    // translatable while lines appended later do not. Widgets other than memos are ignored before
    // anything is set.
    memo->setProperty(kLayoutLinesProperty, static_cast<int>(MemoLines(memo).size()));
}
