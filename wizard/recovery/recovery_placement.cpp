/*
 * Implements RecoveryPlacement on Linux descriptors. Each folder is opened to a descriptor and
 * checked with fstat, so it must be a folder and not on the source, before it is wrapped in a
 * shared RecoveryFolder. Every file name inside that folder is then looked at, created or removed
 * relative to the descriptor rather than by path. OpenRoot must succeed first: OpenFolder builds
 * on the root and caches the last folder reached, while OpenChosenFolder stands apart for
 * save-dialog picks. Files the run creates or takes over go into runFiles_ by identity, so later
 * Inspect calls see them as Occupied.
 */
#include "wizard/recovery/recovery_placement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>

#include "wizard/recovery/file_name_rules.h"
#include "wizard/utilities/target_folder.h"
#include "wizard/utilities/target_place.h"

namespace {

// O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor out
// of child processes.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The path the kernel holds for an open folder.
QString PathOfFd(int fd, const QString& fallback) {
    char buffer[4096];
    // /proc/self/fd/N is a link to the path that descriptor N has open, so for fd 7 this reads
    // /proc/self/fd/7.
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink adds no NUL and silently cuts its text to the buffer, so a length that fills the
    // buffer is taken as cut; like any error, it falls back to the given path.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return fallback;
    return QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(length)));
}

QString WithSlash(QString path) {
    // Names are appended straight to realPath, so "/mnt/out" becomes "/mnt/out/" and "/mnt/out/"
    // stays as it is.
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

}  // namespace

std::u16string PlacedFile::enginePath() const {
    // With folder fd 9 and name "a.jpg" this is /proc/self/fd/9/a.jpg, which works only while the
    // folder is held open.
    const QString path = QStringLiteral("/proc/self/fd/%1/").arg(folder->fd()) +
                         QString::fromStdString(name);
    return path.toStdU16String();
}

RecoveryPlacement::RecoveryPlacement(SourceCheck onSource, int renameLimit)
    : onSource_(std::move(onSource)), renameLimit_(renameLimit) {}

std::shared_ptr<const RecoveryFolder> RecoveryPlacement::Checked(UniqueFd fd, QString realPath,
                                                                 FolderResult& result) const {
    struct stat status {};
    // An invalid fd means the open already failed, and a descriptor that is not a folder is
    // refused too; `result` is set on every path out.
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        result = FolderResult::NotCreatable;
        return nullptr;
    }
    // The source check runs on the opened folder's stat, so a path that reached the source through
    // a link is still caught.
    if (onSource_ && onSource_(status)) {
        result = FolderResult::OnSource;
        return nullptr;
    }
    result = FolderResult::Opened;
    return std::make_shared<const RecoveryFolder>(std::move(fd), FileIdentity::Of(status),
                                                  WithSlash(std::move(realPath)));
}

RecoveryPlacement::FolderResult RecoveryPlacement::OpenRoot(const QString& root) {
    // Clears everything from an earlier root, so none of its folders is handed out again.
    root_.reset();
    lastParts_.clear();
    lastFolder_.reset();
    // Judged before its missing folders are made, and again once it is open.
    if (FolderOnSource(root, onSource_)) return FolderResult::OnSource;
    TargetFault fault = TargetFault::None;
    UniqueFd fd = OpenTargetFolder(root, fault);
    FolderResult result = FolderResult::NotCreatable;
    // When the open failed, the root string is kept as it was given.
    const QString realPath = fd.valid() ? PathOfFd(fd.get(), root) : root;
    root_ = Checked(std::move(fd), realPath, result);
    // Seeds the cache: lastParts_ is empty, so OpenFolder({}) returns the root without opening
    // anything.
    lastFolder_ = root_;
    return result;
}

std::pair<std::shared_ptr<const RecoveryFolder>, RecoveryPlacement::FolderResult>
RecoveryPlacement::OpenFolder(const std::vector<std::string>& parts) {
    // Until an OpenRoot succeeds, nothing below the root can be opened.
    if (!root_) return {nullptr, FolderResult::NotCreatable};
    // Consecutive files in one folder reuse its descriptor, but only an exact match of every part
    // counts.
    if (lastFolder_ && parts == lastParts_) return {lastFolder_, FolderResult::Opened};
    std::shared_ptr<const RecoveryFolder> folder = root_;
    QString realPath = root_->realPath();
    for (const std::string& part : parts) {
        // For root "/t/" and parts {"a","b"} this builds "/t/a/" and then "/t/a/b/", the form
        // Checked stores.
        realPath += QString::fromStdString(part) + QLatin1Char('/');
        FolderResult result;
        // Each folder is checked before anything is made in it, so that no folder is made
        // on the source either.
        folder = Checked(OpenOrMakeFolder(folder->fd(), part), realPath, result);
        // A failure leaves the cache untouched, so the next call with the same parts tries again.
        if (!folder) return {nullptr, result};
    }
    lastParts_ = parts;
    lastFolder_ = folder;
    return {folder, FolderResult::Opened};
}

std::pair<std::shared_ptr<const RecoveryFolder>, RecoveryPlacement::FolderResult>
RecoveryPlacement::OpenChosenFolder(const QString& path) const {
    // Opened by path following links, creating nothing and leaving the cache alone.
    UniqueFd fd(::open(QFile::encodeName(path).constData(), kFolderFlags));
    FolderResult result;
    const QString realPath = fd.valid() ? PathOfFd(fd.get(), path) : path;
    auto folder = Checked(std::move(fd), realPath, result);
    return {std::move(folder), result};
}

std::optional<struct stat> RecoveryPlacement::StatName(const RecoveryFolder& folder,
                                                       const std::string& name) const {
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW stats a link itself. On failure errno is left for the caller, as Inspect
    // and ReserveNumbered read it.
    if (::fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return status;
}

bool RecoveryPlacement::IsEarlierFile(const struct stat& status) const {
    // A file of this run, or anything on the source, is never an earlier file even when it is
    // regular.
    return S_ISREG(status.st_mode) && !runFiles_.contains(FileIdentity::Of(status)) &&
           !(onSource_ && onSource_(status));
}

RecoveryPlacement::NameState RecoveryPlacement::Inspect(const RecoveryFolder& folder,
                                                        const std::string& name) const {
    const auto status = StatName(folder, name);
    // Only ENOENT means free. Any other error, such as no permission, makes the name Occupied,
    // which leads to a numbered name.
    if (!status) return errno == ENOENT ? NameState::Free : NameState::Occupied;
    return IsEarlierFile(*status) ? NameState::EarlierFile : NameState::Occupied;
}

std::optional<PlacedFile> RecoveryPlacement::Create(const std::shared_ptr<const RecoveryFolder>& folder,
                                                    const std::string& name) {
    // O_EXCL fails with EEXIST when anything already has the name, a dangling link included, so
    // the run never writes into what was already there.
    UniqueFd fd(::openat(folder->fd(), name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0) return std::nullopt;
    const FileIdentity identity = FileIdentity::Of(status);
    // Recorded at once, so a later file with the same name finds it Occupied rather than as an
    // earlier file.
    runFiles_.insert(identity);
    // The descriptor closes on return; the empty file holds the name until the engine reopens it
    // through enginePath.
    return PlacedFile{folder, name, identity, true};
}

std::optional<PlacedFile> RecoveryPlacement::ReserveNew(
    const std::shared_ptr<const RecoveryFolder>& folder, const std::string& name) {
    return Create(folder, name);
}

std::optional<PlacedFile> RecoveryPlacement::ReserveNumbered(
    const std::shared_ptr<const RecoveryFolder>& folder, const std::string& name) {
    const NameParts parts = SplitExtension(name);
    // A reference into the map, so the counter for this folder identity and name advances with the
    // loop; the first call starts at 1.
    int& next = nextNumber_.try_emplace({folder->identity(), name}, 1).first->second;
    for (; next <= renameLimit_; ++next) {
        const std::string candidate = NumberedName(parts, next);
        if (StatName(*folder, candidate)) continue;
        // Returns without moving `next`, so a later call tries the same N again.
        if (errno != ENOENT) return std::nullopt;
        if (auto placed = Create(folder, candidate)) {
            // After N=1 is taken the counter is 2, so the next file with this name starts there,
            // and numbers already passed over are not looked at again.
            ++next;
            return placed;
        }
        // EEXIST means the name was taken after the look, so the next N is tried; any other
        // creation error ends the search.
        if (errno != EEXIST) return std::nullopt;
    }
    // Every number up to renameLimit_ was taken; EEXIST tells PlaceNumbered to report no free
    // name.
    errno = EEXIST;
    return std::nullopt;
}

std::optional<PlacedFile> RecoveryPlacement::ClaimEarlier(
    const std::shared_ptr<const RecoveryFolder>& folder, const std::string& name) {
    const auto status = StatName(*folder, name);
    // Checked again because time passed while the user answered; a file that is gone or replaced
    // is refused.
    if (!status || !IsEarlierFile(*status)) return std::nullopt;
    const FileIdentity identity = FileIdentity::Of(*status);
    // Once claimed, the same name met again in this run is Occupied and gets a numbered name
    // instead of a second overwrite.
    runFiles_.insert(identity);
    return PlacedFile{folder, name, identity, false};
}

bool RecoveryPlacement::StillPlaced(const PlacedFile& file) const {
    const auto status = StatName(*file.folder, file.name);
    // A FIFO or other entry put in its place, or a regular file with another identity, makes this
    // false.
    return status && S_ISREG(status->st_mode) && FileIdentity::Of(*status) == file.identity;
}

std::optional<std::uint64_t> RecoveryPlacement::WrittenSize(const PlacedFile& file) const {
    const auto status = StatName(*file.folder, file.name);
    if (!status || !S_ISREG(status->st_mode) || FileIdentity::Of(*status) != file.identity) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status->st_size);
}

void RecoveryPlacement::DropEmpty(const PlacedFile& file) const {
    // Only created files are removed, so an earlier file taken over stays even when empty. A
    // missing or replaced file has no size and is left alone.
    if (file.created && WrittenSize(file) == 0u) ::unlinkat(file.folder->fd(), file.name.c_str(), 0);
}
