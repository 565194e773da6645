// The exports that write and load drive image files.

#include "engine/drive_images/drive_image.h"
#include "engine/engine_state.h"
#include "engine/exports.h"
#include "platform/text.h"

// Null when the engine holds no drive array; otherwise the imaging thread's handle, or null when
// that thread cannot start.
UNDELETE_API HANDLE DriveImageCreate(ImageRequest* request) {
    CStorageArray* drives = engine::state().drives.get();
    return drives ? engine::image::StartCreateImage(*drives, request) : nullptr;
}

UNDELETE_API CDrive* DriveImageLoad(const char16_t* imagePath) {
    CStorageArray* drives = engine::state().drives.get();
    if (!drives || !imagePath) return nullptr;
    // The length is bounded by kPathCapacity units, so an unterminated path is not read past. The
    // array keeps the returned drive alive.
    const std::size_t length = platform::boundedLength(imagePath, engine::image::kPathCapacity);
    return engine::image::LoadImage(*drives, platform::toUtf8(std::u16string_view(imagePath, length))).get();
}
