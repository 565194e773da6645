/*
 * Builds the scan pages' widgets in code and keeps them in step with one half's state. The base
 * constructor lays out the title, a grid of counter rows, the progress bar, Start and Stop, the
 * log and a closing hint. Each subclass then adds its own counters as further grid rows below the
 * base ones and above the bar. AddCounter records every value label, so ResetCounters can zero
 * them all except Drive and Status. UpdatePage reads the half's ScanRunning, StopRequested and
 * ScanDone flags from the session and returns which wizard buttons are enabled.
 */
#include "wizard/scans/scan_pages.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSizePolicy>
#include <QVBoxLayout>

#include "wizard/forms/widgets/page_parts.h"
#include "wizard/model/wizard_session.h"
#include "wizard/scans/batched_log.h"
#include "wizard/scans/scan_progress.h"
#include "wizard/settings/settings_values.h"
#include "wizard/translation/translation.h"

namespace {

// Plain text keeps a name or figure that contains markup-like characters from being rendered as
// rich text.
QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TScanPageBase::TScanPageBase(WorkHalf half, const QString& prefix, const QString& title, QWidget* parent)
    : TWizardPage(parent), half_(half), prefix_(prefix) {
    setObjectName(prefix + QStringLiteral("TabSheet"));
    // Margins and title as on every other page of the window.
    const QString titleName = prefix + QStringLiteral("TopLabel");
    QVBoxLayout* layout = AddPageLayout(this, qPrintable(titleName), title);
    // The title label is fetched back by the name passed to AddPageLayout.
    TopLabel = findChild<QLabel*>(titleName);

    counters_ = new QGridLayout;
    counters_->setColumnStretch(1, 1);
    layout->addLayout(counters_);
    LabelDrive = AddCounter("LabelDrive", "LabelDriveCaption", QStringLiteral("Drive:"));
    // The drive counter starts empty rather than "0"; Reset fills it with the drive's name.
    LabelDrive->clear();
    LabelStatus = AddCounter("LabelStatus", "LabelStatusCaption", QStringLiteral("Status:"));
    LabelStatus->setText(QStringLiteral("Idle"));
    // A busy indicator beside the status while a scan runs; its room stays when hidden.
    Animate = new QProgressBar(this);
    Animate->setObjectName(prefix + QStringLiteral("Animate"));
    // A range of 0 to 0 turns the bar into a busy indicator with no position.
    Animate->setRange(0, 0);
    Animate->setTextVisible(false);
    // Its height follows the status label's, so the row does not grow when the bar shows.
    Animate->setFixedSize(120, LabelStatus->sizeHint().height());
    QSizePolicy keepRoom = Animate->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    Animate->setSizePolicy(keepRoom);
    Animate->hide();
    // rowCount() - 1 is the row that Status has just taken, so the indicator sits in the third
    // column beside it.
    counters_->addWidget(Animate, counters_->rowCount() - 1, 2);
    LabelReadErrors = AddCounter("LabelReadErrors", "LabelReadErrorsCaption", QStringLiteral("Read errors:"));

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(prefix + QStringLiteral("ProgressBar"));
    // kProgressRange is the full scale against which ShowProgress positions are measured.
    ProgressBar->setRange(0, kProgressRange);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    layout->addWidget(ProgressBar);

    auto* buttons = new QHBoxLayout;
    ButtonStart = new QPushButton(QStringLiteral("&Start"), this);
    ButtonStart->setObjectName(prefix + QStringLiteral("ButtonStart"));
    ButtonStop = new QPushButton(QStringLiteral("S&top"), this);
    ButtonStop->setObjectName(prefix + QStringLiteral("ButtonStop"));
    // Stop starts disabled; ShowRunning turns it on while a scan runs.
    ButtonStop->setEnabled(false);
    buttons->addWidget(ButtonStart);
    buttons->addWidget(ButtonStop);
    buttons->addStretch();
    layout->addLayout(buttons);

    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(prefix + QStringLiteral("MemoLog"));
    layout->addWidget(MemoLog, 1);
    // Lines for the page's log go through this batcher; the scan steps call Flush where lines must
    // show at once.
    log_ = new BatchedLog(MemoLog, this);

    layout->addWidget(NamedLabel(prefix + QStringLiteral("NextLabel"),
                                 QStringLiteral("Click Next to continue..."), this));
}

QLabel* TScanPageBase::AddCounter(const char* valueName, const char* captionName, const QString& caption) {
    // Each new row goes below every row so far, so counters appear in the order added: on the
    // file-system page, Drive, Status, Read errors, then Total records, Current record and Files
    // found.
    const int row = counters_->rowCount();
    counters_->addWidget(NamedLabel(prefix_ + QLatin1String(captionName), caption, this), row, 0);
    QLabel* value = NamedLabel(prefix_ + QLatin1String(valueName), QStringLiteral("0"), this);
    counters_->addWidget(value, row, 1);
    // Recorded for ResetCounters, which zeroes every value except Drive and Status.
    values_.push_back(value);
    return value;
}

void TScanPageBase::ShowRunning(bool running, bool stopping) {
    Animate->setVisible(running);
    ButtonStart->setEnabled(!running);
    // A stop once asked is not asked again while the scan winds down.
    ButtonStop->setEnabled(running && !stopping);
    // Not running wins over stopping, so ShowRunning(false, true) shows "Idle". The texts are
    // translated on each call, so the current language shows.
    LabelStatus->setText(!running   ? TranslateString(QStringLiteral("Idle"), QStringLiteral("strIdle"))
                         : stopping ? TranslateString(QStringLiteral("Stopping..."), QStringLiteral("strScanStopping"))
                                    : TranslateString(QStringLiteral("Busy"), QStringLiteral("strBusy")));
}

void TScanPageBase::ShowProgress(int position) {
    // The range is set again on every call, so a bar left at another range still shows the
    // position against kProgressRange.
    ProgressBar->setRange(0, kProgressRange);
    ProgressBar->setValue(position);
}

void TScanPageBase::ResetCounters() {
    for (QLabel* value : values_) {
        // Read errors is zeroed along with the page's own counters; Drive keeps its name and
        // Status its text.
        if (value != LabelStatus && value != LabelDrive) value->setText(QStringLiteral("0"));
    }
    ShowProgress(0);
}

void TScanPageBase::Reset(const QString& driveText) {
    ResetCounters();
    LabelDrive->setText(driveText);
    // The log is emptied only here, for a new drive; ResetCounters at the start of a scan keeps
    // the earlier lines.
    MemoLog->clear();
}

TWizardPage::Buttons TScanPageBase::UpdatePage(const WizardSession& session) {
    const TWorkHalfState& state = session.StateOf(half_);
    ShowRunning(state.ScanRunning, state.StopRequested);
    Buttons buttons;
    // Back and Close are off during a scan, and Next also needs ScanDone. For example, running
    // false and done false gives Back and Close on and Next off.
    buttons.back = buttons.close = !state.ScanRunning;
    buttons.next = !state.ScanRunning && state.ScanDone;
    return buttons;
}

QWidget* TScanPageBase::MainControl(const WizardSession&) const {
    // Follows ShowRunning: Stop while a scan runs and no stop has been asked, else Start.
    return ButtonStop->isEnabled() ? ButtonStop : ButtonStart;
}

TScanFileSystemPage::TScanFileSystemPage(QWidget* parent)
    : TScanPageBase(WorkHalf::FileSystem, QStringLiteral("ScanFileSystem"),
                QStringLiteral("Step 5 of 9: Scanning the file system..."), parent) {
    LabelTotalRecords = AddCounter("LabelTotalRecords", "LabelTotalRecordsCaption",
                                   QStringLiteral("Total records:"));
    LabelCurRecord = AddCounter("LabelCurRecord", "LabelCurRecordCaption", QStringLiteral("Current record:"));
    LabelFilesFound = AddCounter("LabelFilesFound", "LabelFilesFoundCaption", QStringLiteral("Files found:"));
}

TScanDriveSectorsPage::TScanDriveSectorsPage(QWidget* parent)
    : TScanPageBase(WorkHalf::DriveSectors, QStringLiteral("ScanDriveSectors"),
                QStringLiteral("Step 7 of 9: Scanning drive sectors..."), parent) {
    LabelTotalSectors = AddCounter("LabelTotalSectors", "LabelTotalSectorsCaption",
                                   QStringLiteral("Total clusters:"));
    LabelCurrentSector = AddCounter("LabelCurrentSector", "LabelCurrentSectorCaption",
                                    QStringLiteral("Current cluster:"));
    // The caption is named "LabelFreeSec" rather than with a "Caption" suffix, so the next line
    // can find it as "ScanDriveSectorsLabelFreeSec".
    LabelFreeSectors = AddCounter("LabelFreeSectors", "LabelFreeSec", QStringLiteral("Free clusters:"));
    // AddCounter created this caption as a child of the page, which is where findChild searches.
    LabelFreeSec = findChild<QLabel*>(QStringLiteral("ScanDriveSectorsLabelFreeSec"));
    LabelFilesFound = AddCounter("LabelFilesFound", "LabelFilesFoundCaption", QStringLiteral("Files found:"));
}

void TScanDriveSectorsPage::ShowFreeSectors(bool visible) {
    // Caption and value hide together; LabelFreeSectors stays in values_, so ResetCounters still
    // zeroes it while hidden.
    LabelFreeSec->setVisible(visible);
    LabelFreeSectors->setVisible(visible);
}

TWizardPage::Buttons TScanDriveSectorsPage::UpdatePage(const WizardSession& session) {
    // With RecoverySearchExisting set the free-cluster row is hidden; this is decided before the
    // base applies the running state.
    ShowFreeSectors(!Settings().RecoverySearchExisting);
    return TScanPageBase::UpdatePage(session);
}
