/*
 * Runs one engine thumbnail read at a time on a low-priority thread, with at most one request
 * waiting. Read starts a thread when idle, and drops the waiting request when the running read
 * already answers it. Otherwise it replaces the waiting request. ReadEnded joins the thread,
 * starts the waiting request, then emits the finished picture.
 */
#include "wizard/forms/preview/preview_picture_reader.h"

#include <QThread>

#include <utility>

#include "wizard/bridge/engine_api.h"
#include "wizard/utilities/pictures/thumbnail_image.h"

PreviewPictureReader::PreviewPictureReader(QObject* parent) : QObject(parent) {}

PreviewPictureReader::~PreviewPictureReader() {
    if (!thread_) return;
    thread_->wait();
    delete thread_;
}

void PreviewPictureReader::Read(TBaseElement& element, std::uint64_t generation) {
    Request request{&element, generation, element.Record()};
    // The copy handed to the thread carries no name pointer.
    request.record.Name = nullptr;
    if (!thread_) {
        Start(request);
    } else if (reading_.element == &element && reading_.generation == generation) {
        waiting_.reset();  // its answer is on the way
    } else {
        waiting_ = request;
    }
}

void PreviewPictureReader::Start(const Request& request) {
    reading_ = request;
    thread_ = QThread::create([this] { picture_ = TakeThumbnailImage(engine().FileGetThumbnail(&reading_.record)); });
    connect(thread_, &QThread::finished, this, &PreviewPictureReader::ReadEnded);
    thread_->start(QThread::LowPriority);
}

void PreviewPictureReader::ReadEnded() {
    // Its end is signalled just before the thread has ended.
    thread_->wait();
    delete std::exchange(thread_, nullptr);
    const Request done = reading_;
    const QImage picture = std::exchange(picture_, QImage());
    // The next read starts before the emit, so a Read made from a PictureRead slot finds it
    // already running and deduplicates.
    if (waiting_) Start(*std::exchange(waiting_, std::nullopt));
    emit PictureRead(done.generation, done.element, picture);
}
