/*
 * Judges a typed destination folder in order: its text first, then whether it names an existing
 * non-folder, then the folder the kernel walk reaches, which must be neither a system folder nor
 * unwritable. OpenTargetFolder repeats the system and write checks on the folder it actually made
 * and opened. TargetFaultOf, OpenTargetFolder and IsValidTargetFolder all share LocatedFault.
 */
#include "wizard/utilities/target_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <string>

#include "wizard/utilities/system_folder.h"
#include "wizard/utilities/target_place.h"

namespace {

bool hasForbiddenText(const QString& folder) {
    // The NUL is appended as a QChar because a string literal would end there.
    static const QString forbiddenCharacters = QStringLiteral("*?\"<>|\\") + QChar(0);
    for (const QChar c : folder) {
        if (forbiddenCharacters.contains(c)) return true;
    }
    // "/srv//out" is refused by this.
    return folder.contains(QStringLiteral("//"));
}

// "/srv/file/" names the file too.
bool NamesAFile(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// Whether this user may make files in the open folder: permission bits, and a read-only
// mount even for root. Judged with the effective user's rights, as the writes will be.
bool Writable(int folder) { return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0; }

TargetFault FolderFault(int folder, bool isTarget) {
    if (IsSystemFolder(folder, isTarget)) return TargetFault::SystemFolder;
    return Writable(folder) ? TargetFault::None : TargetFault::NotWritable;
}

// Judges what can be judged without making anything; the place of the folder is left in
// `place`.
TargetFault LocatedFault(const QString& folder, TargetPlace& place) {
    if (!IsUsableTargetText(folder)) return TargetFault::Text;
    const std::string path = QFile::encodeName(folder).toStdString();
    if (NamesAFile(path)) return TargetFault::NotAFolder;
    place = LocateTarget(path);
    if (!place.existing.valid()) return TargetFault::NotWritable;
    // isTarget holds only when nothing is left to make, so the root folder is refused only as the
    // destination itself; "/Recovered", made inside "/", passes.
    return FolderFault(place.existing.get(), place.toMake.empty());
}

}  // namespace

bool IsExistingDriveRoot(const QString& path) {
    const bool namesDriveLetter = path.size() == 3 && path[1] == QLatin1Char(':') &&
                                  path[2] == QLatin1Char('\\');
    return !namesDriveLetter;
}

bool IsUsableTargetText(const QString& folder) {
    return folder.startsWith(QLatin1Char('/')) && !hasForbiddenText(folder);
}

TargetFault TargetFaultOf(const QString& folder) {
    TargetPlace place;
    return LocatedFault(folder, place);
}

UniqueFd OpenTargetFolder(const QString& folder, TargetFault& fault) {
    TargetPlace place;
    fault = LocatedFault(folder, place);
    if (fault != TargetFault::None) return UniqueFd();
    UniqueFd opened = MakeTarget(std::move(place));
    if (!opened.valid()) {
        // The walk succeeded, so a failure to make or open the folders is reported as NotWritable.
        fault = TargetFault::NotWritable;
        return opened;
    }
    // The place can change between LocatedFault and the making, so the opened folder is judged
    // again before it is given out.
    fault = FolderFault(opened.get(), true);
    return fault == TargetFault::None ? std::move(opened) : UniqueFd();
}

QString WithTargetDelimiter(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool IsValidTargetFolder(const QString& folder, bool create) {
    TargetFault fault = TargetFault::None;
    if (create) return OpenTargetFolder(folder, fault).valid() && IsExistingDriveRoot(folder);
    TargetPlace place;
    // Without create, the folder must already exist: a non-empty toMake fails even when no fault
    // was found.
    return LocatedFault(folder, place) == TargetFault::None && place.toMake.empty() && IsExistingDriveRoot(folder);
}
