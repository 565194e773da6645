/*
 * Stores registry-style keys as folders under a root folder chosen from the environment, with each
 * key's values in a file that registry_detail loads and saves. Key paths are split at backslashes
 * into UTF-8 folder names. Each name is matched case-insensitively against existing folders, and
 * the exact spelling is preferred. A RegistryKey keeps the root and the on-disk folder names, and
 * reopens its folder through openKeyFolder on every read or write. Every change is a load, change
 * and save done by modifyValues under one process-wide mutex.
 */
#include "platform/registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/registry_storage.h"
#include "platform/registry_text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using registry_detail::kValuesFileName;
using registry_detail::loadValues;
using registry_detail::openKeyFolder;
using registry_detail::sameName;
using registry_detail::saveValues;

// Held around every read-modify-write so that threads never lose each other's writes.
std::mutex& writeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Tried in order: UNDELETE_REGISTRY, then XDG_CONFIG_HOME, each used as the root itself, then HOME
// plus .config. A variable that is set but empty counts as unset.
std::optional<fs::path> rootFolder() {
    for (const char* variable : {"UNDELETE_REGISTRY", "XDG_CONFIG_HOME"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return fs::path(value);
        }
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return fs::path(home) / ".config";
    }
    return std::nullopt;
}

// Rejects empty, "." and "..", any name with '/' or NUL (the view has length 2 so NUL is searched
// too), and any name whose start matches the values file name case-insensitively, so a key folder
// can never be taken for the values file.
bool isUsableKeyName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos &&
           !sameName(name.substr(0, kValuesFileName.size()), kValuesFileName);
}

// The parts of a key path as UTF-8 folder names; nothing when any part is unusable.
std::optional<std::vector<std::string>> splitKeyPath(std::u16string_view path) {
    // One leading backslash is dropped: "\A\B" gives A and B, while "", "\" and any path with an
    // empty part, as in "A\\B" or "A\", give nothing.
    if (!path.empty() && path.front() == u'\\') {
        path.remove_prefix(1);
    }
    if (path.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    while (true) {
        const auto separator = path.find(u'\\');
        auto part = registry_detail::toUtf8Strict(path.substr(0, separator));
        if (!part || !isUsableKeyName(*part)) {
            return std::nullopt;
        }
        parts.push_back(std::move(*part));
        if (separator == std::u16string_view::npos) {
            return parts;
        }
        path.remove_prefix(separator + 1);
    }
}

// symlink_status does not follow links, so a link to a folder is not a key; an error also yields
// false.
bool isRealDirectory(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type() == fs::file_type::directory;
}

// The sub-folder of `folder` whose name matches `name` case-insensitively; the exact
// spelling wins, then the first by name. Symbolic links are not followed out of the tree.
std::optional<std::string> findSubFolder(const fs::path& folder, const std::string& name) {
    std::error_code error;
    std::optional<std::string> best;
    // An iteration error ends the scan quietly with what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string candidate = it->path().filename().string();
        if (!sameName(candidate, name) || !isRealDirectory(*it)) {
            continue;
        }
        if (candidate == name) {
            return candidate;
        }
        // Among inexact matches the byte-wise smallest wins: looking for "key", both "KEY" and
        // "Key" match and "KEY" is taken.
        if (!best || candidate < *best) {
            best = std::move(candidate);
        }
    }
    return best;
}

// path holds the key path rebuilt from on-disk spellings; folders holds those spellings; folder
// holds the full folder path as text.
struct ResolvedKey {
    std::u16string path;
    std::string root;
    std::vector<std::string> folders;
    std::string folder;
};

// Without createMissing, the first part with no matching folder makes the whole resolve fail.
std::optional<ResolvedKey> resolveKey(std::u16string_view path, bool createMissing) {
    const auto parts = splitKeyPath(path);
    const auto root = rootFolder();
    if (!parts || !root) {
        return std::nullopt;
    }
    std::error_code error;
    if (createMissing) {
        // An error here is not checked; the is_directory test below decides.
        fs::create_directories(*root, error);
    }
    if (!fs::is_directory(*root, error)) {
        return std::nullopt;
    }
    fs::path folder = *root;
    ResolvedKey resolved;
    for (const auto& part : parts.value()) {
        auto found = findSubFolder(folder, part);
        if (!found && createMissing) {
            // Another thread or process may create it first; then its spelling stands.
            if (::mkdir((folder / part).c_str(), 0700) == 0 || errno == EEXIST) {
                found = findSubFolder(folder, part);
            }
        }
        if (!found) {
            return std::nullopt;
        }
        folder /= *found;
        resolved.folders.push_back(*found);
        if (!resolved.path.empty()) {
            resolved.path.push_back(u'\\');
        }
        // A folder that matched a well-formed name is itself well-formed.
        resolved.path += registry_detail::toUtf16Strict(*found).value_or(u"");
    }
    resolved.root = root->string();
    resolved.folder = folder.string();
    return resolved;
}

// Names compare case-insensitively, and the first match in file order is returned.
std::vector<RegistryValue>::iterator findValue(std::vector<RegistryValue>& values,
                                               std::u16string_view name) {
    return std::find_if(values.begin(), values.end(), [name](const RegistryValue& value) {
        return sameName(value.name, name);
    });
}

void setValue(std::vector<RegistryValue>& values, std::u16string_view name,
              const RegistryData& data) {
    const auto found = findValue(values, name);
    if (found != values.end()) {
        found->data = data;  // the first spelling and the place stay
    } else {
        values.push_back(RegistryValue{std::u16string(name), data});
    }
}

// The result is false when the folder is not open, the load fails, change returns false or the
// save fails. A false from change skips the save entirely.
template <typename Change>
bool modifyValues(const registry_detail::FileDescriptor& folder, const std::string& shownFolder, Change change) {
    if (!folder.valid()) {
        return false;
    }
    std::lock_guard lock(writeMutex());
    auto values = loadValues(folder.get(), shownFolder);
    return values && change(*values) && saveValues(folder.get(), shownFolder, *values);
}

// A value stored as another type reads as nothing, as readDword does on a string value.
template <typename T>
std::optional<T> readAs(const RegistryKey& key, std::u16string_view name) {
    auto value = key.read(name);
    if (!value) {
        return std::nullopt;
    }
    if (auto* data = std::get_if<T>(&value->data)) {
        return std::move(*data);
    }
    return std::nullopt;
}

}  // namespace

RegistryType RegistryValue::type() const {
    if (std::holds_alternative<std::u16string>(data)) {
        return RegistryType::String;
    }
    if (std::holds_alternative<std::vector<std::uint8_t>>(data)) {
        return RegistryType::Binary;
    }
    if (std::holds_alternative<std::uint32_t>(data)) {
        return RegistryType::Dword;
    }
    // Qword is the only alternative left after the three tests.
    return RegistryType::Qword;
}

RegistryKey::RegistryKey(std::u16string path, std::string root, std::vector<std::string> folders)
    : path_(std::move(path)), root_(std::move(root)), folders_(std::move(folders)) {}

// Rebuilds the folder path as text from root and spellings; it goes to loadValues and saveValues
// along with the descriptor.
std::string RegistryKey::shownFolder() const {
    fs::path folder = root_;
    for (const std::string& part : folders_) folder /= part;
    return folder.string();
}

// The folder is reopened on each call, so a key whose folder was removed after opening reads as
// having no values.
std::optional<std::vector<RegistryValue>> RegistryKey::load() const {
    const auto folder = openKeyFolder(root_, folders_);
    if (!folder.valid()) {
        return std::nullopt;
    }
    return loadValues(folder.get(), shownFolder());
}

// Opens only a key whose folders all exist already; nothing is created.
std::optional<RegistryKey> RegistryKey::open(std::u16string_view path) {
    auto resolved = resolveKey(path, false);
    if (!resolved) {
        return std::nullopt;
    }
    return RegistryKey(std::move(resolved->path), std::move(resolved->root), std::move(resolved->folders));
}

// Creates the root and every missing folder on the way, keeping any spelling already on disk.
std::optional<RegistryKey> RegistryKey::create(std::u16string_view path) {
    auto resolved = resolveKey(path, true);
    if (!resolved) {
        return std::nullopt;
    }
    return RegistryKey(std::move(resolved->path), std::move(resolved->root), std::move(resolved->folders));
}

bool RegistryKey::remove(std::u16string_view path) {
    // Taking the write mutex first keeps this process's value writes from running while the tree
    // is removed.
    std::lock_guard lock(writeMutex());
    const auto resolved = resolveKey(path, false);
    if (!resolved) {
        return false;
    }
    std::error_code error;
    // The whole subtree goes, values and sub-keys alike; a key that does not resolve returns false
    // above.
    fs::remove_all(resolved->folder, error);
    return !error;
}

std::optional<RegistryValue> RegistryKey::read(std::u16string_view name) const {
    auto values = load();
    if (!values) {
        return std::nullopt;
    }
    const auto found = findValue(*values, name);
    if (found == values->end()) {
        return std::nullopt;
    }
    return std::move(*found);
}

std::optional<std::uint32_t> RegistryKey::readDword(std::u16string_view name) const {
    return readAs<std::uint32_t>(*this, name);
}

std::optional<std::uint64_t> RegistryKey::readQword(std::u16string_view name) const {
    return readAs<std::uint64_t>(*this, name);
}

std::optional<std::u16string> RegistryKey::readString(std::u16string_view name) const {
    return readAs<std::u16string>(*this, name);
}

std::optional<std::vector<std::uint8_t>> RegistryKey::readBinary(
    std::u16string_view name) const {
    return readAs<std::vector<std::uint8_t>>(*this, name);
}

bool RegistryKey::write(std::u16string_view name, const RegistryData& data) {
    // An existing value keeps its first spelling and place; a new one goes at the end.
    return modifyValues(openKeyFolder(root_, folders_), shownFolder(), [&](std::vector<RegistryValue>& values) {
        setValue(values, name, data);
        return true;
    });
}

// All changes are made in one load and one save under one hold of the lock; a later change to the
// same name overwrites an earlier one.
bool RegistryKey::writeAll(const std::vector<RegistryValue>& changes) {
    return modifyValues(openKeyFolder(root_, folders_), shownFolder(), [&](std::vector<RegistryValue>& values) {
        for (const RegistryValue& change : changes) setValue(values, change.name, change.data);
        return true;
    });
}

bool RegistryKey::writeDword(std::u16string_view name, std::uint32_t value) {
    return write(name, RegistryData{value});
}

bool RegistryKey::writeQword(std::u16string_view name, std::uint64_t value) {
    return write(name, RegistryData{value});
}

bool RegistryKey::writeString(std::u16string_view name, std::u16string_view value) {
    return write(name, RegistryData{std::u16string(value)});
}

bool RegistryKey::writeBinary(std::u16string_view name, const std::vector<std::uint8_t>& value) {
    return write(name, RegistryData{value});
}

// Removing a name that is not there returns false and writes nothing.
bool RegistryKey::removeValue(std::u16string_view name) {
    return modifyValues(openKeyFolder(root_, folders_), shownFolder(), [&](std::vector<RegistryValue>& values) {
        const auto found = findValue(values, name);
        if (found == values.end()) {
            return false;
        }
        values.erase(found);
        return true;
    });
}

// A key that cannot be loaded shows as having no values.
std::vector<RegistryValue> RegistryKey::values() const {
    return load().value_or(std::vector<RegistryValue>{});
}

std::vector<std::u16string> RegistryKey::subKeyNames() const {
    std::vector<std::u16string> names;
    const auto folder = openKeyFolder(root_, folders_);
    if (!folder.valid()) {
        return names;
    }
    // The open folder itself, whatever its path names by now.
    const std::string opened = "/proc/self/fd/" + std::to_string(folder.get());
    std::error_code error;
    for (fs::directory_iterator it(opened, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Links, plain files and names isUsableKeyName rejects, such as the values file, are
        // skipped, as is a name that does not convert to UTF-16.
        if (!isRealDirectory(*it) || !isUsableKeyName(name)) {
            continue;
        }
        if (auto converted = registry_detail::toUtf16Strict(name)) {
            names.push_back(std::move(*converted));
        }
    }
    // Sorted with nameLess, so the order does not depend on the order the folder is listed in.
    std::sort(names.begin(), names.end(),
              [](const std::u16string& a, const std::u16string& b) {
                  return registry_detail::nameLess(a, b);
              });
    return names;
}

}  // namespace platform
