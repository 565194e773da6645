/*
 * Sets up the preview pages' tests by resetting sort settings and replacing the engine's
 * thumbnail, viewer, info and path calls with in-memory fakes that record what they are asked. The
 * two pages are built on demand over the fixture's file-system and sector lists. Tests can hold
 * the fake engine calls with a shared mutex and condition variable, then let them go one at a time
 * or all at once. TearDown releases any held call and stops the thumbnail work before the pages
 * are destroyed and the saved settings are restored.
 */
#include "wizard/forms/preview/preview_fixture.h"

#include <QItemSelectionModel>

#include "platform/bitmap.h"
#include "wizard/support/wait_until.h"

// The settings are saved for TearDown to restore. Both pages start sorted by name ascending, and
// the fake engine's records and counters are cleared.
void PreviewTest::SetUp() {
    ElementTest::SetUp();
    savedSettings_ = Settings();
    Settings().GlobalFileSystemSortColumn = 0;
    Settings().GlobalFileSystemSortOrderAZ = true;
    Settings().GlobalDriveSectorsSortColumn = 0;
    Settings().GlobalDriveSectorsSortOrderAZ = true;
    pictures.clear();
    thumbnailCalls = 0;
    unknownSizeAsked = false;
    viewed.clear();
    infos.clear();
    infoNames.clear();
    infoCalls = 0;
}

// Releasing the hold first lets any waiting engine call return so the thumbnail work can stop.
// Pending deferred deletes are then delivered before the pages are destroyed.
void PreviewTest::TearDown() {
    ReleaseThumbnails();
    StopThumbnails();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fileSystemPage_.reset();
    sectorsPage_.reset();
    Settings() = savedSettings_;
    ElementTest::TearDown();
}

// Built once per test on fileSystemList and reused by later calls.
TPreviewFileSystem& PreviewTest::FileSystemPage() {
    if (!fileSystemPage_) fileSystemPage_ = std::make_unique<TPreviewFileSystem>(fileSystemList, *images);
    return *fileSystemPage_;
}

TPreviewDriveSectors& PreviewTest::SectorsPage() {
    if (!sectorsPage_) sectorsPage_ = std::make_unique<TPreviewDriveSectors>(sectorList, *images);
    return *sectorsPage_;
}

// Names restart at e0 on every call, while record numbers, positions and engine ids continue from
// the list's count. Adding 2 to a list of 3 gives e0 and e1 at positions 2048 and 2560, with sizes
// 100 and 200.
TBaseElement* PreviewTest::AddNumbered(TBaseSortedList& list, int count, const char16_t* extension) {
    const std::size_t first = list.Count();
    for (int i = 0; i < count; ++i) {
        const std::u16string name = u"e" + std::u16string(1, char16_t(u'0' + i)) + extension;
        RecordSpec spec{.RecordNumber = std::uint64_t(first + i + 1),
                        .Size = std::uint64_t(100 * (i + 1)),
                        .DataPosition = std::uint64_t(512 * (first + i + 1)),
                        .Name = name.c_str()};
        list.Add(Make(spec, std::int64_t(first + i + 1)));
    }
    return &list[first];
}

std::string PreviewTest::Names(const TBaseSortedList& list) {
    std::string names;
    for (std::size_t i = 0; i < list.Count(); ++i) names += list[i].Name().substr(0, 2) + ' ';
    return names;
}

// Selects whole rows and makes the first given row current without changing the selection. An
// empty list only clears the selection.
void PreviewTest::SelectRows(TPreviewContent& page, const std::vector<int>& rows) {
    QItemSelectionModel& selection = page.Selection();
    selection.clearSelection();
    for (const int row : rows) {
        selection.select(page.Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!rows.empty()) selection.setCurrentIndex(page.Model().index(rows.front(), 0), QItemSelectionModel::NoUpdate);
}

// Waits until the thumbnail thread is gone, then runs pending events and deferred deletes so
// objects queued for deletion are freed.
bool PreviewTest::WaitForThumbnails() {
    const bool ended = waitUntil([] { return ThumbnailsThread() == nullptr; });
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ended;
}

// From now on, every fake engine call waits; tickets start at zero.
void PreviewTest::HoldThumbnails() {
    std::lock_guard lock(holdMutex_);
    held_ = true;
    tickets_ = 0;
}

// One ticket lets one waiting call through while the hold stays on.
void PreviewTest::ReleaseOneThumbnail() {
    {
        std::lock_guard lock(holdMutex_);
        ++tickets_;
    }
    holdChanged_.notify_all();
}

void PreviewTest::ReleaseThumbnails() {
    {
        std::lock_guard lock(holdMutex_);
        held_ = false;
    }
    holdChanged_.notify_all();
}

bool PreviewTest::WaitUntilHeld() { return waitUntil(Held); }

// True while at least one fake engine call is waiting in WaitWhileHeld.
bool PreviewTest::Held() {
    std::lock_guard lock(holdMutex_);
    return waiting_ > 0;
}

// Polls every 5 ms on the event loop's thread. Once a call is waiting, the timer stops itself,
// runs the callback, then releases every held call.
void PreviewTest::ProbeWhileHeld(QTimer& probe, std::function<void()> meanwhile) {
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&probe, meanwhile = std::move(meanwhile)] {
        if (!Held()) return;
        probe.stop();
        meanwhile();
        ReleaseThumbnails();
    });
    probe.start();
}

// Counts itself as waiting, then returns on release, on a ticket or after `longest`. It uses up a
// ticket only if the hold is still on.
template <typename Duration>
void PreviewTest::WaitWhileHeld(Duration longest) {
    std::unique_lock lock(holdMutex_);
    ++waiting_;
    holdChanged_.wait_for(lock, longest, [] { return !held_ || tickets_ > 0; });
    if (held_ && tickets_ > 0) --tickets_;
    --waiting_;
}

// The call is counted, and an unknown size noted, before the hold, so the counts include calls
// still waiting. The 96×96 bitmap's bytes all equal position / 512, so 1536 gives (3, 3, 3), and
// positions missing from pictures give null.
HBITMAP PreviewTest::FileGetThumbnail(FoundFileRecord* record) {
    ++thumbnailCalls;
    if (record->Size == kUnknownSize) unknownSizeAsked = true;
    WaitWhileHeld(kLongestHold);
    const std::uint64_t position = record->DataPosition;
    if (!pictures.contains(position)) return nullptr;
    HBITMAP bitmap = platform::createBitmap24(96, 96);
    for (BYTE& byte : bitmap->pixels) byte = static_cast<BYTE>(position / 512);
    return bitmap;
}

// The record is copied only after the hold ends, so a held call adds nothing yet.
int PreviewTest::FileOpenViewer(FoundFileRecord* record) {
    WaitWhileHeld(kLongestViewerHold);
    viewed.push_back(*record);
    return 1;
}

// The key joins the halves, e.g. high 1 and low 5 give 4,294,967,301. Name is pointed into
// infoNames, which stays valid while that string is kept.
FoundFileRecord* PreviewTest::FileGetInfo(std::uint32_t low, std::uint32_t high) {
    ++infoCalls;
    WaitWhileHeld(kLongestViewerHold);
    const auto found = infos.find(std::uint64_t(high) << 32 | low);
    if (found == infos.end()) return nullptr;
    found->second.Name = infoNames[found->first].c_str();
    return &found->second;
}

const char16_t* PreviewTest::FileGetPath(FoundFileRecord* record) {
    const std::uint64_t number = record->RecordNumber;  // a packed field: no reference to it
    const auto found = paths.find(number);
    return found == paths.end() ? u"" : found->second.c_str();
}
