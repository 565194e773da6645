#pragma once
// The file-system scan: lists the entries of the selected drive's file system through the
// engine and keeps, in the host's file-system list, the deleted files (or all files) that
// pass the user's filters. The engine opens the drive and lists its entries on threads of
// their own while the GUI thread handles events (the engine's read errors, the Stop
// button) and, every 20 ms, filters and shows what has been listed.

#include <cstdint>
#include <memory>

#include "wizard/scans/scan_context.h"
#include "wizard/scans/scan_pages.h"

class BusyScope;

class FileSystemScan {
public:
    FileSystemScan(ScanContext& context, TScanFileSystemPage& page);

    // Runs one scan to its end; nothing while another long action holds the busy gate or
    // no drive is selected. A drive that cannot be opened ends the scan with its fatal
    // line; any other failure ends it likewise and is then thrown on. A stop ends it,
    // cancelled, once the engine has answered the call under way; what was listed by
    // then stays in the list.
    void Run();

private:
    enum class Opening {
        Opened,         // the engine answered with a count of entries
        OpenedNothing,  // a count below 1 without an error text: the scan goes on
        Failed,         // below 1 with an error text, which is logged
        Raised,         // a failure while preparing or calling the engine
        Stopped,        // a stop was asked while the drive opened
    };

    void Begin(const TRecoveryDrive& drive, TWorkHalfState& half);
    Opening Open(const TRecoveryDrive& drive, const TWorkHalfState& half, const BusyScope& held, int& count);
    // The listing, under `held`, until its end or a stop; `count` is the engine's estimate.
    void Enumerate(const std::shared_ptr<const TRecoveryDrive>& drive, const BusyScope& held, int count);
    // `records` of `total`, or of `records` when more came than the engine announced.
    void ShowCounters(std::int64_t records, std::int64_t total);
    void Finish(TWorkHalfState& half);

    ScanContext& context_;
    TScanFileSystemPage& page_;
    bool fatal_ = false;
};
