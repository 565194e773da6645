/*
 * Serves both result pages, the file-system half at step 6 and the sector half at step 8, chosen
 * once by half_. SetList places the half's preview widget below the heading. Until a list and its
 * images arrive, Content is null and the selection, count and show methods do nothing.
 * ValidatePage asks before leaving a non-empty list from which nothing was recovered.
 */
#include "wizard/forms/main/pages/preview_page.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>

#include "wizard/forms/preview/found_files_views.h"
#include "wizard/forms/preview/preview_drive_sectors.h"
#include "wizard/forms/preview/preview_file_system.h"
#include "wizard/forms/main/pages/page_warning.h"
#include "wizard/forms/widgets/page_parts.h"
#include "wizard/model/wizard_session.h"
#include "wizard/translation/translation.h"
#include "wizard/translation/translate_form.h"

TPreviewPage::TPreviewPage(WorkHalf half, QWidget* parent) : TWizardPage(parent), half_(half) {
    const bool fileSystem = half == WorkHalf::FileSystem;
    setObjectName(fileSystem ? QStringLiteral("PreviewFileSystemTabSheet") : QStringLiteral("PreviewDriveSectorsTabSheet"));
    layout_ = fileSystem
                  ? AddPageLayout(this, "PreviewFileSystemTopLabel",
                                  QStringLiteral("Step 6 of 9: View and recover files after file system scan"))
                  : AddPageLayout(this, "PreviewDriveSectorsTopLabel",
                                  QStringLiteral("Step 8 of 9: View and recover files after sectors scan"));
}

void TPreviewPage::SetList(TBaseSortedList* list, TPreviewImageLists* images) {
    // The old content widget is deleted first and the pointers are cleared, so a null list or
    // image set leaves the page with no content.
    delete Content;
    Content = nullptr;
    ListView = nullptr;
    list_ = list;
    if (!list || !images) return;
    if (half_ == WorkHalf::FileSystem) {
        Content = new TPreviewFileSystem(*list, *images, this);
    } else {
        Content = new TPreviewDriveSectors(*list, *images, this);
    }
    ListView = Content->ReportView();
    // Stretch factor 1 lets the preview take the page's remaining height under the heading.
    layout_->addWidget(Content, 1);
    // Made after the window was translated: its texts follow now.
    TranslatePart(Content, window());
    // The content's recover request is forwarded as this page's own RecoverRequested signal.
    connect(Content, &TPreviewContent::RecoverRequested, this, &TPreviewPage::RecoverRequested);
}

// Without a list the count is 0, which lets ValidatePage pass straight through.
std::size_t TPreviewPage::Count() const { return list_ ? list_->Count() : 0; }

std::vector<TBaseElement*> TPreviewPage::SelectedElements() const {
    return Content ? Content->SelectedElements() : std::vector<TBaseElement*>();
}

void TPreviewPage::SelectAll() {
    if (Content) Content->MiSelectAllClick();
}

// Only the selection is cleared; the list and the content widget stay.
void TPreviewPage::Reset() {
    if (Content) Content->Selection().clearSelection();
}

void TPreviewPage::TabSheetShow() {
    if (Content) Content->TabSheetShow();
}

void TPreviewPage::InitializePage() { TabSheetShow(); }

bool TPreviewPage::ValidatePage(const WizardSession& session) {
    // Files the auto-pilot recovered from this list count as restored: the question would
    // tell the user otherwise.
    const TWorkHalfState& state = session.StateOf(half_);
    // Auto-recovery counts only when it ran and recovered at least one file, so a finished run
    // with 0 recovered still asks.
    const bool autoRecovered = state.AutoRecoveryDone && state.Recovered() > 0;
    if (Count() == 0 || state.RecoverPressed || autoRecovered) return true;
    const QString text =
        half_ == WorkHalf::FileSystem
            ? TranslateString(
                  QStringLiteral("You haven't restored any of the files. Please make sure that you "
                                 "have marked all required files and pressed the \"Recover\" button "
                                 "in the current dialogue before you move on to the next step of "
                                 "the recovery process. Do you want to move on to the next step?"),
                  QStringLiteral("strNoFilesRestored1"))
            : TranslateString(
                  QStringLiteral("You haven't restored any of the files. Please make sure that you "
                                 "have marked all required files and pressed the \"Recover\" button "
                                 "in the current dialogue. Do you want to move on to the next step?"),
                  QStringLiteral("strNoFilesRestored2"));
    // Any answer other than No moves on; No keeps the user on this page.
    return Warn(window(), text, PromptButtons::YesNo) != kPromptNo;
}

QWidget* TPreviewPage::MainControl(const WizardSession&) const { return ListView; }
