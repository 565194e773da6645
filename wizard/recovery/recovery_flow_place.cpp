// Where a recovered file goes: its own name when it is free, else by the answer of the
// file-exists dialog for an earlier file, else a numbered name.

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include "wizard/forms/recovery/recovery_file_exists_form.h"
#include "wizard/recovery/recovery_flow.h"
#include "wizard/recovery/recovery_texts.h"
#include "wizard/recovery/save_name_dialog.h"
#include "wizard/services/prompt_service.h"
#include "wizard/settings/settings_values.h"
#include "wizard/utilities/utility_messages.h"

namespace {

// A name read from the save dialog must be one entry of the folder it names.
bool IsPlainName(const QString& name) {
    // Refuses an empty name, "." and "..", anything with a slash or NUL, and more than 255 bytes
    // of UTF-8, so the name stays one entry of the chosen folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name.toUtf8().size() <= 255;
}

}  // namespace

std::optional<PlacedFile> RecoveryFlow::Place(const std::shared_ptr<const RecoveryFolder>& folder,
                                              const std::string& name, TRecoveringFilesForm& progress,
                                              FileOutcome& failure) {
    // Any return without a file that does not set EndRun leaves this value, meaning only this file
    // is lost.
    failure = FileOutcome::NotRecovered;
    // Used only for log lines; the file itself is reached through the folder's descriptor.
    const QString path = folder->realPath() + QString::fromStdString(name);
    // A name that changes between the look and the creation is looked at again.
    for (;;) {
        switch (placement_->Inspect(*folder, name)) {
            case RecoveryPlacement::NameState::Free:
                if (auto file = placement_->ReserveNew(folder, name)) return file;
                // Something took the name after Inspect looked, so O_EXCL failed; the name is
                // looked at again instead of being reported as an error.
                if (errno == EEXIST) continue;
                NotCreated(path, progress);
                return std::nullopt;
            case RecoveryPlacement::NameState::Occupied:
                // A link, folder, device, this run's own file or an unreadable entry is never
                // asked about; it gets a numbered name at once.
                return PlaceNumbered(folder, name, progress);
            // Only a regular file from before the run reaches the question below.
            case RecoveryPlacement::NameState::EarlierFile:
                break;
        }
        switch (AskAboutEarlierFile(path)) {
            case EarlierFileChoice::Rename:
                return PlaceNumbered(folder, name, progress);
            case EarlierFileChoice::Overwrite:
                if (auto file = placement_->ClaimEarlier(folder, name)) {
                    progress.Log(RecoveryLine(kRecoveryOverwriting, path));
                    return file;
                }
                // The file changed between the look and the claim, so the name is inspected anew.
                // The question is put again only if the stored answer was for one file.
                continue;
            case EarlierFileChoice::SaveAs:
                if (auto file = PlaceChosen(folder, name, progress)) return file;
                // A cancelled save dialog ends the whole run, not just this file.
                failure = FileOutcome::EndRun;
                return std::nullopt;
            case EarlierFileChoice::EndRun:
                failure = FileOutcome::EndRun;
                return std::nullopt;
        }
    }
}

// Must be called right after the failing system call, because it reads errno.
void RecoveryFlow::NotCreated(const QString& path, TRecoveringFilesForm& progress) {
    // The system's words say why: no permission, no space, a read-only file system.
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    // The system's text goes into the log line and is also passed on alone as the reason.
    NotWritten(progress, RecoveryLine(kRecoveryCantCreateFile, path, why), why);
}

// The dialog's No holds for one file, as its Yes does: the next taken name is asked about.
static_assert(kFileExistsAskAgain == TRecoveryFileExistsForm::kResultNo);

RecoveryFlow::EarlierFileChoice RecoveryFlow::AskAboutEarlierFile(const QString& path) {
    // Held in the session, so an answer other than Yes or No keeps applying to every later earlier
    // file without a dialog.
    int& answer = session_.FileExistsAnswer;
    // With overwrite confirmations turned off, every earlier file is overwritten, whatever was
    // answered before.
    if (!Settings().ConfirmationsFileOverwrite) answer = TRecoveryFileExistsForm::kResultYesToAll;
    // Only a one-file answer is asked anew; because kFileExistsAskAgain equals kResultNo, it makes
    // the next call show the dialog.
    if (answer == TRecoveryFileExistsForm::kResultYes || answer == TRecoveryFileExistsForm::kResultNo) {
        answer = ShowFileExistsDialog(path);
    }
    switch (answer) {
        // Ok stays stored, so every later earlier file gets a numbered name too.
        case TRecoveryFileExistsForm::kResultOk: return EarlierFileChoice::Rename;
        case TRecoveryFileExistsForm::kResultYes:
        case TRecoveryFileExistsForm::kResultYesToAll: return EarlierFileChoice::Overwrite;
        // No to all stays stored, so every later earlier file goes to the save dialog as well.
        case TRecoveryFileExistsForm::kResultNo:
        case TRecoveryFileExistsForm::kResultNoToAll: return EarlierFileChoice::SaveAs;
        // Any other answer ends the run, and since it is stored it ends any later call at once
        // too.
        default: return EarlierFileChoice::EndRun;
    }
}

std::optional<PlacedFile> RecoveryFlow::PlaceNumbered(const std::shared_ptr<const RecoveryFolder>& folder,
                                                      const std::string& name, TRecoveringFilesForm& progress) {
    // On failure errno separates the cases: EEXIST means no number up to the limit was free, and
    // anything else is a system error.
    auto file = placement_->ReserveNumbered(folder, name);
    if (file) {
        progress.Log(RecoveryLine(kRecoveryAutoRename, file->realPath()));
    } else if (errno != EEXIST) {
        // The original name is logged, since no numbered name was made.
        NotCreated(folder->realPath() + QString::fromStdString(name), progress);
    } else {
        NotWritten(progress, RecoveryLine(kRecoveryNoFreeName, folder->realPath() + QString::fromStdString(name)),
                   RecoveryLine(kReasonNoFreeName));
    }
    // Empty on failure, and Place's `failure` then stays NotRecovered.
    return file;
}

std::optional<PlacedFile> RecoveryFlow::PlaceChosen(const std::shared_ptr<const RecoveryFolder>& folder,
                                                    const std::string& name, TRecoveringFilesForm& progress) {
    // Starts from the recovered file's name and then carries the last name typed, so a refused
    // choice is offered again for editing.
    QString suggestion = QString::fromStdString(name);
    for (;;) {
        const std::optional<QString> chosen = AskSaveName(host_.DialogOwner(), folder->realPath(), suggestion);
        // Cancelled; Place turns this into the end of the run.
        if (!chosen) return std::nullopt;
        const QFileInfo info(*chosen);
        suggestion = info.fileName();
        const std::string chosenName = suggestion.toStdString();
        // Any folder the user can reach is allowed, but Checked still refuses one that is not a
        // folder or is on the source.
        const auto [chosenFolder, opened] = placement_->OpenChosenFolder(info.absolutePath());
        std::optional<PlacedFile> file;
        // A refused folder or name leaves `file` empty and falls through to the refusal below.
        if (chosenFolder && IsPlainName(suggestion)) {
            switch (placement_->Inspect(*chosenFolder, chosenName)) {
                // If the name is taken between the look and the creation, ReserveNew fails and the
                // user is asked again.
                case RecoveryPlacement::NameState::Free:
                    file = placement_->ReserveNew(chosenFolder, chosenName);
                    break;
                case RecoveryPlacement::NameState::EarlierFile: {
                    const Prompt replace{RecoveryLine(kConfirmReplaceFile, *chosen), QString(),
                                         PromptButtons::YesNo, PromptIcon::Warning, host_.DialogOwner()};
                    // Answering No goes straight back to the save dialog without the refusal
                    // message.
                    if (promptService().ask(replace) != kPromptYes) continue;
                    file = placement_->ClaimEarlier(chosenFolder, chosenName);
                    break;
                }
                // A link, folder, device or file of this run is never written over, so the name is
                // refused.
                case RecoveryPlacement::NameState::Occupied:
                    break;
            }
        }
        if (file) {
            progress.Log(RecoveryLine(kRecoveryRename, file->realPath()));
            return file;
        }
        // Only a folder on the source drive gets its own message; every other failure gets the
        // name-refused text with the full chosen path.
        const QString refusal = opened == RecoveryPlacement::FolderResult::OnSource
                                    ? SameDriveRefusal()
                                    : RecoveryLine(kRecoveryNameRefused, *chosen);
        promptService().ask({refusal, QString(), PromptButtons::Ok, PromptIcon::Warning, host_.DialogOwner()});
    }
}
