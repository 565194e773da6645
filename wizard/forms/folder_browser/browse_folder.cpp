/*
 * Puts the folder browser's result and the destination check in one place. BrowseForFolder runs a
 * browser, the caller's or one made for the purpose, rooted at the Computer item with its path
 * shown. It answers nothing on a cancel or an empty path. AcceptsTargetFolder asks TargetFaultOf
 * about the edit's text and, on any fault, shows a warning worded for that fault, then hands focus
 * back to the edit with its text selected.
 */
#include "wizard/forms/folder_browser/browse_folder.h"

#include <QLineEdit>
#include <QWidget>

#include "wizard/forms/folder_browser/pb_folder_dialog.h"
#include "wizard/services/prompt_service.h"
#include "wizard/translation/translation.h"
#include "wizard/utilities/target_folder.h"

std::optional<QString> BrowseForFolder(TPBFolderDialog& browser, const QString& start) {
    // With an empty start, the browser opens where it already is.
    if (!start.isEmpty()) browser.SetFolder(start);
    // Execute is checked first, so the folder is read only after an accepted run. An accepted
    // choice with an empty path counts as a cancel.
    if (!browser.Execute() || browser.Folder().isEmpty()) return std::nullopt;
    return browser.Folder();
}

std::optional<QString> BrowseForFolder(QWidget* parent, const QString& start) {
    TPBFolderDialog browser(static_cast<QObject*>(parent));
    browser.setObjectName(QStringLiteral("BrowseFolderDialog"));
    browser.SetFlags(BrowseInfoFlag::ShowPath);
    browser.SetRootFolder(TSHFolders::foMyComputer);
    return BrowseForFolder(browser, start);
}

namespace {

QString TargetFaultText(TargetFault fault, const QString& folder) {
    switch (fault) {
        case TargetFault::SystemFolder:
            return TranslateFormat(QStringLiteral("strTargetFolderSystem"),
                                   QStringLiteral("%s is the system's root folder or a folder of the system's "
                                                  "kernel: recovered files can't be saved there. Please choose "
                                                  "another folder."),
                                   folder);
        case TargetFault::NotAFolder:
            return TranslateFormat(QStringLiteral("strTargetFolderNotAFolder"),
                                   QStringLiteral("%s is a file, not a folder. Please choose a folder for the "
                                                  "recovered files."),
                                   folder);
        case TargetFault::NotWritable:
            return TranslateFormat(QStringLiteral("strTargetFolderNotWritable"),
                                   QStringLiteral("Recovered files can't be saved in %s: the folder can't be "
                                                  "written to or made there. Please choose another folder."),
                                   folder);
        // Every fault not named above gets the description of what a usable path looks like.
        default:
            return TranslateString(QStringLiteral("Please enter the full path of the folder for the recovered "
                                                  "files: it begins with \"/\" and holds no \"//\" and none of the "
                                                  "characters \\ * ? \" < > |"),
                                   QStringLiteral("strTargetFolderNotUsable"));
    }
}

}  // namespace

bool AcceptsTargetFolder(QLineEdit& edit) {
    const TargetFault fault = TargetFaultOf(edit.text());
    if (fault == TargetFault::None) return true;
    // A modal warning over the edit's window. Its answer is not used, since Ok is the only button.
    promptService().ask({TargetFaultText(fault, edit.text()),
                         TranslateString(QStringLiteral("Warning"), QStringLiteral("strWarning")),
                         PromptButtons::Ok, PromptIcon::Warning, edit.window()});
    // Focus and selection are set after the prompt closes, so the user can retype at once.
    edit.setFocus(Qt::OtherFocusReason);
    edit.selectAll();
    return false;
}
