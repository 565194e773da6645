/*
 * A fixed-width strip filled with its palette's Window colour, with three picture labels loaded
 * from resources. Every resize re-centres the labels horizontally and re-pins them to the top,
 * middle and bottom.
 */
#include "wizard/forms/main/side_panel.h"

#include <QLabel>
#include <QPixmap>

#include <utility>

#include "wizard/utilities/pictures/pictures.h"

namespace {

// The side panel's blue (red 0x59, green 0x91, blue 0xDE).
const QColor kSidePanelColour(0x59, 0x91, 0xDE);
constexpr int kSidePanelWidth = 160;

}  // namespace

TSidePanel::TSidePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LeftPanel"));
    // Only the height follows the window; the width stays 160 pixels.
    setFixedWidth(kSidePanelWidth);
    setAutoFillBackground(true);
    QPalette blue = palette();
    blue.setColor(QPalette::Window, kSidePanelColour);
    setPalette(blue);
    // Sets the three label members through pointers to them. This must run before the pictures
    // table below, which copies the pointer values.
    for (auto [image, name] : {std::pair{&LeftTopImage, "LeftTopImage"},
                               std::pair{&LeftMidImage, "LeftMidImage"},
                               std::pair{&LeftBottomImage, "LeftBottomImage"}}) {
        *image = new QLabel(this);
        (*image)->setObjectName(QString::fromLatin1(name));
    }
    const std::pair<QLabel*, const char*> pictures[] = {
        {LeftTopImage, "GFX_LEFT_TOP"}, {LeftMidImage, "GFX_LEFT_MID"}, {LeftBottomImage, "GFX_LEFT_BOTT"}};
    for (const auto& [image, resource] : pictures) {
        QPixmap picture;
        // If a picture fails to load, its label stays empty at its default size but is still
        // positioned on resize.
        if (LoadPictureFromResource(QString::fromLatin1(resource), picture)) {
            image->setPixmap(picture);
            image->resize(picture.size());
        }
    }
}

void TSidePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LeftPanelResize();
}

void TSidePanel::LeftPanelResize() {
    const int panelWidth = width();
    const int panelHeight = height();
    LeftTopImage->move((panelWidth - LeftTopImage->width()) / 2, 0);
    // The middle picture sits 25 pixels below true centre. For example, a panel 600 high with a
    // picture 100 high puts its top at (600 - 100) / 2 + 25 = 275.
    LeftMidImage->move((panelWidth - LeftMidImage->width()) / 2, (panelHeight - LeftMidImage->height()) / 2 + 25);
    LeftBottomImage->move((panelWidth - LeftBottomImage->width()) / 2, panelHeight - LeftBottomImage->height());
}
