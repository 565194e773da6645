#pragma once
// CNTFS: an NTFS volume read through its drive. Initialize takes the geometry from the
// boot sector, loads $MFT with its runs and copies $Bitmap into the drive's cluster map,
// every count bounded by the drive's size; then every MFT record that holds a file is
// listed once, in use or not (free records as deleted, records that are not file records
// or cannot be read as damaged), single records are looked up, folder paths are built
// from the file-name parents, and file data is read.
//
// The open, the enumeration, FileGetInfo and FileGetPath read $MFT and $Bitmap through
// one sector pass (engine/disk/sector_pass.h), so that a dead region of a failing disk
// costs a handful of reads once, however many records it holds; its records are listed as
// damaged. They run on one thread at a time and share the enumeration's scratch state;
// FileRead may run on other threads meanwhile and touches only its own buffers and the
// lock-guarded cache of recently read records.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/disk/cluster_use.h"
#include "engine/disk/drive.h"
#include "engine/disk/sector_pass.h"
#include "engine/fs/file_system_reader.h"
#include "engine/fs/ntfs/ntfs_boot.h"
#include "engine/fs/ntfs/ntfs_file.h"
#include "engine/fs/ntfs/ntfs_folders.h"
#include "engine/fs/ntfs/ntfs_mft_window.h"
#include "engine/fs/ntfs/ntfs_stream.h"
#include "engine/records.h"

class CNTFS final : public FileSystemReader, public ntfs::RecordSource {
public:
    explicit CNTFS(CDrive* drive);
    ~CNTFS();
    CNTFS(const CNTFS&) = delete;
    CNTFS& operator=(const CNTFS&) = delete;

    // Asked between reads of the open and of the enumeration: false stops them. A stopped
    // Initialize returns 0; a stopped FileGetNext returns null and goes on from the same
    // record when called again.
    void setGoOn(std::function<bool()> goOn) { goOn_ = std::move(goOn); }

    // Returns the low 32 bits of TotalMFTRecords, 0 when the volume cannot be read.
    int Initialize();

    // The next record of the enumeration, null at the end. Extension records are part
    // of their base record, and records without a file name (reserved, never used, or
    // a stream left without its file) hold no file: both are skipped, though
    // TotalMFTRecords counts them. Records that cannot be read are listed as damaged.
    FoundFileRecord* FileGetNext();
    // Fills `info` (fill reset first) from record `number`; its name lives until the
    // next FileGetInfo.
    FoundFileRecord* FileGetInfo(std::uint64_t number, FoundFileRecord& info);
    // The folder path of the record, ending in a backslash: "C:\A\B\", or
    // "lost_folder_N\B\" when the parent chain breaks at record N.
    const char16_t* FileGetPath(const FoundFileRecord* record);
    // A byte range of a record's data, of a record found by signature or, for a
    // signature hit, of the raw sectors. Returns the bytes read, 0 on failure.
    std::uint64_t FileRead(const FileReadRequest& request) const;

    int open(std::function<bool()> goOn) override;
    bool reads(std::int32_t fileSystemCode) const override { return fileSystemCode == kFileSystemNtfs; }
    FoundFileRecord* nextFile() override { return FileGetNext(); }
    const char16_t* pathOf(const FoundFileRecord* record) override { return FileGetPath(record); }
    std::uint64_t read(const FileReadRequest& request) override { return FileRead(request); }
    FoundFileRecord* infoOf(std::uint64_t number, FoundFileRecord& info) override {
        return FileGetInfo(number, info);
    }
    // Every NTFS file is placed by its runs.
    std::optional<std::uint64_t> guessedDataStart(const FoundFileRecord&) const override { return std::nullopt; }

    std::uint32_t RecordSize() const override { return recordSize_; }
    std::uint32_t BytesPerCluster() const override { return geometry_.bytesPerCluster; }
    std::uint64_t TotalClusters() const override { return geometry_.totalClusters; }
    bool ReadClusters(std::uint64_t lcn, std::uint32_t from, std::uint32_t to,
                      std::uint8_t* buffer) const override;
    std::uint32_t GetFileRec(std::uint64_t number, std::uint8_t* buffer) const override;

    std::uint64_t TotalMFTRecords() const { return totalMftRecords_; }
    std::uint64_t CurrentFileCount() const { return currentFileCount_; }

    // 1 when the first records of $MFT equal their copies in $MFTMirr.
    int CompareMFTMirr();

private:
    // What a record says for the paths: its name and parent, and whether it is a named
    // folder.
    struct PathEntry {
        ntfs::FolderRecord folder;
        bool isFolder = false;
    };
    // A parsed record kept for the next read of the same file.
    struct ReadCacheEntry {
        bool bySignature;
        std::uint64_t key;  // the record number, or the position of a record found by signature
        std::shared_ptr<const CNTFile> file;
    };

    bool stopped() const { return goOn_ && !goOn_(); }
    bool clampToDrive();
    bool Load_MFT();
    void CheckMFT() const;
    bool LoadClustersBitmap();
    ntfs::StreamPlace mftPlace() const;
    // Bytes of $MFT's data (offset and length in whole sectors) along its runs.
    bool readMft(std::uint64_t offset, std::uint64_t length, std::uint8_t* out) const;
    // The same through the pass: one flag per sector, true when it was read.
    std::vector<bool> readMftSalvaging(std::uint64_t offset, std::span<std::uint8_t> out);
    // Record `number` into `buffer` through the pass.
    bool readRecordSalvaging(std::uint64_t number, std::uint8_t* buffer);
    void checkRecordNumber(std::uint64_t number, const std::uint8_t* record) const;
    // Record `number` into `buffer`, from the window when it holds it.
    bool readListedRecord(std::uint64_t number, std::uint8_t* buffer);
    // Record `number` into `buffer` when it is an extension record of `base`; one in the
    // window is looked at where it lies and copied only when it is one.
    bool readListedExtension(std::uint64_t number, std::uint64_t base, std::uint8_t* buffer);
    std::optional<PathEntry> describeForPath(std::uint64_t number);
    std::optional<ntfs::FolderRecord> readFolder(std::uint64_t number);
    void fillFromRecord(std::uint64_t number, const std::uint8_t* raw, CNTFile& file,
                        FoundFileRecord& record, std::u16string& nameStorage);
    // The percent of a deleted file's clusters that $Bitmap now gives to live files.
    std::uint8_t overwriteEstimate(const CNTFile& file) const;
    std::u16string driveRoot() const;
    std::uint64_t readSignatureHit(const FileReadRequest& request) const;
    std::shared_ptr<const CNTFile> parsedForRead(const FoundFileRecord& record) const;

    CDrive* drive_;
    std::function<bool()> goOn_;
    // Set while the open or FileGetNext runs: only they stop, so that a stop never leaves
    // a path or a looked-up record short of what the disk holds.
    bool stoppable_ = false;
    std::unique_ptr<engine::disk::SectorPass> pass_;
    ntfs::Geometry geometry_;
    std::uint32_t recordSize_ = 1024;
    std::unique_ptr<CNTFile> mftFile_;
    std::unique_ptr<CNTFile> sharedFile_;
    FoundFileRecord record_{};
    std::u16string recordName_;
    std::u16string infoName_;
    std::u16string path_;
    std::uint64_t currentFileCount_ = 0;
    std::uint64_t totalMftRecords_ = 0;
    // Set once $MFT's size is known.
    std::optional<ntfs::MftWindow> window_;
    std::unique_ptr<CNTFile> pathFile_;
    std::unique_ptr<ntfs::FolderPaths> folders_;
    std::optional<ClusterUse> clusterUse_;

    mutable std::mutex readCacheLock_;
    mutable std::vector<ReadCacheEntry> readCache_;  // most recent first
};
