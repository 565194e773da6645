#include "wizard/forms/main/pages/welcome_page.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "wizard/bridge/handler_guard.h"
#include "wizard/forms/widgets/link_label.h"
#include "wizard/forms/widgets/page_parts.h"
#include "wizard/translation/translation.h"
#include "wizard/utilities/execute_program.h"
#include "wizard/utilities/maker_info.h"
#include "wizard/utilities/text/date_time.h"
#include "wizard/utilities/text/text_helpers.h"
#include "wizard/utilities/version_strings.h"

TWelcomePage::TWelcomePage(QWidget* parent) : TWizardPage(parent) {
    setObjectName(QStringLiteral("WelcomeTabSheet"));
    QWidget* sheet = this;
    QVBoxLayout* layout = AddPageLayout(sheet, "WelcomeTopLabel", QStringLiteral("Welcome"));
    layout->addWidget(AddTextLabel(
        sheet, "WelcomeLabel1",
        QStringLiteral("This wizard will help you to recover your lost document files and data "
                       "from all types of media. The software supports recovery after an "
                       "accidental deletion, a power spike, a virus attack, formatting or "
                       "corrupting media, a hardware malfunction or for some other reason.")));
    layout->addSpacing(6);
    layout->addWidget(AddTextLabel(
        sheet, "WelcomeLabel2",
        QStringLiteral("Program will analyze every sector of your data storage device (Hard "
                       "Drive, USB Disk or Flash Memory) in order to find deleted and lost "
                       "files. The program \"knows\" the internal file format so it can "
                       "automatically recognize a file by looking at the disembodied data on "
                       "your drive. When the program locates a recognized data sequence, it "
                       "starts the RECOVERY process and reconstructs the file on another disk "
                       "drive sector by sector with the maximal possible integrity.")));
    layout->addSpacing(10);

    WelcomeCopyrightLabel = AddTextLabel(sheet, "WelcomeCopyrightLabel", QString());
    layout->addWidget(WelcomeCopyrightLabel);

    // The two link labels differ only in their hover mode, OnMove against OnEnter.
    WelcomeSupportURLLabel = new TLinkLabel(QStringLiteral("WelcomeSupportURLLabel"),
                                            TLinkLabel::Hover::OnMove, sheet);
    WelcomeHomepageURLLabel = new TLinkLabel(QStringLiteral("WelcomeHomepageURLLabel"),
                                             TLinkLabel::Hover::OnEnter, sheet);
    WelcomeProgramVersionLabel = AddTextLabel(sheet, "WelcomeProgramVersionLabel", QString());
    auto* facts = new QGridLayout;
    facts->setColumnStretch(1, 1);
    facts->addWidget(AddTextLabel(sheet, "WelcomeSupportLabel", QStringLiteral("Support:"), false), 0, 0);
    facts->addWidget(WelcomeSupportURLLabel, 0, 1, Qt::AlignLeft);
    facts->addWidget(AddTextLabel(sheet, "WelcomeHomepageLabel", QStringLiteral("Homepage:"), false), 1, 0);
    facts->addWidget(WelcomeHomepageURLLabel, 1, 1, Qt::AlignLeft);
    facts->addWidget(AddTextLabel(sheet, "WelcomeVersionLabel", QStringLiteral("Version: "), false), 2, 0);
    facts->addWidget(WelcomeProgramVersionLabel, 2, 1);
    layout->addLayout(facts);

    AddHintLabel(sheet, layout, "WelcomeHintLabel");

    // The label shows what TextAfterDoubleSlash returns for the address, while a click still uses
    // the full address from the table below.
    WelcomeSupportURLLabel->setText(TextAfterDoubleSlash(kMakerSupportPage));
    WelcomeHomepageURLLabel->setText(TextAfterDoubleSlash(kProductHomePage));
    const std::pair<TLinkLabel*, QString> links[] = {{WelcomeSupportURLLabel, kMakerSupportPage},
                                                     {WelcomeHomepageURLLabel, kProductHomePage}};
    // Each lambda captures its address by value, because the local links array is gone by the time
    // a click comes.
    for (const auto& [link, address] : links) {
        connect(link, &TLinkLabel::clicked, this,
                [address] { RunGuarded([&] { ExecuteProgram(address, QString()); }); });
    }
}

void TWelcomePage::ShowTranslatedTexts() {
    WelcomeCopyrightLabel->setText(LegalNoticeText());
    const VersionStrings& version = ProgramVersionStrings();
    // ReleaseDate is held in the program's TDateTime form and is decoded to a QDateTime before
    // being formatted.
    const QDateTime released = DecodeDateTime(version.ReleaseDate);
    // The date's form is the translation's, so that no English month name is left in it.
    const QString releaseDate = QLocale().toString(
        released.date(), TranslateString(QStringLiteral("MMMM d, yyyy"), QStringLiteral("strMainWelcomeDateFormat")));
    // The three %s markers are filled in order with the product version, the build and the
    // formatted release date.
    WelcomeProgramVersionLabel->setText(
        TranslateFormat(QStringLiteral("strMainWelcomeVersion"),
                        QStringLiteral("%s (build %s), released on %s"), version.ProductVersion,
                        version.Build, releaseDate));
}

TWizardPage::Buttons TWelcomePage::UpdatePage(const WizardSession&) {
    Buttons buttons;
    // All other button fields keep their defaults.
    buttons.back = false;
    return buttons;
}

// Returns null: the page names no control as its main one.
QWidget* TWelcomePage::MainControl(const WizardSession&) const { return nullptr; }
