// The exports of the file-type store: the store itself, and whether a found file's type
// is known.

#include "engine/engine_state.h"
#include "engine/exports.h"

UNDELETE_API CInformationStorage* GetObjectInformatinStorage() {
    return engine::state().types.get();
}

UNDELETE_API int TryDetectFileType(FoundFileRecord* record) {
    return record != nullptr && record->TypeCode != 0 ? 1 : 0;
}
