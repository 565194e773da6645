/*
 * Runs one recovery pass over the selected elements. DoRealRecovery sets up the progress window, a
 * fresh RecoveryPlacement and an empty tally, then calls DoRecoverFile for each element in turn.
 * Each file goes through the abort check, SettleSize, OpenTarget, naming and Place. Write then
 * copies through the engine and logs and tallies the engine's outcome via Written or NotWritten.
 * placement_, tally_ and filesLeft_ are shared by these steps for the run, and any step can return
 * EndRun, which stops the loop.
 */
#include "wizard/recovery/recovery_flow.h"

#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>

#include <cstring>

#include "engine/recovery/recovery_writer.h"
#include "engine/scope_exit.h"
#include "engine/sector_size.h"
#include "wizard/bridge/busy_gate.h"
#include "wizard/forms/recovery/recover_form.h"
#include "wizard/model/found_files/base_element.h"
#include "wizard/recovery/engine_copy.h"
#include "wizard/recovery/file_name_rules.h"
#include "wizard/recovery/recovery_texts.h"
#include "wizard/recovery/source_check.h"
#include "wizard/services/prompt_service.h"
#include "wizard/settings/settings_values.h"
#include "wizard/translation/translation.h"
#include "wizard/utilities/target_folder.h"
#include "wizard/utilities/text/number_text.h"
#include "wizard/utilities/utility_messages.h"

bool DontAskProbableSize = false;

namespace {

// The element's name as the log and the window show it; SafeName derives the on-disk name from it.
QString ElementName(const TBaseElement& element) { return QString::fromStdString(element.Name()); }

// The engine's copy of `record` into `target`, its progress posted to `window`: the
// request as the engine left it. One that never ran says nothing was written.
std::unique_ptr<RecoveryRequest> CopyThroughEngine(const FoundFileRecord& record, const std::u16string& target,
                                                   HWND window) {
    auto request = std::make_unique<RecoveryRequest>();
    // Set before any check, so a request the engine never sees reads as nothing written, with no
    // sector guess.
    request->Outcome = kRecoveryNotCreated;
    request->GuessedFromSector = kRecoveryNoGuess;
    // An empty target, or one that reaches TargetPath's capacity, is refused before the engine is
    // called; a shorter one leaves at least one element of TargetPath after the copied name.
    if (target.empty() || target.size() >= kRecoveryTargetCapacity) return request;
    request->Options = kRecoveryDefaultOptions;
    request->ProgressWindow = window;
    std::copy(target.begin(), target.end(), request->TargetPath);
    // Read by the engine during the call; the name is not its business.
    FoundFileRecord copy = record;
    copy.Name = nullptr;
    // The request points at this local copy only for the call; it is cleared below so the returned
    // request holds no pointer to it.
    request->Record = &copy;
    // A copy that never ran overrides whatever Outcome the request holds.
    if (!RunEngineCopy(*request)) request->Outcome = kRecoveryNotCreated;
    request->Record = nullptr;
    return request;
}

}  // namespace

RecoveryFlow::RecoveryFlow(RecoveryHost& host, WizardSession& session, int renameLimit)
    : host_(host), session_(session), renameLimit_(renameLimit) {}

RecoveryFlow::~RecoveryFlow() = default;

// Prefills the dialog from the settings and writes back only on OK, with the folder ending in a
// delimiter. The keep-structure option appears for the file-system list only, and folders on the
// source drive are checked through the host.
bool RecoveryFlow::AskDestination(bool fileSystemList) {
    SettingsValues& settings = Settings();
    TRecoverForm form(host_.DialogOwner());
    if (fileSystemList) form.ShowKeepFolderStructure();
    form.SetDestinationFolder(settings.RecoveryTargetFolder);
    form.SetKeepFolderStructure(settings.RecoveryKeepFolderStructure);
    form.SetSourceDriveCheck([this](const QString& folder) {
        return FolderOnSource(folder, [this](const struct stat& status) { return host_.OnSourceDrive(status); });
    });
    if (form.exec() != TRecoverForm::kResultOk) return false;
    settings.RecoveryTargetFolder = WithTargetDelimiter(form.DestinationFolder());
    settings.RecoveryKeepFolderStructure = form.KeepFolderStructure();
    return true;
}

bool RecoveryFlow::DoRealRecovery(bool fileSystemList) {
    // A run pumps events while it waits; it never starts inside another long action.
    if (BusyScope::held()) return false;
    // Every run starts by asking again about taken names, whatever the last run remembered.
    session_.FileExistsAnswer = kFileExistsAskAgain;
    const SettingsValues& settings = Settings();
    // Under the auto-pilot no dialog is shown, and the stored destination is used as it stands.
    if (!settings.RecoveryAutoPilot && !AskDestination(fileSystemList)) return false;

    const std::vector<TBaseElement*> selected = host_.SelectedElements(fileSystemList);
    const int count = static_cast<int>(selected.size());
    // A child of the main window: shown centred on it, and above it.
    progress_ = std::make_unique<TRecoveringFilesForm>(&host_.EngineRecord().WorkFlag, host_.DialogOwner());
    // Replacing progress_ deletes the previous run's window. The placement is fresh each run, so
    // the root is opened anew at the run's first file.
    placement_ = std::make_unique<RecoveryPlacement>(
        FoldersCheckedOncePerDevice([this](const struct stat& status) { return host_.OnSourceDrive(status); }),
        renameLimit_);
    TRecoveringFilesForm& progress = *progress_;
    progress.SetFileCount(count);
    progress.show();
    progress.repaint();
    progress.Log(RecoveryLine(kRecoveryStarted));

    tally_ = RecoveryTally();
    bool result = true;
    {
        // OK in place of Abort when the run ends, however it ends.
        const ScopeExit runEnd([&progress] { progress.ShowOkButton(); });
        int done = 0;
        for (TBaseElement* element : selected) {
            // Counts this file and all after it. With 10 files and 2 done, 8 are counted as not
            // written if the target root fails here.
            filesLeft_ = count - done;
            progress.ShowTotal(done, count);
            progress.ShowFile(ElementName(*element), FormatNumberText(element->Size()));
            const FileOutcome outcome = DoRecoverFile(*element, progress);
            if (outcome == FileOutcome::EndRun) {
                progress.Log(RecoveryLine(kRecoveryAborted));
                result = false;
                break;
            }
            // A file that was not written keeps its bar where the copy left it.
            if (outcome == FileOutcome::Recovered || outcome == FileOutcome::Overwritten) progress.FinishFile();
            // Only Recovered counts in the session; an overwritten file finishes its bar but is
            // not counted.
            if (outcome == FileOutcome::Recovered) CountRecovered(fileSystemList, *element);
            ++done;
            // Lets the window repaint and its Abort register, which DoRecoverFile checks before
            // the next file.
            QCoreApplication::processEvents();
        }
        if (result) {
            progress.SetTotalDone(done);
            progress.Log(RecoveryLine(kRecoveryFinished));
        }
        progress.Log(tally_.Summary(count));
    }
    // Released before any prompt; the progress window and the tally stay for the closing steps.
    placement_.reset();
    const bool allWritten = tally_.NotWritten() == 0;
    // Under the auto-pilot a run that ends cleanly closes its window; otherwise the window stays
    // open to be read.
    if (result && allWritten && settings.RecoveryAutoPilot) {
        progress.close();
        return result;
    }
    // Its OK takes Return and Esc.
    progress.activateWindow();
    // The warning prompt is only for runs without the auto-pilot; under it, the summary line in
    // the window stands alone.
    if (!allWritten && !settings.RecoveryAutoPilot) {
        const QString caption = TranslateString(QStringLiteral("Warning"), QStringLiteral("strWarning"));
        promptService().ask({tally_.Summary(count), caption, PromptButtons::Ok, PromptIcon::Warning, &progress});
    }
    return result;
}

RecoveryFlow::FileOutcome RecoveryFlow::DoRecoverFile(TBaseElement& element, TRecoveringFilesForm& progress) {
    // Abort is checked before each file, so an abort asked for during a copy ends the run at the
    // next file.
    if (progress.AbortRequested()) return FileOutcome::EndRun;
    // When SettleSize returns an outcome, the file ends with it before any folder is opened.
    if (const auto outcome = SettleSize(element, progress)) return *outcome;

    // failure carries back from OpenTarget and Place whether the run ends or only this file is
    // skipped.
    FileOutcome failure = FileOutcome::NotRecovered;
    const std::shared_ptr<const RecoveryFolder> folder = OpenTarget(element, progress, failure);
    if (!folder) return failure;
    const std::string name = SafeName(ElementName(element));
    progress.Log(RecoveryLine(kRecoveringFileFromTo, ElementName(element), QString::fromStdString(element.Path()),
                              folder->realPath()));
    const std::optional<PlacedFile> file = Place(folder, name, progress, failure);
    if (!file) return failure;
    return Write(element, *file, progress);
}

std::shared_ptr<const RecoveryFolder> RecoveryFlow::OpenTarget(TBaseElement& element, TRecoveringFilesForm& progress,
                                                               FileOutcome& failure) {
    const SettingsValues& settings = Settings();
    // The root is opened once per run, by the first file that reaches this point.
    if (!placement_->RootOpen()) {
        const QString root = settings.RecoveryTargetFolder;
        const auto opened = placement_->OpenRoot(root);
        if (opened != RecoveryPlacement::FolderResult::Opened) {
            // The run ends here: this file and every one after it are not written.
            if (opened == RecoveryPlacement::FolderResult::OnSource) {
                progress.Log(SameDriveRefusal());
                tally_.CountNotWritten(RecoveryLine(kReasonOnSource), filesLeft_);
            } else {
                progress.Log(RecoveryLine(kCantCreateFolder, root));
                tally_.CountNotWritten(RecoveryLine(kReasonFolder), filesLeft_);
            }
            failure = FileOutcome::EndRun;
            return nullptr;
        }
    }
    std::vector<std::string> parts;
    if (settings.RecoveryKeepFolderStructure) parts = SafeFolderParts(QString::fromStdString(element.Path()));
    auto [folder, result] = placement_->OpenFolder(parts);
    if (folder) return folder;
    // Used only for the log line: the root followed by each part and a slash, so parts Docs and
    // Work give the root plus Docs/Work/.
    QString path = settings.RecoveryTargetFolder;
    for (const std::string& part : parts) path += QString::fromStdString(part) + QLatin1Char('/');
    if (result == RecoveryPlacement::FolderResult::OnSource) {
        NotWritten(progress, SameDriveRefusal(), RecoveryLine(kReasonOnSource));
    } else {
        NotWritten(progress, RecoveryLine(kCantCreateFolder, path), RecoveryLine(kReasonFolder));
    }
    // A subfolder that fails skips only this file; the next file tries its own folder.
    failure = FileOutcome::NotRecovered;
    return nullptr;
}

RecoveryFlow::FileOutcome RecoveryFlow::Write(TBaseElement& element, const PlacedFile& file,
                                              TRecoveringFilesForm& progress) {
    // Right before the engine opens it: the name must still be the file placed there,
    // as a FIFO or link put in its place would block or redirect the open.
    if (!placement_->StillPlaced(file)) {
        NotWritten(progress, RecoveryLine(kRecoveryTargetChanged, file.realPath()), RecoveryLine(kReasonReplaced));
        return FileOutcome::NotRecovered;
    }
    const std::unique_ptr<RecoveryRequest> copy =
        CopyThroughEngine(element.Record(), file.enginePath(), progress.ProgressWindow());
    // Called after the copy returns and before the outcome is logged.
    progress.HandleQueuedProgress();
    const QString path = file.realPath();
    // Each file counts by what the engine says of its copy, not by read errors that
    // arrived meanwhile (a thumbnail read, a hole inside the file) or by its length.
    switch (copy->Outcome) {
        case kRecoveryWhole:
        // A tail the engine could not read still counts as written, and is logged as cut at the
        // end.
        case kRecoveryTailUnreadable:
            return Written(element, file, *copy, progress);
        // Data that ended early, like a write failure, leaves the placed file where it is; the
        // other failures call DropEmpty on it.
        case kRecoveryDataEnded:
            NotWritten(progress,
                       RecoveryLine(kRecoveryCut, path, WrittenBytesText(file),
                                    FormatNumberText(static_cast<std::int64_t>(element.Record().Size))),
                       RecoveryLine(kReasonIncomplete));
            break;
        case kRecoveryNothingReadable:
            placement_->DropEmpty(file);
            NotWritten(progress, RecoveryLine(kRecoveryNoSectorRead, path), RecoveryLine(kReasonUnreadable));
            break;
        case kRecoveryStopped:
            placement_->DropEmpty(file);
            NotWritten(progress, RecoveryLine(kRecoveryIncomplete, path), RecoveryLine(kReasonAborted));
            break;
        case kRecoveryWriteFailed:
            NotWritten(progress, RecoveryLine(kRecoveryNotWritten, path), RecoveryLine(kReasonWriteFailed));
            break;
        default:
            // Nothing was written: an earlier file taken over is as it was.
            placement_->DropEmpty(file);
            NotWritten(progress, RecoveryLine(kRecoveryNotWritten, path), RecoveryLine(kReasonNothingWritten));
            break;
    }
    return FileOutcome::NotRecovered;
}

RecoveryFlow::FileOutcome RecoveryFlow::Written(const TBaseElement& element, const PlacedFile& file,
                                                const RecoveryRequest& copy, TRecoveringFilesForm& progress) {
    const QString path = file.realPath();
    const bool cutAtEnd = copy.Outcome == kRecoveryTailUnreadable;
    if (cutAtEnd) {
        // Everything the engine could read is there, as with sectors written as zeros.
        progress.Log(RecoveryLine(kRecoveryCutAtEnd, path, WrittenBytesText(file),
                                  FormatNumberText(static_cast<std::int64_t>(element.Record().Size))));
    } else if (copy.UnreadableSectors > 0) {
        progress.Log(UnreadableSectorsLine(path, copy.UnreadableSectors));
    }
    const bool guessed = copy.GuessedFromSector != kRecoveryNoGuess;
    if (guessed) {
        // The guessed start is logged in bytes: sector 2048 gives 1,048,576 when kSectorSize is
        // 512.
        progress.Log(RecoveryLine(kRecoveryGuessed, path,
                                  FormatNumberText(std::int64_t{copy.GuessedFromSector} * kSectorSize)));
    }
    if (element.IsOverwritten()) {
        // Written as asked, but its bytes are likely another file's: not a recovered file.
        progress.Log(RecoveryLine(kRecoveryOverwritten, path, static_cast<int>(element.Record().OverwriteEstimate)));
        tally_.CountOverwritten();
        return FileOutcome::Overwritten;
    }
    // Counted as written, with its unreadable sectors, cut tail and guessed start noted for the
    // summary.
    tally_.CountWritten(copy.UnreadableSectors, cutAtEnd, guessed);
    return FileOutcome::Recovered;
}

QString RecoveryFlow::WrittenBytesText(const PlacedFile& file) const {
    // A size that WrittenSize cannot tell shows as 0.
    return FormatNumberText(static_cast<std::int64_t>(placement_->WrittenSize(file).value_or(0)));
}

void RecoveryFlow::NotWritten(TRecoveringFilesForm& progress, const QString& line, const QString& reason) {
    progress.Log(line);
    tally_.CountNotWritten(reason);
}

void RecoveryFlow::CountRecovered(bool fileSystemList, const TBaseElement& element) {
    const WorkHalf half = fileSystemList ? WorkHalf::FileSystem : WorkHalf::DriveSectors;
    // RecoveredFiles is a set of serials, so writing the same file again leaves the count
    // unchanged.
    session_.StateOf(half).RecoveredFiles.insert(element.Serial());
}
