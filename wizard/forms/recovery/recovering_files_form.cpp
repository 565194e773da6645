/*
 * Builds the modeless progress dialog of a recovery run and updates it as its methods are called.
 * SetFileCount sets the total bar's end. For each file, ShowFile names the file and resets its
 * bar, and ShowTotal moves the count. The engine's percent arrives as a message posted to the
 * hidden MessageWindow, whose handler moves the file bar. Once a copy has returned,
 * HandleQueuedProgress delivers its late percents and FinishFile fills the bar. Abort writes 0
 * into the engine's work flag and sets abortRequested_, so each later progress message writes the
 * 0 again.
 */
#include "wizard/forms/recovery/recovering_files_form.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/messages.h"
#include "wizard/bridge/message_window.h"
#include "wizard/forms/widgets/dialog_parts.h"
#include "wizard/help/help_service.h"
#include "wizard/services/prompt_service.h"
#include "wizard/settings/settings_values.h"
#include "wizard/translation/safe_format.h"
#include "wizard/translation/translate_form.h"
#include "wizard/utilities/system_info.h"

namespace {

constexpr int kClientWidth = 565;
constexpr int kClientHeight = 419;
constexpr int kButtonWidth = 100;

// The labels are created with these English patterns, and FormCreate keeps whatever text
// TranslateForm leaves in them. SafeFormat is given both the kept pattern and the English one.
const QString kTotalEnglish = QStringLiteral("%d of %d");
const QString kFileEnglish = QStringLiteral("%s (%s bytes)");

// The bar's own percent text is off, because the labels beside the bars carry the numbers.
QProgressBar* Bar(QWidget* owner, const char* name) {
    auto* bar = new QProgressBar(owner);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setTextVisible(false);
    return bar;
}

}  // namespace

// Scales 400 x 300 by dpi/96 with rounding: 144 dpi gives 600 x 450 and 120 dpi gives 500 x 375. A
// dpi of 0 or less counts as 96.
QSize MinimumProgressSize(int dpi) {
    if (dpi <= 0) dpi = 96;
    return {static_cast<int>(std::lround(400.0 * dpi / 96)), static_cast<int>(std::lround(300.0 * dpi / 96))};
}

// Every widget is built with its English text first. FormCreate runs last because it translates
// the widgets and then reads the label texts back as format patterns.
TRecoveringFilesForm::TRecoveringFilesForm(std::int32_t* workFlag, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), workFlag_(workFlag) {
    setObjectName(QStringLiteral("RecoveringFilesForm"));
    setWindowTitle(QStringLiteral("Recovering files..."));
    // A Return meant for the main window must not reach Abort while the run goes on.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(PlainLabel(this, "TotalLabel", QStringLiteral("Total progress:")));
    totalPercentLabel_ = PlainLabel(this, "TotalPercentLabel", kTotalEnglish);
    totalRow->addWidget(totalPercentLabel_, 1);
    totalProgressBar_ = Bar(this, "TotalProgressBar");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(PlainLabel(this, "CurLabel", QStringLiteral("Current file:")));
    filenameLabel_ = PlainLabel(this, "FilenameLabel", kFileEnglish);
    fileRow->addWidget(filenameLabel_, 1);
    fileProgressBar_ = Bar(this, "FileProgressBar");
    // The file bar counts in percent, matching the 0..100 values WMFileProgress accepts.
    fileProgressBar_->setRange(0, 100);
    fileProgressBar_->setValue(0);
    logMemo_ = new QPlainTextEdit(this);
    logMemo_->setObjectName(QStringLiteral("LogMemo"));
    logMemo_->setReadOnly(true);
    logMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    abortButton_ = new QPushButton(QStringLiteral("Abort"), this);
    abortButton_->setObjectName(QStringLiteral("AbortButton"));
    connect(abortButton_, &QPushButton::clicked, this, [this] { AbortButtonClick(); });
    okButton_ = new QPushButton(QStringLiteral("&OK"), this);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->hide();
    connect(okButton_, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Both buttons are made default, but only one is visible at a time, since OK stays hidden
    // until ShowOkButton swaps them.
    for (QPushButton* button : {abortButton_, okButton_}) {
        button->setFixedWidth(kButtonWidth);
        button->setDefault(true);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(totalRow);
    layout->addWidget(totalProgressBar_);
    layout->addLayout(fileRow);
    layout->addWidget(fileProgressBar_);
    layout->addWidget(PlainLabel(this, "LogLabel", QStringLiteral("Progress log:")));
    layout->addWidget(logMemo_, 1);
    layout->addLayout(buttons);
    setMinimumSize(MinimumProgressSize(GetScreenDpi()));
    resize(ScaledToScreen(kClientWidth), ScaledToScreen(kClientHeight));

    // The handler ignores WPARAM. The LPARAM of each posted progress message is the current file's
    // percent.
    messages_ = new MessageWindow(this);
    messages_->setHandler(WM_ENGINE_RECOVERY_PROGRESS, PayloadKind::None, [this](WPARAM, LPARAM percent) {
        WMFileProgress(percent);
        return LRESULT{0};
    });
    FormCreate();
}

TRecoveringFilesForm::~TRecoveringFilesForm() = default;

// The patterns are read after TranslateForm, so they are the translated texts.
void TRecoveringFilesForm::FormCreate() {
    TranslateForm({this});
    abortRequested_ = false;
    totalProgressFormat_ = totalPercentLabel_->text();
    fileProgressFormat_ = filenameLabel_->text();
}

HWND TRecoveringFilesForm::ProgressWindow() const { return messages_->handle(); }

// With count 0 the range is 0..1 and the English label reads "0 of 0". With count 12 the range is
// 0..12 and the label reads "0 of 12".
void TRecoveringFilesForm::SetFileCount(int count) {
    // A bar of range 0..0 would show a busy animation instead of standing still.
    totalProgressBar_->setRange(0, std::max(count, 1));
    totalProgressBar_->setValue(0);
    totalPercentLabel_->setText(SafeFormat(totalProgressFormat_, kTotalEnglish, 0, count));
}

// Moves only the bar and leaves the label as ShowTotal last set it.
void TRecoveringFilesForm::SetTotalDone(int done) { totalProgressBar_->setValue(done); }

// done counts finished files, and the label names the file in progress. For example, done 2 with
// count 5 puts the bar at 2 and shows "3 of 5".
void TRecoveringFilesForm::ShowTotal(int done, int count) {
    totalProgressBar_->setValue(done);
    totalPercentLabel_->setText(SafeFormat(totalProgressFormat_, kTotalEnglish, done + 1, count));
}

void TRecoveringFilesForm::ShowFile(const QString& name, const QString& sizeText) {
    // A size not known yet (asked for when the file's turn comes) shows the name alone.
    filenameLabel_->setText(sizeText.isEmpty() ? name : SafeFormat(fileProgressFormat_, kFileEnglish, name, sizeText));
    fileProgressBar_->setValue(0);
}

// Only the message window's posted events are delivered, so no other widget's queued events run
// inside this call.
void TRecoveringFilesForm::HandleQueuedProgress() {
    // The engine posts: its last messages may still wait in the queue after its copy ended.
    QCoreApplication::sendPostedEvents(messages_, 0);
}

// Fills the bar to its maximum whatever the last progress message said.
void TRecoveringFilesForm::FinishFile() { fileProgressBar_->setValue(fileProgressBar_->maximum()); }

void TRecoveringFilesForm::Log(const QString& line) { logMemo_->appendPlainText(line); }

// Focus moves to OK because Abort, which may have held it, is hidden.
void TRecoveringFilesForm::ShowOkButton() {
    okButton_->show();
    abortButton_->hide();
    okButton_->setFocus();
}

// Does nothing when the work flag is null. The store goes through std::atomic_ref because the
// engine's copy reads the same int while it runs.
void TRecoveringFilesForm::StopEngineCopy() {
    if (workFlag_) std::atomic_ref<std::int32_t>(*workFlag_).store(0);
}

void TRecoveringFilesForm::WMFileProgress(LPARAM percent) {
    // The engine sets the flag again at the start of each file: a stop asked for before
    // it began is repeated here.
    if (abortRequested_) StopEngineCopy();
    // A value outside 0..100, such as -1 or 150, leaves the bar where it was.
    if (percent >= 0 && percent <= 100) fileProgressBar_->setValue(static_cast<int>(percent));
}

// With the confirmation setting off, the stop happens at once. With it on, any answer but Yes
// leaves the run going and abortRequested_ unchanged.
void TRecoveringFilesForm::AbortButtonClick() {
    if (Settings().ConfirmationsRecoveryAbort) {
        const Prompt question{
            TranslateString(QStringLiteral("Are you sure you want to stop recovery?"),
                            QStringLiteral("strConfirmStopRecovery")),
            TranslateString(QStringLiteral("Confirmation"), QStringLiteral("strConfirmation")),
            PromptButtons::YesNo, PromptIcon::None, this};
        if (promptService().ask(question) != kPromptYes) return;
    }
    // Read through AbortRequested, and by WMFileProgress, which repeats the stop on every later
    // progress message.
    abortRequested_ = true;
    StopEngineCopy();
}

// accept closes the dialog with the Accepted result.
void TRecoveringFilesForm::OkButtonClick() { accept(); }

// F1 opens this window's help topic, and the key goes no further.
void TRecoveringFilesForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        helpService().ShowHelpTopic(kHelpTopic);
        return;
    }
    // Escape works the visible button, as both are the window's cancel button.
    if (event->key() == Qt::Key_Escape) {
        (abortButton_->isVisible() ? abortButton_ : okButton_)->click();
        return;
    }
    // Other keys, Return among them, get QDialog's handling. Escape never reaches it, because
    // QDialog would reject and close the window.
    QDialog::keyPressEvent(event);
}
