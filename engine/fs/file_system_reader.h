#pragma once
// FileSystemReader: what the file exports ask of the reader of the current drive, so that
// each of them dispatches once whatever the file system. CFAT and CNTFS implement it by
// calling their own methods; the results live as those methods say.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/records.h"

struct FileReadRequest;

class FileSystemReader {
public:
    virtual ~FileSystemReader() = default;

    // Opens the volume; `goOn`, asked between its reads and those of the listing, stops
    // them by returning false (empty: never stops). 0 when the volume cannot be read.
    virtual int open(std::function<bool()> goOn) = 0;
    // Whether the reader serves a drive whose boot sector announces `fileSystemCode`.
    virtual bool reads(std::int32_t fileSystemCode) const = 0;
    // The next found file, null at the end.
    virtual FoundFileRecord* nextFile() = 0;
    // The folder of a record that nextFile returned, ending in a backslash.
    virtual const char16_t* pathOf(const FoundFileRecord* record) = 0;
    // Bytes read into the request's buffer; 0 on failure. May run on several threads.
    virtual std::uint64_t read(const FileReadRequest& request) = 0;
    // Record `number` filled into `info`; null when the file system has no record numbers.
    virtual FoundFileRecord* infoOf(std::uint64_t number, FoundFileRecord& info) = 0;
    // The byte of a record's data from which the reader places it by a guess; nullopt
    // when it places none so.
    virtual std::optional<std::uint64_t> guessedDataStart(const FoundFileRecord& record) const = 0;
};
