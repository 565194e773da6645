/*
 * Shows DataStorage's file formats as a two-level checkbox tree, with category roots over format
 * nodes. A popup menu checks, adds, modifies, removes and resets formats, and there is a file-name
 * row and filter slide buttons. LoadFileFormats rebuilds the whole tree from
 * DataStorage->Formats(). It stores each format's address as node data and maps it in
 * formatIndexes_ to the format's index in that list. Every later action goes from a node to that
 * index and writes back through DataStorage. Adding, removing, resetting and a change of category
 * end in LoadFileFormats, so the tree and map match the list again.
 */
#include "wizard/forms/types/types_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/scope_exit.h"
#include "wizard/forms/tree/checkbox_images.h"
#include "wizard/forms/tree/ex_image_list.h"
#include "wizard/forms/tree/qarn_tree_view.h"
#include "wizard/forms/types/filter_slide.h"
#include "wizard/forms/types/format_categories.h"
#include "wizard/forms/types/format_icons.h"
#include "wizard/forms/types/format_prop_form.h"
#include "wizard/forms/types/format_texts.h"
#include "wizard/forms/types/format_tree_order.h"
#include "wizard/forms/widgets/form_widgets.h"
#include "wizard/forms/widgets/list_rebuild.h"
#include "wizard/model/formats/data_storage.h"
#include "wizard/services/prompt_service.h"
#include "wizard/translation/translation.h"

namespace {

// These are indexes into the checkbox state images. A format's Search flag is set exactly when its
// node shows kChecked.
constexpr int kUnchecked = 1;
constexpr int kChecked = 2;

// For example, a format titled "JPEG" with description "Image" reads "JPEG (Image)", with the
// description passed through TranslatedFormatText.
QString NodeText(const TFormat& format) {
    return QString::fromStdString(format.Title) + QStringLiteral(" (") +
           TranslatedFormatText(QString::fromStdString(format.Description)) + u')';
}

int SearchState(const TFormat& format) {
    return format.Search ? kChecked : kUnchecked;
}

}  // namespace

// icons_ is made in the initializer list because buildLayout hands its image list to the tree
// view. slide_ needs both filter buttons, so it is made after buildLayout.
TTypesPanel::TTypesPanel(QWidget* page)
    : QFrame(page), icons_(std::make_unique<FormatIcons>(this)) {
    setObjectName(QStringLiteral("TypesPanel"));
    buildLayout();
    slide_ = new FilterSlide(this, showFiltersButton_, hideFiltersButton_);
    raise();
}

TTypesPanel::~TTypesPanel() = default;

void TTypesPanel::buildLayout() {
    QLabel* treeLabel = NamedLabel(this, "TypesLabel1",
                                   QStringLiteral("File types that should be searched for and recovered:"));

    checkboxImages_ = Named(new TexImageList(QSize(16, 16), this), "ImageListCheckboxes");
    AddCheckboxStateImages(*checkboxImages_);

    treeView_ = Named(new TqarnTreeView(this), "TypesTreeView");
    treeView_->setImages(icons_->list());
    treeView_->setStateImages(checkboxImages_);
    treeView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeView_->setStateIgnore(0);
    treeView_->setStateRecursion(true);
    treeLabel->setBuddy(treeView_);
    // A tree click, not a check change, starts the sync. TypesTreeViewClick then rereads every
    // format node's state.
    connect(treeView_, &TqarnTreeView::treeClicked, this, [this] { TypesTreeViewClick(); });

    popupMenu_ = Named(new QMenu(this), "TypesPopupMenu");
    addMenuItem("TypesMiCheckAll", QStringLiteral("&Check All"), &TTypesPanel::TypesMiCheckAllClick);
    addMenuItem("TypesMiUncheckAll", QStringLiteral("&Uncheck All"),
                &TTypesPanel::TypesMiUncheckAllClick);
    addMenuItem("TypesMiInverseCheck", QStringLiteral("&Inverse Check"),
                &TTypesPanel::TypesMiInverseCheckClick);
    Named(popupMenu_->addSeparator(), "TypesMiSeparator1");
    addMenuItem("TypesMiAdd", QStringLiteral("&Add..."), &TTypesPanel::TypesMiAddClick);
    addMenuItem("TypesMiModify", QStringLiteral("&Modify..."), &TTypesPanel::TypesMiModifyClick);
    addMenuItem("TypesMiRemove", QStringLiteral("&Remove..."), &TTypesPanel::TypesMiRemoveClick);
    Named(popupMenu_->addSeparator(), "TypesMiSeparator2");
    addMenuItem("TypesMiResetToDefaults", QStringLiteral("Reset to &Defaults"),
                &TTypesPanel::TypesMiResetToDefaultsClick);
    treeView_->setPopupMenu(popupMenu_);

    QLabel* filenameLabel = NamedNote(
        this, "TypesLabel2",
        QStringLiteral(
            "Additionally search for any files by their names (you can use wildcards in them):"));
    filenameCheckBox_ = Named(
        new QCheckBox(QStringLiteral("File name (report*.doc; *.txt; *.wri ...):"), this),
        "TypesFilenameCheckBox");
    filenameEdit_ = Named(new QLineEdit(this), "TypesFilenameEdit");

    showFiltersButton_ = Named(new QPushButton(QStringLiteral("&Show File Filters >>"), this),
                               "TypesShowFiltersButton");
    connect(showFiltersButton_, &QPushButton::clicked, this,
            [this] { TypesShowFiltersButtonClick(); });
    // Not Alt+H: that is the window's Help.
    hideFiltersButton_ = Named(new QPushButton(QStringLiteral("H&ide File Filters <<"), this),
                               "TypesHideFiltersButton");
    connect(hideFiltersButton_, &QPushButton::clicked, this,
            [this] { TypesHideFiltersButtonClick(); });

    auto* filenameRow = new QHBoxLayout;
    filenameRow->addWidget(filenameCheckBox_);
    filenameRow->addWidget(filenameEdit_, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(showFiltersButton_);
    buttonRow->addWidget(hideFiltersButton_);
    // Tight: with the filters shown the panel keeps the page's height less 187 pixels.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(treeLabel);
    layout->addWidget(treeView_, 1);
    layout->addWidget(filenameLabel);
    layout->addLayout(filenameRow);
    layout->addLayout(buttonRow);
}

QAction* TTypesPanel::addMenuItem(const char* name, const QString& text,
                                  void (TTypesPanel::*handler)()) {
    QAction* item = Named(popupMenu_->addAction(text), name);
    // handler is a pointer to a member function, called on this panel when the item is triggered.
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
}

bool TTypesPanel::filtersShown() const {
    return slide_->filtersShown();
}

void TTypesPanel::LoadFileFormats() {
    // Each node's data points into this list, and formatIndexes_ holds positions in it.
    const TFormatsList& formats = DataStorage->Formats();
    {
        // The tree rebuilds in one piece, its node updates gathered into one.
        const ListRebuild rebuilding(treeView_);
        treeView_->beginUpdate();
        // ScopeExit is declared after ListRebuild and so is destroyed first. endUpdate therefore
        // runs before repaints and the normal cursor come back, and it also runs if an exception
        // leaves the block.
        const ScopeExit updated([this] { treeView_->endUpdate(); });
        // The nodes and both maps are cleared together, because both maps refer to the tree's
        // nodes.
        treeView_->nodes()->clear();
        formatIndexes_.clear();
        rootCategories_.clear();

        const FormatCategories categories(formats);
        QHash<QString, TqarnTreeNode*> roots;
        // One root is made per category, in the order categories.sorted() gives. Each root is
        // keyed by its untranslated spelling so that ShowTranslatedTexts can retranslate it later.
        for (const QString& category : categories.sorted()) {
            TqarnTreeNode* root = treeView_->insertNode(nullptr, 0, TranslatedFormatText(category),
                                                        FormatIcons::kFolder, nullptr);
            roots.insert(category, root);
            rootCategories_.insert(root, category);
        }
        for (const std::size_t i : FormatsInTreeOrder(formats)) {
            const TFormat& format = formats[i];
            // Deleted formats stay in the list, so the indexes stay stable, but they get no node
            // and no entry in formatIndexes_.
            if (format.Deleted) {
                continue;
            }
            TqarnTreeNode* root =
                roots.value(categories.spellingOf(QString::fromStdString(format.Category)));
            // The node's data is the format's address. forEachFormatNode and selectedFormat read
            // it back as const and look it up in formatIndexes_.
            TqarnTreeNode* node =
                treeView_->insertNode(root, -1, NodeText(format),
                                      icons_->indexOf(format.DefaultExtension),
                                      const_cast<TFormat*>(&format));
            treeView_->setStateIndex(node, SearchState(format));
            formatIndexes_.emplace(&format, i);
        }
    }
    // The tree is expanded after the rebuild scope, once repaints are on again.
    treeView_->expandAll();
}

// Walks exactly two levels, roots and then their children, and treats every child as a format
// node. formatIndexes_.at throws std::out_of_range for a node whose data is not in the map.
template <typename Visit>
void TTypesPanel::forEachFormatNode(Visit visit) const {
    const TqarnTreeModel* nodes = treeView_->nodes();
    for (int row = 0; row < nodes->rootCount(); ++row) {
        const TqarnTreeNode* root = nodes->root(row);
        for (int child = 0; child < root->childCount(); ++child) {
            TqarnTreeNode* node = root->child(child);
            visit(node, formatIndexes_.at(static_cast<const TFormat*>(node->data())));
        }
    }
}

void TTypesPanel::ShowTranslatedTexts() {
    for (auto root = rootCategories_.cbegin(); root != rootCategories_.cend(); ++root) {
        // Roots are retranslated from the untranslated category kept in rootCategories_, not from
        // an earlier translation.
        treeView_->setNodeText(root.key(), TranslatedFormatText(root.value()));
    }
    const TFormatsList& formats = DataStorage->Formats();
    forEachFormatNode([this, &formats](TqarnTreeNode* node, std::size_t index) {
        // Format node texts are rebuilt from the format itself, which also retranslates the
        // description.
        treeView_->setNodeText(node, NodeText(formats[index]));
    });
}

bool TTypesPanel::selectedFormat(TqarnTreeNode*& node, std::size_t& index) const {
    node = treeView_->selectedNode();
    // Level 0 is a category root, which has no format. No selection or a root selection gives
    // false and leaves index untouched.
    if (node == nullptr || node->level() < 1) {
        return false;
    }
    index = formatIndexes_.at(static_cast<const TFormat*>(node->data()));
    return true;
}

void TTypesPanel::stopThumbnails() const {
    // Does nothing when no callback has been set.
    if (stopThumbnails_) {
        stopThumbnails_();
    }
}

void TTypesPanel::TypesTreeViewClick() {
    // Copies every format node's check state into its format's Search flag, so a click that
    // changed one node or a whole category is stored in full.
    forEachFormatNode([](const TqarnTreeNode* node, std::size_t index) {
        DataStorage->SetSearch(index, node->stateIndex() == kChecked);
    });
}

// next maps a node's current state index to its new one. The tree and DataStorage are updated node
// by node.
void TTypesPanel::setAllStates(int (*next)(int state)) {
    forEachFormatNode([this, next](TqarnTreeNode* node, std::size_t index) {
        const int state = next(node->stateIndex());
        treeView_->setStateIndex(node, state);
        DataStorage->SetSearch(index, state == kChecked);
    });
}

void TTypesPanel::TypesMiCheckAllClick() {
    setAllStates([](int) { return kChecked; });
}

void TTypesPanel::TypesMiUncheckAllClick() {
    setAllStates([](int) { return kUnchecked; });
}

void TTypesPanel::TypesMiInverseCheckClick() {
    // kChecked becomes kUnchecked, and any other state, kUnchecked included, becomes kChecked.
    setAllStates([](int state) { return state == kChecked ? kUnchecked : kChecked; });
}

void TTypesPanel::TypesShowFiltersButtonClick() {
    slide_->showFilters();
}

void TTypesPanel::TypesHideFiltersButtonClick() {
    slide_->hideFilters();
}

void TTypesPanel::TypesMiResetToDefaultsClick() {
    // Thumbnails are stopped before the formats are reset. The tree is rebuilt afterwards because
    // the formats and their indexes may have changed.
    stopThumbnails();
    DataStorage->ResetToDefaults();
    LoadFileFormats();
}

void TTypesPanel::TypesMiAddClick() {
    // Starts from a default TFormat. If the dialog is cancelled, storage and tree stay as they
    // were.
    TFormat format;
    if (EditFormatProperties(format, window())) {
        stopThumbnails();
        // The tree is rebuilt so that the new format gets its node under its category.
        DataStorage->AppendFormat(std::move(format));
        LoadFileFormats();
    }
    // Focus returns to the tree whether or not the dialog was accepted.
    treeView_->setFocus();
}

void TTypesPanel::TypesMiModifyClick() {
    TqarnTreeNode* node = nullptr;
    std::size_t index = 0;
    if (!selectedFormat(node, index)) {
        return;
    }
    // Edits a copy, so a cancelled dialog changes nothing. The old category is kept to choose
    // between updating the one node and a full rebuild.
    TFormat format = DataStorage->Formats()[index];
    const std::string category = format.Category;
    if (EditFormatProperties(format, window())) {
        DataStorage->ChangeFormat(index, format);
        treeView_->setNodeText(node, NodeText(format));
        treeView_->setStateIndex(node, SearchState(format));
        // A new category means the node must move under another root, which only a rebuild does.
        // Otherwise only this node's text and check state are updated.
        if (format.Category != category) {
            LoadFileFormats();
        }
    }
    treeView_->setFocus();
}

void TTypesPanel::TypesMiRemoveClick() {
    TqarnTreeNode* node = nullptr;
    std::size_t index = 0;
    if (!selectedFormat(node, index)) {
        return;
    }
    TFormat format = DataStorage->Formats()[index];
    Prompt prompt;
    prompt.caption = TranslateString(QStringLiteral("Confirmation"), QStringLiteral("strConfirmation"));
    prompt.text = TranslateFormat(QStringLiteral("strFileFormatRemove"),
                                  QStringLiteral("Do you really want to remove the \"%s\" file format?"),
                                  QString::fromStdString(format.Title));
    prompt.buttons = PromptButtons::YesNo;
    prompt.icon = PromptIcon::None;
    prompt.owner = window();
    if (promptService().ask(prompt) == kPromptYes) {
        // The format is marked Deleted and stored back rather than erased, so other formats keep
        // their indexes. The rebuild then leaves it out.
        format.Deleted = true;
        DataStorage->ChangeFormat(index, format);
        LoadFileFormats();
    }
    treeView_->setFocus();
}
