#include "engine/drive_list/storage_array.h"

#include <cstdio>
#include <map>

#include "engine/drive_list/listed_disks.h"
#include "engine/log.h"
#include "engine/messages.h"
#include "platform/handles.h"
#include "platform/messages.h"

namespace {

// The window that announce posts to until StartRescan sets one.
constexpr HWND kNoNotifyWindow = static_cast<HWND>(-1);

// Only image files and lost partitions survive install; every other drive comes again from the
// device source.
bool isKeptKind(std::int32_t kind) { return kind == kDriveImage || kind == kDriveLostPartition; }

CStorageArray::DeviceSource defaultDeviceSource() {
    // The enumerator remembers letters, so a device keeps its letter across rescans.
    auto enumerator = std::make_shared<platform::DeviceEnumerator>();
    // Each call reads UNDELETE_DISKS again. Whenever it is set, even to an empty list, the listed
    // disks replace the machine's devices.
    return [enumerator] {
        if (std::optional<std::vector<std::string>> paths = engine::listedDiskPaths()) {
            std::vector<platform::ListedDisk> disks;
            for (const std::string& path : *paths) disks.push_back(engine::describeListedDisk(path));
            return enumerator->enumerateListed(disks);
        }
        return enumerator->enumerate();
    };
}

void queryDevice(CDrive& drive) { drive.QueryInformation(); }

// The query fills the record from the device, and what it learnt of the boot sectors
// spares their reads; what the array decided stays.
void adoptQueryResult(CDrive& listed, const CDrive& twin) {
    // Starts from the twin's whole record and puts back the fields the array decided (Id, kind,
    // letter, parent, drive type, offset), so Ready, Description and the rest come from the query.
    _LDRIVE record = *twin.GetDriveInfo();
    const _LDRIVE& own = *listed.GetDriveInfo();
    record.Id = own.Id;
    record.Kind = own.Kind;
    record.Letter = own.Letter;
    record.ParentId = own.ParentId;
    record.DriveType = own.DriveType;
    record.BaseOffset = own.BaseOffset;
    *listed.GetDriveInfo() = record;
    listed.AdoptBootReads(twin);
}

}  // namespace

// One drive that the rescan found, before it becomes a drive object.
struct CStorageArray::Found {
    DriveSource source;
    std::string sourceKey;
    char letter = 0;
    std::int32_t parentId = -1;
    std::uint32_t driveType = platform::kEnumeratedFixed;
    bool ready = false;
    std::string description;

    // Called twice per found drive with the same id, once for the listed drive and once for its
    // twin, so both start from the same record.
    void configure(CDrive& drive, std::int32_t id) const {
        drive.SetSource(source);
        _LDRIVE& info = *drive.GetDriveInfo();
        info.Id = id;
        info.Letter = letter;
        info.ParentId = parentId;
        info.DriveType = driveType;
        info.Ready = ready ? 1 : 0;
        // snprintf cuts a long description to the field and always terminates it.
        std::snprintf(info.Description, sizeof info.Description, "%s", description.c_str());
    }
};

CStorageArray::CStorageArray(std::size_t physicalDiskRoom)
    : CStorageArray(physicalDiskRoom, defaultDeviceSource(), queryDevice) {}

CStorageArray::CStorageArray(std::size_t physicalDiskRoom, DeviceSource source, DriveQuery query,
                             std::chrono::milliseconds queryDeadline)
    : source_(std::move(source)),
      query_(std::move(query)),
      queryDeadline_(queryDeadline),
      physicalDiskRoom_(physicalDiskRoom),
      notifyWindow_(kNoNotifyWindow) {
    // Only a hint: volumes and kept drives grow the vector past this.
    entries_.reserve(physicalDiskRoom);
}

CStorageArray::~CStorageArray() {
    std::unique_lock guard(threadsLock_);
    // Each rescan thread uses this object until it decrements the count. Afterwards, destroying
    // lateQueries_ joins the late query threads through QueryBatch's destructor.
    threadsDone_.wait(guard, [this] { return rescanThreads_ == 0; });
}

int CStorageArray::count() const {
    std::lock_guard guard(listLock_);
    return static_cast<int>(entries_.size());
}

std::shared_ptr<CDrive> CStorageArray::share(int index) const {
    std::lock_guard guard(listLock_);
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return nullptr;
    // The shared_ptr is copied under the lock, so the caller holds the drive even if a rescan
    // replaces the list right after.
    return entries_[static_cast<std::size_t>(index)].drive;
}

// The temporary shared_ptr is released on return, so the raw pointer depends on the list or
// another owner still holding the drive.
CDrive* CStorageArray::drive(int index) const { return share(index).get(); }

int CStorageArray::add(std::shared_ptr<CDrive> drive) {
    if (!drive) return -1;
    std::lock_guard guard(listLock_);
    // Its Id is its index, so that the index a caller is given opens this drive.
    const auto index = static_cast<std::int32_t>(entries_.size());
    // Overwrites any Id the drive had; the next rescan renumbers it again or drops it.
    drive->GetDriveInfo()->Id = index;
    entries_.push_back({std::move(drive), {}});
    return index;
}

_LDRIVE* CStorageArray::DiskGetInformation(int index) const {
    // Negative and too-large indices log different warnings; drive() returns null for both.
    if (index < 0) {
        Log(kLogWarning, "DiskGetInformation: DiskNumber < 0");
        return nullptr;
    }
    CDrive* found = drive(index);
    if (!found) {
        Log(kLogWarning, "DiskGetInformation: DiskNumber >= Total disks");
        return nullptr;
    }
    return found->GetDriveInfo();
}

_LDRIVE* CStorageArray::DiskGetInformationEx(int index) const {
    std::shared_ptr<CDrive> found = share(index);
    if (!found) return nullptr;
    // The drive is opened on every call before its record is returned, and found keeps it alive
    // meanwhile.
    found->Initialize();
    return found->GetDriveInfo();
}

std::shared_ptr<CDrive> CStorageArray::DiskInitialize(int index) const {
    Log(kLogStatus, "CStorageArray.DiskInitialize.enter: DiskNumber: %d", index);
    std::shared_ptr<CDrive> found = share(index);
    if (!found) {
        Log(kLogError, index < 0 ? "DiskInitialize: DiskNumber < 0" : "DiskInitialize: DiskNumber >= Total disks");
        return nullptr;
    }
    // A throw from Initialize is only logged; the drive is still returned, and the exit log shows
    // 0.
    std::uint32_t result = 0;
    try {
        result = found->Initialize();
    } catch (...) {
        Log(kLogError, "CStorageArray.DiskInitialize.except");
    }
    Log(kLogStatus, "CStorageArray.DiskInitialize.exit: Return: 0x%X", result);
    return found;
}

int CStorageArray::FindByLetter(const char* letter) const {
    if (!letter) return -1;
    // Only the first character counts. OR with 0x20 folds ASCII upper case to lower, so "c" and
    // "C:" both match a drive lettered 'C'; digits already have that bit and stay as they are.
    const char wanted = static_cast<char>(letter[0] | 0x20);
    std::lock_guard guard(listLock_);
    for (const Entry& entry : entries_) {
        const _LDRIVE& info = *entry.drive->GetDriveInfo();
        // The Id is returned, and add, Rescan and install keep it equal to the index.
        if (static_cast<char>(info.Letter | 0x20) == wanted) return info.Id;
    }
    return -1;
}

std::shared_ptr<CDrive> CStorageArray::DiskInitializeByLetter(const char* letter) const {
    const int id = FindByLetter(letter);
    return id < 0 ? nullptr : DiskInitialize(id);
}

CDrive* CStorageArray::FindParent(const CDrive* drive) const {
    if (!drive) return nullptr;
    // A drive without a parent has -1, which matches no entry because every Id is an index of at
    // least 0.
    const std::int32_t parentId = drive->GetDriveInfo()->ParentId;
    std::lock_guard guard(listLock_);
    for (const Entry& entry : entries_)
        if (entry.drive->GetDriveInfo()->Id == parentId) return entry.drive.get();
    return nullptr;
}

std::vector<CStorageArray::Found> CStorageArray::collect(const platform::DeviceList& devices) {
    std::vector<Found> found;
    // Disks past physicalDiskRoom_ are dropped, and so are the volumes on them below.
    const std::size_t diskCount = std::min(devices.disks.size(), physicalDiskRoom_);
    for (std::size_t n = 0; n < diskCount; ++n) {
        const platform::DiskDevice& disk = devices.disks[n];
        Found entry;
        entry.source.kind = kDrivePhysical;
        entry.source.path = disk.path;
        entry.source.sizeBytes = disk.bytes;
        entry.sourceKey = disk.path;
        // Disk n is lettered with the character '0'+n, so disk 2 gets '2'.
        entry.letter = static_cast<char>('0' + n);
        // A physical disk is listed as fixed and ready, also while a reader has no medium.
        entry.driveType = platform::kEnumeratedFixed;
        entry.ready = true;
        entry.description = "Drive " + std::to_string(n);
        found.push_back(std::move(entry));
    }
    for (const platform::VolumeDevice& volume : devices.volumes) {
        // Disks fill indices 0..diskCount-1 of the new list, so a volume's disk index doubles as
        // its parent's Id; a volume on a dropped disk is skipped.
        if (volume.disk >= diskCount) continue;
        Found entry;
        entry.source.kind = kDriveVolume;
        entry.source.path = volume.path;
        entry.source.baseOffset = volume.baseOffset;
        entry.source.sizeBytes = volume.bytes;
        entry.source.partitionType = volume.partitionType;
        entry.source.partitionNumber = volume.partitionNumber;
        entry.source.diskPath = devices.disks[volume.disk].path;
        // The key pairs path and offset (a volume at byte 1048576 keys as its path plus
        // "@1048576"), so two volumes read through one file at different offsets stay apart.
        entry.sourceKey = volume.path + "@" + std::to_string(volume.baseOffset);
        entry.letter = volume.letter;
        entry.parentId = static_cast<std::int32_t>(volume.disk);
        entry.driveType = volume.driveType;
        entry.ready = volume.ready;
        found.push_back(std::move(entry));
    }
    return found;
}

void CStorageArray::announce(char letter) const {
    HWND window;
    {
        std::lock_guard guard(listLock_);
        // Read under the list lock because StartRescan writes it from another thread.
        window = notifyWindow_;
    }
    // The letter goes into LPARAM as an unsigned byte, so a letter above 127 is not sign-extended.
    PostMessageW(window, WM_ENGINE_DRIVE_FOUND, 0, static_cast<LPARAM>(static_cast<unsigned char>(letter)));
}

void CStorageArray::reapFinishedQueries() {
    // A finished batch's threads have already run their queries, so the joins in its destructor
    // wait at most for each thread to leave its final lock.
    lateQueries_.remove_if([](const std::unique_ptr<QueryBatch>& batch) { return batch->allFinished(); });
}

int CStorageArray::Rescan() {
    // rescanLock_ serialises rescans, including concurrent StartRescan threads. listLock_ is taken
    // only briefly inside, so readers keep working during the query wait.
    std::lock_guard rescan(rescanLock_);
    reapFinishedQueries();
    const platform::DeviceList devices = source_();
    for (const std::string& name : devices.unlettered)
        Log(kLogWarning, "CStorageArray.Rescan: no drive letter left for %s", name.c_str());

    const std::vector<Found> found = collect(devices);
    auto queries = std::make_unique<QueryBatch>(query_);
    std::vector<Entry> fresh;
    std::vector<std::size_t> jobs;
    for (const Found& entry : found) {
        // The window hears of each letter before that drive's query starts, and before the new
        // list is installed.
        announce(entry.letter);
        const auto id = static_cast<std::int32_t>(fresh.size());
        // The listed drive and its twin are configured alike. Only the twin goes to a query
        // thread, so no query ever writes the listed drive.
        auto drive = std::make_shared<CDrive>();
        entry.configure(*drive, id);
        auto twin = std::make_unique<CDrive>();
        entry.configure(*twin, id);
        jobs.push_back(queries->start(std::move(twin)));
        fresh.push_back({std::move(drive), entry.sourceKey});
    }

    // One deadline covers the whole batch: with the default of 4000 ms, the rescan waits about
    // that long at most, however many devices hang.
    queries->waitUntil(std::chrono::steady_clock::now() + queryDeadline_);
    for (std::size_t i = 0; i < fresh.size(); ++i)
        if (const CDrive* twin = queries->finished(jobs[i])) adoptQueryResult(*fresh[i].drive, *twin);
    // An unfinished batch is parked so that its threads and twins outlive this call; destroying it
    // here would join and block on the slow device.
    if (!queries->allFinished()) lateQueries_.push_back(std::move(queries));

    // The replaced drives are released outside the lock; one still in use elsewhere (the
    // current drive) lives on with its user.
    install(std::move(fresh)).clear();
    return count();
}

// Makes `fresh` the list and returns the old one. Appends the drives that survive a rescan (image files, lost partitions) after the new
// ones. Each gets its new index as Id, and its ParentId follows its parent to the parent's
// new index, so an index handed back always opens the drive the caller saw.
std::vector<CStorageArray::Entry> CStorageArray::install(std::vector<Entry> fresh) {
    std::lock_guard guard(listLock_);
    // Old Id of each kept drive to its new index.
    std::map<std::int32_t, std::int32_t> newIdOf;
    std::map<std::int32_t, const Entry*> oldById;
    // Old Id to entry, to find the source key of a parent that is not kept.
    for (const Entry& entry : entries_) oldById.emplace(std::int32_t{entry.drive->GetDriveInfo()->Id}, &entry);
    const auto freshIdOfKey = [&fresh](const std::string& key) -> std::int32_t {
        if (key.empty()) return -1;
        for (std::size_t i = 0; i < fresh.size(); ++i)
            if (fresh[i].sourceKey == key) return static_cast<std::int32_t>(i);
        return -1;
    };

    std::vector<const Entry*> kept;
    for (const Entry& entry : entries_) {
        _LDRIVE& info = *entry.drive->GetDriveInfo();
        if (!isKeptKind(info.Kind)) continue;
        // Kept drives follow the fresh ones in their old order: with 5 fresh drives, the first
        // kept one becomes 5 and the next 6. try_emplace keeps the first index when two old
        // entries share an Id.
        newIdOf.try_emplace(std::int32_t{info.Id}, static_cast<std::int32_t>(fresh.size() + kept.size()));
        kept.push_back(&entry);
    }
    for (const Entry* entry : kept) {
        _LDRIVE& info = *entry->drive->GetDriveInfo();
        const std::int32_t parentId = info.ParentId;
        // A kept parent is followed to its new index. A replaced parent is found again by its
        // sourceKey among the fresh drives. An Id that is not in the old list, or a key with no
        // fresh match, leaves -1.
        if (parentId >= 0) {
            auto keptParent = newIdOf.find(parentId);
            auto oldParent = oldById.find(parentId);
            if (keptParent != newIdOf.end())
                info.ParentId = keptParent->second;
            else
                info.ParentId = oldParent == oldById.end() ? -1 : freshIdOfKey(oldParent->second->sourceKey);
        }
    }
    // The Id is set to fresh.size() before each push, which is the index newIdOf gave the drive.
    for (const Entry* entry : kept) {
        entry->drive->GetDriveInfo()->Id = static_cast<std::int32_t>(fresh.size());
        fresh.push_back(*entry);
    }
    // Kept entries are copied, so their drives sit in both lists until the returned old list is
    // cleared.
    entries_.swap(fresh);
    return fresh;
}

HANDLE CStorageArray::StartRescan(HWND window) {
    {
        std::lock_guard guard(listLock_);
        // Each StartRescan overwrites the window, so a rescan already running posts to the newest
        // window from then on.
        notifyWindow_ = window;
    }
    {
        std::lock_guard guard(threadsLock_);
        // The thread is counted before it exists, so the destructor cannot finish before the
        // thread starts; the count is undone if creation fails.
        ++rescanThreads_;
    }
    HANDLE thread = CreateThread(nullptr, 0, &CStorageArray::rescanThreadMain, this, 0, nullptr);
    if (!thread) {
        std::lock_guard guard(threadsLock_);
        --rescanThreads_;
        threadsDone_.notify_all();
    }
    return thread;
}

DWORD CStorageArray::rescanThreadMain(void* parameter) {
    auto* array = static_cast<CStorageArray*>(parameter);
    int total = 0;
    try {
        total = array->Rescan();
    } catch (...) {
        Log(kLogError, "CStorageArray.Rescan.except");
        // After a throw, the count reports whichever list is installed, old or new.
        total = array->count();
    }
    std::lock_guard guard(array->threadsLock_);
    // The decrement is the thread's last use of the array; once the lock is released, the
    // destructor may go on and free it.
    --array->rescanThreads_;
    array->threadsDone_.notify_all();
    return static_cast<DWORD>(total);
}
