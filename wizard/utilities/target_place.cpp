#include "wizard/utilities/target_place.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// A folder on the way is only looked at: it needs no permission to read its list.
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

TargetPlace LocateTarget(const std::string& path) {
    TargetPlace place;
    place.existing = UniqueFd(::open(path.starts_with('/') ? "/" : ".", kWalkFlags));
    for (const std::string& part : SplitPath(path)) {
        if (!place.existing.valid()) break;
        if (part == ".") continue;
        // Below a folder still to be made nothing exists yet, and ".." is the folder it
        // is made in.
        if (!place.toMake.empty()) {
            if (part == "..") {
                place.toMake.pop_back();
            } else {
                place.toMake.push_back(part);
            }
            continue;
        }
        // One part at a time, following links as the kernel's walk does.
        UniqueFd next(::openat(place.existing.get(), part.c_str(), kWalkFlags));
        if (next.valid()) {
            place.existing = std::move(next);
        } else if (errno == ENOENT) {
            place.toMake.push_back(part);
        } else {
            place.error = errno;
            place.existing.reset();
        }
    }
    if (!place.existing.valid() && place.error == 0) place.error = errno;
    return place;
}

UniqueFd OpenOrMakeFolder(int parent, const std::string& name) {
    UniqueFd fd(::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (fd.valid() || errno != ENOENT) return fd;
    if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return fd;
    return UniqueFd(::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW));
}

UniqueFd MakeTarget(TargetPlace place) {
    UniqueFd folder = std::move(place.existing);
    if (!folder.valid()) errno = place.error;
    for (const std::string& name : place.toMake) {
        if (!folder.valid()) break;
        folder = OpenOrMakeFolder(folder.get(), name);
    }
    return folder;
}
