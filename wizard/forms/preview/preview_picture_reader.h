#pragma once
// The preview panel's picture of a file: the engine reads the whole file for it, which on a
// failing disk takes up to its time limit, so the read runs on a thread of its own while
// the window lives. One read at a time: a request made while one is under way waits, and
// a newer request takes the place of the one waiting, so clicking through the files of a
// dying disk never piles up a read per click. GUI thread.

#include <QImage>
#include <QObject>

#include <cstdint>
#include <optional>

#include "engine/records.h"
#include "wizard/model/found_files/base_element.h"

class QThread;

class PreviewPictureReader final : public QObject {
    Q_OBJECT

public:
    explicit PreviewPictureReader(QObject* parent = nullptr);
    // Waits for a read under way: the engine gives up on a file after its time limit.
    ~PreviewPictureReader() override;

    // Asks the engine for `element`'s picture; the answer comes as PictureRead with
    // `generation`, the generation of the element's list. The thread reads a copy of the
    // element's record, never the element.
    void Read(TBaseElement& element, std::uint64_t generation);

signals:
    // The picture, or a null image when the engine made none. The element may be gone
    // when its list's generation has passed.
    void PictureRead(std::uint64_t generation, TBaseElement* element, const QImage& picture);

private:
    struct Request {
        TBaseElement* element;
        std::uint64_t generation;
        FoundFileRecord record;  // the element's, without its name
    };

    void Start(const Request& request);
    void ReadEnded();

    QThread* thread_ = nullptr;  // the read under way
    Request reading_{};          // its request; the thread alone touches it while it runs
    QImage picture_;             // its answer, likewise
    std::optional<Request> waiting_;
};
