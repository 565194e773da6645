// The viewer export: reads the file through FileRead of the current drive, in one sector
// pass, so a dead region costs a few failed reads instead of every attempt of each sector.

#include "engine/exports.h"
#include "engine/thumbnails/file_bytes.h"
#include "engine/viewer/viewer_handoff.h"

UNDELETE_API int FileOpenViewer(FoundFileRecord* record) {
    if (!record) return 0;
    const engine::thumbnails::FileReader fileRead = [](FoundFileRecord& own, void* buffer, std::uint64_t offset,
                                                       std::uint64_t size) {
        return FileRead(&own, buffer, offset, size);
    };
    return engine::viewer::openViewer(*record, [&fileRead](FoundFileRecord& own, void* buffer, std::uint64_t size) {
        engine::thumbnails::FileBytes file(own, fileRead, size);
        return file.ReadAll(static_cast<std::uint8_t*>(buffer));
    });
}
