#pragma once
// The preview panel below a found-file list: the picture of one element and its name,
// condition, creation time, size and type. Hidden at start; its values read "n/a" until
// it is first filled. The picture is read in the background (PreviewPictureReader): the
// panel shows "Loading..." meanwhile, and only the picture of the file it shows.

#include <QScrollArea>

#include <cstdint>

#include "wizard/model/found_files/base_element.h"
#include "wizard/model/found_files/found_files_model.h"
#include "wizard/model/found_files/preview_image_lists.h"

class PreviewPictureReader;
class QLabel;

class TPreviewPanel final : public QScrollArea {
    Q_OBJECT

public:
    // Components are named after `prefix`: prefix + "ScrollBox", "PreviewImage", ...
    // `model` is the list's, whose generation tells whether a read element still lives.
    TPreviewPanel(const QString& prefix, TPreviewImageLists& images, const TFoundFilesModel& model,
                  QWidget* parent = nullptr);

    // Shows the element of `model`'s list. Its picture is asked of the engine once (kept
    // in PreviewIndex); without one, or for a file of unknown size (which the engine is
    // never asked about), the placeholder of its extension stands in.
    void ShowElement(TBaseElement& element);

private:
    // The picture's index, or "Loading..." while the engine is asked.
    int PictureIndex(TBaseElement& element);
    void ShowPicture(int index);
    void PictureRead(std::uint64_t generation, TBaseElement* element, const QImage& picture);

    TPreviewImageLists& images_;
    const TFoundFilesModel& model_;
    PreviewPictureReader* reader_;
    // The element shown and its list's generation then.
    TBaseElement* shown_ = nullptr;
    std::uint64_t shownGeneration_ = 0;
    QLabel* picture_;
    QLabel* name_;
    QLabel* condition_;
    QLabel* created_;
    QLabel* size_;
    QLabel* type_;
};
