#pragma once
// The engine's listing of the open drive's entries, on a thread of its own: on a failing
// disk one FileGetNext can take half an hour, and the window must live meanwhile. The
// listing thread copies each entry that may be kept at once (the engine reuses its record
// at the next call); the GUI thread takes what was listed over in batches and filters it.
//
// The engine's listing is one cursor: only the listing thread calls FileGetNext, one
// call at a time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/records.h"
#include "wizard/model/found_files/base_element.h"
#include "wizard/model/recovery_drive.h"

// What the listing handed over since the last take.
struct ListedEntries {
    std::int64_t records = 0;  // entries listed so far, those not kept too
    bool fileListed = false;   // so far, an entry that is not the file system's own
    bool ended = false;        // the engine has no more entries
    // Deleted files (live ones too when asked for), no folder, no volume label; the
    // user's filters are still to come. Each one's serial is its place in the listing.
    std::vector<std::unique_ptr<TBaseElement>> candidates;
};

class FileListing {
public:
    // `run` is the engine settings' Run flag: the listing ends at the first entry after it
    // reads 0. `existingToo` keeps live files as candidates too.
    FileListing(std::shared_ptr<const TRecoveryDrive> drive, bool existingToo, std::int32_t& run);

    // The listing thread's body: FileGetNext until it answers null or Run reads 0.
    void Run();
    // The entries listed since the last call. Any thread.
    ListedEntries Take();

private:
    const std::shared_ptr<const TRecoveryDrive> drive_;
    const bool existingToo_;
    const bool ntfs_;
    std::int32_t& run_;

    std::mutex mutex_;
    ListedEntries listed_;
};
