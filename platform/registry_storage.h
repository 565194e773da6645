#pragma once
// Where a key's values live on disk: one values file in the key's folder, read whole and
// replaced atomically, with damage reported on the diagnostics sink. The folder is given
// open, so that nothing swapped in along its path after it was opened is followed.

#include <unistd.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <utility>

#include "platform/registry.h"

namespace platform::registry_detail {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            FileDescriptor replaced(std::exchange(fd_, std::exchange(other.fd_, -1)));  // closes the old one
        }
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, reporting whether the last writes reached the file.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// The folder of the key reached from the registry root `root` (whose own path may hold
// links) through the key folders `parts`, none of which may be a symbolic link: a key
// folder swapped for a link after the key was opened is not followed.
FileDescriptor openKeyFolder(const std::string& root, const std::vector<std::string>& parts);

// Key names starting with this are refused, so a key folder can never clash with the
// values file or the temporary files it is written through.
inline constexpr std::string_view kValuesFileName = ".values";
// A values file is a few lines of settings; anything larger than this is not one of ours.
// The reader refuses such a file, so the writer never makes one.
inline constexpr std::size_t kMaxValuesFileSize = 64u << 20;

// The values of the key whose folder is open as `folder`; `shownPath` names that folder in
// reports. Nothing when the file exists but cannot be read. A values file that is a
// symbolic link is not followed: it reads as unreadable, as a linked key folder is not a
// key.
std::optional<std::vector<RegistryValue>> loadValues(int folder, const std::string& shownPath);
// Writes the file beside the old one and renames it over, so a reader sees the old or the
// new values, never a mix, and a crash leaves at worst a stray temporary file. Values that
// would pass kMaxValuesFileSize are refused with a report, and the old file stays.
bool saveValues(int folder, const std::string& shownPath, const std::vector<RegistryValue>& values);

}  // namespace platform::registry_detail
