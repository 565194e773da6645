/*
 * Shows the splash window while the engine reports which drive it examines, and hides it on a
 * timer or a click. The engine posts WM_ENGINE_DRIVE_FOUND to a hidden MessageWindow. Its handler
 * updates the scanning label and icon and emits DriveExamined. TakeQueuedReports delivers only the
 * reports still queued for that window. Closing only hides the widget, and hideEvent then emits
 * Hidden, whether the single-shot CloseTimer or a release on the picture caused the close.
 */
#include "wizard/forms/splash_form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileIconProvider>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "engine/messages.h"
#include "wizard/bridge/message_window.h"
#include "wizard/forms/widgets/form_widgets.h"
#include "wizard/help/help_file.h"
#include "wizard/help/help_keyword.h"
#include "wizard/settings/settings_values.h"
#include "wizard/translation/translate_form.h"
#include "wizard/translation/translation.h"
#include "wizard/utilities/maker_info.h"
#include "wizard/utilities/pictures/pictures.h"

namespace {

constexpr QSize kClientSize(320, 390);
constexpr int kPictureHeight = 200;
constexpr int kCloseMarginMilliseconds = 300;

// The engine reports a drive by its character: a letter, or a disk's digit.
QChar DriveCharacter(LPARAM lParam) {
    // Only the low byte counts, so 0x1241 and 0x41 give the same character. A byte that is not
    // printable shows as '?'.
    const auto code = static_cast<char16_t>(lParam & 0xFF);
    return QChar(code).isPrint() ? QChar(code) : QChar(u'?');
}

}  // namespace

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashForm"));
    // Closing only hides it, and the run does not end with it.
    setAttribute(Qt::WA_QuitOnClose, false);
    SetHelpKeyword(this, kContentsTopic);
    BuildLayout();
    window_ = new MessageWindow(this);
    window_->setHandler(WM_ENGINE_DRIVE_FOUND, PayloadKind::None, [this](WPARAM, LPARAM lParam) {
        WMExaminingDrive(lParam);
        return LRESULT{0};
    });
    // The timer is set up here, but its interval is left to FormCreate, which reads the settings.
    CloseTimer.setParent(this);
    CloseTimer.setObjectName(QStringLiteral("CloseTimer"));
    CloseTimer.setSingleShot(true);
    connect(&CloseTimer, &QTimer::timeout, this, &TSplashForm::CloseTimerTimer);
    // Runs last because it translates the built widgets and fills in the notice, the timer
    // interval, the picture and the position.
    FormCreate();
}

TSplashForm::~TSplashForm() = default;

void TSplashForm::BuildLayout() {
    setFixedSize(kClientSize);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    Image = NamedLabel(this, "Image", QString());
    Image->setScaledContents(true);
    // The picture is stretched over the top 320 x 200 pixels. The event filter turns a release on
    // it into ImageClick.
    Image->setGeometry(0, 0, kClientSize.width(), kPictureHeight);
    Image->installEventFilter(this);

    // White text along the picture's bottom edge.
    LabelCopyright = NamedLabel(this, "LabelCopyright", QString());
    QPalette onPicture = LabelCopyright->palette();
    onPicture.setColor(QPalette::WindowText, Qt::white);
    LabelCopyright->setPalette(onPicture);
    LabelCopyright->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // With a 200-pixel picture, the notice spans y 176 to 196, so its bottom-aligned text sits 4
    // pixels above the picture's edge.
    LabelCopyright->setGeometry(0, kPictureHeight - 24, kClientSize.width(), 20);

    auto* below = new QWidget(this);
    // Everything below the picture goes into this 320 x 190 area with its own layout, since the
    // picture and the notice are placed by fixed geometry.
    below->setGeometry(0, kPictureHeight, kClientSize.width(),
                       kClientSize.height() - kPictureHeight);
    LabelDriveScanTitle = NamedLabel(
        below, "LabelDriveScanTitle",
        QStringLiteral("Scanning local system for connected disk drives..."));
    LabelDriveScanTitle->setWordWrap(true);
    IconImage = NamedLabel(below, "IconImage", QString());
    IconImage->setFixedSize(16, 16);
    LabelDriveScanning = NamedLabel(below, "LabelDriveScanning", QString());
    auto* scanning = new QHBoxLayout;
    scanning->addWidget(IconImage);
    scanning->addWidget(LabelDriveScanning, 1);
    auto* layout = new QVBoxLayout(below);
    layout->setContentsMargins(16, 24, 16, 16);
    layout->addWidget(LabelDriveScanTitle);
    layout->addLayout(scanning);
    layout->addStretch();
}

void TSplashForm::FormCreate() {
    TranslateForm({this});
    LabelCopyright->setText(LegalNoticeText());
    // For example, a GlobalSplashDelay of 2 gives 2300 ms.
    CloseTimer.setInterval(Settings().GlobalSplashDelay * 1000 + kCloseMarginMilliseconds);
    QPixmap picture;
    // When the resource does not load, the picture area stays blank white.
    if (LoadPictureFromResource(QStringLiteral("GFX_SPLASH"), picture)) Image->setPixmap(picture);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centers the window on the primary screen's available area. With no primary screen, the
        // position is left as it was.
        move(screen->availableGeometry().center() - rect().center());
    }
}

HWND TSplashForm::DriveFoundWindow() const { return window_->handle(); }

// sendPostedEvents with only a receiver delivers every posted event type meant for that receiver.
void TSplashForm::TakeQueuedReports() {
    // Only this window's messages: nothing else may run inside the drive list's rebuild.
    QCoreApplication::sendPostedEvents(window_);
}

// QTimer::start restarts a timer that is already running, so every call counts the full interval
// from now.
void TSplashForm::StartCloseTimer() { CloseTimer.start(); }

void TSplashForm::ShowNow() {
    show();
    // repaint paints synchronously, unlike update, so the window is drawn even if the caller does
    // not return to the event loop right away.
    repaint();
}

void TSplashForm::WMExaminingDrive(LPARAM lParam) {
    const QChar drive = DriveCharacter(lParam);
    LabelDriveScanning->setText(TranslateFormat(QStringLiteral("strExaminingDrive"),
                                                QStringLiteral("Examining drive: %s:"),
                                                QString(drive)));
    // The icon is the generic drive icon from QFileIconProvider, the same for every drive.
    IconImage->setPixmap(QFileIconProvider().icon(QFileIconProvider::Drive).pixmap(16, 16));
    emit DriveExamined(drive);
}

void TSplashForm::CloseTimerTimer() {
    // close only hides the widget, which runs hideEvent and so emits Hidden.
    CloseTimer.stop();
    close();
}

void TSplashForm::ImageClick() { close(); }

void TSplashForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit Hidden();
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image && event->type() == QEvent::MouseButtonRelease) ImageClick();
    // The release is still passed on, because the base eventFilter's result is returned unchanged.
    return QWidget::eventFilter(watched, event);
}
