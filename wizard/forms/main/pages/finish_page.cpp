/*
 * Shows how many files the session found and recovered, and offers three follow-up actions.
 * UpdatePage refreshes both counts each time, enables Explore only when at least one file was
 * recovered, and returns no Next. MainControl uses the same count to focus either Explore or
 * Recover Another Drive. Explore opens explorer.exe on the stored target folder, the feedback
 * button opens the maker's feedback page, and Recover Another Drive only emits
 * AnotherDriveRequested for the window to act on.
 */
#include "wizard/forms/main/pages/finish_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "wizard/bridge/handler_guard.h"
#include "wizard/forms/widgets/page_parts.h"
#include "wizard/model/wizard_session.h"
#include "wizard/settings/settings_values.h"
#include "wizard/utilities/execute_program.h"
#include "wizard/utilities/maker_info.h"

namespace {

// A sentence with its button below it, to the right.
QPushButton* AddAction(QWidget* sheet, QVBoxLayout* layout, const char* labelName,
                       const QString& text, const char* buttonName, const QString& caption) {
    // The sentence goes first with the right-aligned button under it, followed by 8 pixels of
    // space before the next pair.
    layout->addWidget(AddTextLabel(sheet, labelName, text));
    auto* button = new QPushButton(caption, sheet);
    button->setObjectName(QString::fromLatin1(buttonName));
    layout->addWidget(button, 0, Qt::AlignRight);
    layout->addSpacing(8);
    return button;
}

}  // namespace

TFinishPage::TFinishPage(QWidget* parent) : TWizardPage(parent) {
    setObjectName(QStringLiteral("FinishTabSheet"));
    QWidget* sheet = this;
    QVBoxLayout* layout =
        AddPageLayout(sheet, "FinishTopLabel", QStringLiteral("Step 9 of 9: Recovery finished"));
    // Both counts show 0 until the first UpdatePage sets them.
    FinishFoundFilesLabel = AddTextLabel(sheet, "FinishFoundFilesLabel", QStringLiteral("0"), false);
    FinishRecoveredFilesLabel =
        AddTextLabel(sheet, "FinishRecoveredFilesLabel", QStringLiteral("0"), false);
    auto* counts = new QGridLayout;
    // Column 1, which holds the numbers, takes the spare width, so the captions in column 0 stay
    // only as wide as the longest one.
    counts->setColumnStretch(1, 1);
    counts->addWidget(AddTextLabel(sheet, "FinishFoundLabel", QStringLiteral("Files found:"), false), 0, 0);
    counts->addWidget(FinishFoundFilesLabel, 0, 1);
    counts->addWidget(AddTextLabel(sheet, "FinishRecoveredLabel", QStringLiteral("Files recovered:"), false), 1, 0);
    counts->addWidget(FinishRecoveredFilesLabel, 1, 1);
    layout->addLayout(counts);
    layout->addSpacing(12);

    FinishExploreButton = AddAction(
        sheet, layout, "FinishExploreLabel", QStringLiteral("Open the file manager to view the recovered files."),
        "FinishExploreButton", QStringLiteral("&Explore Recovered Files"));
    FinishFeedbackButton = AddAction(
        sheet, layout, "FinishFeedbackLabel",
        QStringLiteral("We make great efforts in our work and we'd really like to know your "
                       "preferences and opinion. Please feel free to leave your comment!"),
        "FinishFeedbackButton", QStringLiteral("&Send your feedback to us!"));
    FinishNewButton = AddAction(
        sheet, layout, "FinishNewLabel",
        QStringLiteral("If you have not found the file you are looking for, try searching another drive."),
        "FinishNewButton", QStringLiteral("&Recover Another Drive"));
    layout->addStretch(1);

    OnSignal(FinishExploreButton, &QPushButton::clicked, this, [this] { FinishExploreButtonClick(); });
    OnSignal(FinishFeedbackButton, &QPushButton::clicked, this, [this] { FinishFeedbackButtonClick(); });
    OnSignal(FinishNewButton, &QPushButton::clicked, this, [this] { FinishNewButtonClick(); });
}

void TFinishPage::FinishExploreButtonClick() {
    // The stored target folder, with its trailing delimiter, is passed as the argument to
    // explorer.exe.
    ExecuteProgram(QStringLiteral("explorer.exe"), Settings().RecoveryTargetFolder);
}

// The argument string is empty, so only kMakerFeedbackPage is passed to ExecuteProgram.
void TFinishPage::FinishFeedbackButtonClick() { ExecuteProgram(kMakerFeedbackPage, QString()); }

void TFinishPage::FinishNewButtonClick() { emit AnotherDriveRequested(); }

TWizardPage::Buttons TFinishPage::UpdatePage(const WizardSession& session) {
    // The count is read once and used for both the label and the Explore button. With 12 found and
    // 0 recovered, for example, both numbers are shown but Explore is disabled.
    const int recovered = session.Recovered();
    FinishFoundFilesLabel->setText(QString::number(session.Found()));
    FinishRecoveredFilesLabel->setText(QString::number(recovered));
    FinishExploreButton->setEnabled(recovered > 0);
    Buttons buttons;
    buttons.next = false;
    return buttons;
}

QWidget* TFinishPage::MainControl(const WizardSession& session) const {
    return session.Recovered() > 0 ? FinishExploreButton : FinishNewButton;
}
