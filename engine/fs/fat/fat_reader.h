#pragma once
// CFAT: the reader of a FAT12, FAT16 or FAT32 volume. Initialize reads the geometry and
// FAT copy 1, fills the drive's cluster-usage map and loads every reachable directory
// entry; GetFileNext then reports the entries one by one, deleted ones and those of
// deleted folders included, and FileRead returns a found file's data.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/disk/cluster_use.h"
#include "engine/disk/drive.h"
#include "engine/fs/fat/fat_data.h"
#include "engine/fs/fat/fat_directory.h"
#include "engine/fs/fat/fat_geometry.h"
#include "engine/fs/fat/fat_table.h"
#include "engine/fs/file_system_reader.h"
#include "engine/records.h"

class CFAT final : public FileSystemReader {
public:
    // The drive is not owned; the reader closes its handle when it is destroyed.
    explicit CFAT(CDrive* drive);
    ~CFAT();
    CFAT(const CFAT&) = delete;
    CFAT& operator=(const CFAT&) = delete;

    // Asked between the open's reads of the FAT and the folders: false stops them.
    void setGoOn(std::function<bool()> goOn) { goOn_ = std::move(goOn); }

    // Returns the number of counted entries (files and folders that are not read-only,
    // hidden, system or labels); 0 when the volume cannot be read or counts none.
    int Initialize();
    // The next entry, in table order; null at the end. The record and its name stay valid
    // until the next call.
    FoundFileRecord* GetFileNext();
    // The folder of a record returned by GetFileNext ("X:\A\B\"), found through its
    // ParentNumber; valid until the next GetFilePath.
    const char16_t* GetFilePath(const FoundFileRecord* record);
    // Bytes read into the request's buffer; 0 on failure. May run on several threads.
    std::uint64_t FileRead(const FileReadRequest& request);
    // The byte of the record's data from which FileRead continues a chain that ran into a
    // free entry (as an unreadable part of the FAT reads) in a row; nullopt when it does not.
    std::optional<std::uint64_t> GuessedDataStart(const FoundFileRecord& record) const;

    int open(std::function<bool()> goOn) override;
    bool reads(std::int32_t fileSystemCode) const override { return isFatFileSystem(fileSystemCode); }
    FoundFileRecord* nextFile() override { return GetFileNext(); }
    const char16_t* pathOf(const FoundFileRecord* record) override { return GetFilePath(record); }
    std::uint64_t read(const FileReadRequest& request) override { return FileRead(request); }
    // FAT entries have no record numbers to look up.
    FoundFileRecord* infoOf(std::uint64_t, FoundFileRecord&) override { return nullptr; }
    std::optional<std::uint64_t> guessedDataStart(const FoundFileRecord& record) const override {
        return GuessedDataStart(record);
    }

    const std::optional<FatGeometry>& geometry() const { return geometry_; }
    const FatTable& fat() const { return fat_; }

private:
    // FAT copy 1, with what it cannot give taken from the other copies; never fails.
    void loadFat();
    void fillRecord(std::size_t index);
    FatReadMode readMode(const FoundFileRecord& record) const;
    // The percent of the clusters of a deleted file whose chain is gone, taken in a row
    // from its first, that the FAT now gives to live files.
    std::uint8_t overwriteEstimate(std::uint32_t first, std::uint64_t size) const;

    CDrive* drive_;
    std::function<bool()> goOn_;
    std::optional<FatGeometry> geometry_;
    FatTable fat_;
    FatDirectoryTable table_;
    std::unique_ptr<FatFileData> data_;
    std::optional<ClusterUse> clusterUse_;
    std::size_t cursor_ = 0;
    FoundFileRecord record_;
    std::u16string name_;
    std::u16string path_;
    FatDirectoryTable::FolderPath folderPath_;  // of the last GetFilePath
};
