#pragma once
// The engine's exported interface: plain functions with C linkage, bound by name.
//
// Calling order: Library_Initialize once, before everything except Log and
// GetLastErrorString; DrivesRescan (its thread finished) before the drive exports;
// DriveInitialize before the file, search, recovery, thumbnail and viewer exports, which
// all work on the drive and settings record given to the last DriveInitialize.
//
// Reading the contracts below: a failure returns the value named and is silent unless
// marked "logged", where it writes an error line that GetLastErrorString then returns.
// Any thread may call an export unless said otherwise; the exports of the current drive
// share one lock, which FileRead holds shared and the others exclusively. Pointers
// returned are the engine's, never freed by the caller (a thumbnail bitmap excepted),
// and die at the latest with the next Library_Initialize or the library's unload
// ("DriveInitialize" in a lifetime stands for DriveInitializeSimple too). A thread handle
// returned is the caller's to wait on and close with CloseHandle.

#include <cstdint>

#include "engine/records.h"
#include "platform/win_types.h"

#if defined(UNDELETE_BUILDING)
#define UNDELETE_API extern "C" __attribute__((visibility("default")))
#else
#define UNDELETE_API extern "C"
#endif

class CDrive;
class CLogObject;
class CInformationStorage;
struct ImageRequest;
struct LostSearchRequest;
struct RecoveryRequest;

// Returned by DriveSearchSignatures when, given a FoundCallback, it has waited for the
// whole search.
inline const HANDLE kSearchRanOnCaller = reinterpret_cast<HANDLE>(-1);

// Creates the drive list, the log object and the file-type table (stored below
// `registryKey`, which is copied and may be null); returns 1. Called again, it replaces
// them all and the settings record falls back to the engine's own: call it while no
// other export runs.
UNDELETE_API int Library_Initialize(const char16_t* registryKey);
// Returns 1 and frees nothing: the engine's objects live until the library is unloaded.
UNDELETE_API int Library_Close();

// Rebuilds the drive list on a new thread, which posts WM_ENGINE_DRIVE_FOUND (lParam: the
// letter) per drive to the window and exits with the new count; null before
// Library_Initialize or without a thread. Disks and volumes are replaced (their records
// die with them); image and lost-partition drives stay, renumbered.
UNDELETE_API HANDLE DrivesRescan(HWND driveFoundWindow);
// The number of listed drives; 0 before Library_Initialize.
UNDELETE_API int DriveGetCount();
// The record of drive `index`, read without I/O; it lives while the drive is listed or
// current. Null for an index out of range (a warning line, not an error).
UNDELETE_API _LDRIVE* DriveGetInformation(int index);
// As DriveGetInformation, but first opens the drive and reads its boot sector, blocking
// on the disk; null for an index out of range, the record even when the open fails (logged).
UNDELETE_API _LDRIVE* DriveGetInformationEx(int index);
// The index of the first drive whose letter is letter[0] in either case; -1 for none.
UNDELETE_API int DriveIDByLetter(const char* letter);
// The listed drive whose Id is the drive's ParentId; null for none. It lives as a
// DriveGetInformation record does.
UNDELETE_API CDrive* DriveGetParent(CDrive* drive);
// Appends an empty drive (Id: its index) for the caller to complete through the drive
// object; null before Library_Initialize. Unless made kind 4 or 8, a rescan drops it.
UNDELETE_API CDrive* DriveAdd();
// Images drive DiskIndex into Path on a new thread (exit code 0) that reports to Window
// with the WM_ENGINE_IMAGE_* messages; null for a null request, before
// Library_Initialize or without a thread. The request must outlive the thread.
UNDELETE_API HANDLE DriveImageCreate(ImageRequest* request);
// Loads an image file as drives of kind 8 (the image, then its partitions), kept across
// rescans; returns the image drive, null when the file cannot be opened or its header is
// short (logged). Reads the file on the calling thread.
UNDELETE_API CDrive* DriveImageLoad(const char16_t* imagePath);
// Searches disk DiskIndex for lost partitions on a new thread, which appends each as a
// drive of kind 4 and exits with the drive count; null for a null request, before
// Library_Initialize or without a thread. The request must outlive the thread.
UNDELETE_API HANDLE DrivesLostSearch(LostSearchRequest* request);

// Makes drive DiskNumber current and builds its FAT or NTFS reader, blocking on the disk
// and on reads in flight. Returns > 0: the entries counted (FAT), the MFT record count
// (NTFS), or the sector count (saturated) when there is no file system or its reader counts
// nothing; 0 (logged) leaves no current drive and posts WM_ENGINE_INIT_FAILED to
// NotifyWindow, except for a null record, which changes nothing. The engine works through
// the record until the next DriveInitialize or Library_Initialize, so the caller keeps it
// alive and in place.
// A caller that set the record's Run before DriveInitialize may stop the open, and later
// the NTFS listing, by writing 0 to it from another thread: the open then fails with
// "DLLEXPORT.DriveInitialize: stopped before the drive was open", and FileGetNext returns
// null until Run is set again.
UNDELETE_API int DriveInitialize(EngineSettings* settings);
// DriveInitialize of drive `index` under the settings record in use, without stop or
// message; 0 (logged) on failure, and an index out of range leaves the old drive current.
UNDELETE_API int DriveInitializeSimple(int index);
// The current drive's next file-system entry, deleted ones included (an unreadable one
// flagged kFileDamaged, logged); null at the end, after a stop, or without a FAT or NTFS
// reader. NTFS reads the disk as it lists. The record and its Name live until the next
// FileGetNext or DriveInitialize.
UNDELETE_API FoundFileRecord* FileGetNext();
// The folder that holds a FileGetNext record, ending in a backslash ("C:\A\B\"); null for
// a null record or without a reader. It lives until the next FileGetPath or DriveInitialize.
UNDELETE_API const char16_t* FileGetPath(FoundFileRecord* record);
// NTFS only: refills the engine's one info record from MFT record recordHigh:recordLow
// and returns it (flagged kFileDamaged, logged, when unreadable); null on another drive.
// Valid until the next FileGetInfo or DriveInitialize.
UNDELETE_API FoundFileRecord* FileGetInfo(std::uint32_t recordLow, std::uint32_t recordHigh);
// Reads `size` bytes of the record's data from `offset` into `buffer`, which has room for
// size rounded up to 512-byte sectors; returns the bytes read, fewer past the data's end or
// at an unreadable cluster, 0 for none. Only some causes are logged; each failed device read
// goes to NotifyWindow as WM_ENGINE_IO_ERROR. Several threads at once; blocks on retries.
UNDELETE_API std::uint64_t FileRead(FoundFileRecord* record, void* buffer, std::uint64_t offset,
                                    std::uint64_t size);

// Copies the record and the path, then recovers the file on a new thread, posting
// WM_ENGINE_RECOVERY_PROGRESS to the window; the thread exits with DoFileRecovery's
// result. Null (logged) for a missing record or path or a path too long; null without a
// thread.
UNDELETE_API HANDLE FileRecovery(const char16_t* targetPath, HWND progressWindow,
                                 FoundFileRecord* record);
// Recovers the request's record on the calling thread, blocking until the copy ends (it
// sets WorkFlag to 1; write 0 to stop); the request must stay in place meanwhile. Outcome
// says how it ended. The result is a byte count as engine::runRecovery says: 0 (logged)
// when no file was made or kept, and 0 for an empty file.
UNDELETE_API int DoFileRecovery(RecoveryRequest* request);

// Searches the current drive for signatures under the DriveInitialize record (it sets Run
// to 1; write 0 to stop) on a new lowest-priority thread, exit code 0; null without a
// thread. With a FoundCallback it waits for the search and returns kSearchRanOnCaller.
// Each hit goes to FoundCallback (the record valid during the call) or is sent to
// NotifyWindow as WM_ENGINE_FILE_FOUND. Without a current drive nothing is searched.
UNDELETE_API HANDLE DriveSearchSignatures();
// 1 when the record names a file type (TypeCode != 0), else 0 (also for null).
UNDELETE_API int TryDetectFileType(FoundFileRecord* record);
// The file-type table, null before Library_Initialize. Only read after it is built, so
// any thread may read it.
UNDELETE_API CInformationStorage* GetObjectInformatinStorage();

// A 96 x 96 bitmap of a picture file, read through FileRead by a worker thread; the caller
// waits at most 5 s and deletes it with DeleteObject. Null when the size is unknown, 0 or
// over 256 MiB, the data cannot be read or decoded, time runs out or 8 workers are alive.
UNDELETE_API HBITMAP FileGetThumbnail(FoundFileRecord* record);
// Reads the whole file through FileRead into a shared-memory block and starts the viewer
// on it without waiting; returns 0 always. Errors show a modal "Viewer error" message box
// on the calling thread. The block lives until the next call.
UNDELETE_API int FileOpenViewer(FoundFileRecord* record);

// Writes one line (the printf dialect of platform/format.h; text from a disk goes in as
// an argument, never as the format) and returns its length, cut to 1023 bytes.
// Levels: 1 status, 2 warning, 3 error (also becomes the last-error text), 4 debug.
UNDELETE_API int Log(int type, const char* format, ...);
// The last error line of any thread, "" before the first, copied for the calling thread:
// the text stays until the same thread calls again, whatever other threads log.
UNDELETE_API const char* GetLastErrorString();
// The log object, which serialises its own writers; null before Library_Initialize.
UNDELETE_API CLogObject* GetLogObject();

// A self-check: rescans, waits, opens drive "E" and returns its first listed record as an
// integer; 0 when the open or the listing fails.
UNDELETE_API std::intptr_t test();
