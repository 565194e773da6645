/*
 * Builds the panel's widgets once and refills them for each element shown. ShowElement records the
 * element and its list's generation, then picks a picture index: the cached one, a placeholder for
 * an unknown size, or the loading image while the reader is asked. PictureRead stores each answer
 * on its element and repaints only if that same element, from the same generation, is still shown.
 */
#include "wizard/forms/preview/preview_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "wizard/forms/preview/preview_picture_reader.h"
#include "wizard/forms/widgets/form_widgets.h"
#include "wizard/model/found_files/condition_text.h"
#include "wizard/utilities/pictures/stock_pictures.h"
#include "wizard/utilities/text/date_time_text.h"
#include "wizard/utilities/text/number_text.h"

namespace {

QLabel* AddLabel(QWidget* owner, const QString& name, const QString& text) {
    // NamedLabel takes a char pointer, so the name goes through Latin-1; the array behind that
    // pointer lives only until this call returns.
    return NamedLabel(owner, name.toLatin1().constData(), text);
}

}  // namespace

TPreviewPanel::TPreviewPanel(const QString& prefix, TPreviewImageLists& images, const TFoundFilesModel& model,
                             QWidget* parent)
    : QScrollArea(parent), images_(images), model_(model), reader_(new PreviewPictureReader(this)) {
    connect(reader_, &PreviewPictureReader::PictureRead, this, &TPreviewPanel::PictureRead);
    setObjectName(prefix + QStringLiteral("ScrollBox"));
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
    auto* content = new QWidget(this);
    picture_ = AddLabel(content, prefix + QStringLiteral("PreviewImage"), QString());
    picture_->setFixedSize(kThumbnailSide, kThumbnailSide);

    auto* values = new QGridLayout;
    // Adds one caption and value pair on `row`. For example, field "Size" names the labels prefix
    // + "PreviewSizeLabel" in column 0 and prefix + "PreviewSizeValue" in column 1.
    const auto addRow = [&](int row, const char* field, const char* caption) {
        values->addWidget(AddLabel(content, prefix + QStringLiteral("Preview%1Label").arg(QLatin1String(field)),
                                   QString::fromLatin1(caption)),
                          row, 0);
        QLabel* value = AddLabel(content, prefix + QStringLiteral("Preview%1Value").arg(QLatin1String(field)),
                                 QStringLiteral("n/a"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values->addWidget(value, row, 1);
        return value;
    };
    name_ = addRow(0, "Name", "Name:");
    condition_ = addRow(1, "Condition", "Condition:");
    created_ = addRow(2, "Created", "Created:");
    size_ = addRow(3, "Size", "Size:");
    type_ = addRow(4, "Type", "Type:");
    // Only the value column stretches, so the captions keep their natural width.
    values->setColumnStretch(1, 1);

    auto* layout = new QHBoxLayout(content);
    layout->addWidget(picture_, 0, Qt::AlignTop);
    layout->addLayout(values, 1);
    setWidget(content);
    // The top margin is counted for both top and bottom. For example, a side of 100, a frame of 1
    // and a margin of 9 give 100 + 2 + 18 = 120.
    setFixedHeight(kThumbnailSide + 2 * frameWidth() + 2 * layout->contentsMargins().top());
    hide();
}

void TPreviewPanel::ShowElement(TBaseElement& element) {
    shown_ = &element;
    // Kept so that an answer for the same element pointer from a list cleared since is not shown.
    shownGeneration_ = model_.Generation();
    ShowPicture(PictureIndex(element));
    name_->setText(QString::fromStdString(element.Name()));
    condition_->setText(ConditionText(element));
    created_->setText(DateTimeText(element.Created()));
    size_->setText(FormatNumberText(element.Size()));
    type_->setText(QString::fromStdString(element.TypeName()));
}

int TPreviewPanel::PictureIndex(TBaseElement& element) {
    // A picture already read, or a placeholder already set, is reused without asking the engine
    // again.
    if (element.PreviewIndex() >= 0) return element.PreviewIndex();
    // A file of unknown size gets its extension's placeholder straight away, with no read.
    if (element.Record().Size == kUnknownSize) return images_.PreviewPlaceholder(element);
    reader_->Read(element, model_.Generation());
    return TPreviewImageLists::kLoading;
}

void TPreviewPanel::ShowPicture(int index) {
    picture_->setPixmap(images_.ImageList1.At(index));
    picture_->repaint();
}

void TPreviewPanel::PictureRead(std::uint64_t generation, TBaseElement* element, const QImage& picture) {
    // The list was cleared since the read began: its elements are gone.
    if (generation != model_.Generation()) return;
    // The index is stored even when the element is no longer shown, so a later click on it needs
    // no read.
    element->SetPreviewIndex(picture.isNull() ? images_.PreviewPlaceholder(*element)
                                              : images_.ImageList1.Add(QPixmap::fromImage(picture)));
    // A file clicked since keeps its own "Loading..." until its own answer.
    if (element == shown_ && generation == shownGeneration_) ShowPicture(element->PreviewIndex());
}
