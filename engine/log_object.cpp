/*
 * Keeps a wide in-memory log of timestamped lines under one mutex, and sends each new line to the
 * optional outputs: a UTF-16 little-endian file opened on the first line, a window message with
 * the line's text, and a debug sink that defaults to standard error. Public methods take the lock
 * and call the Locked helpers; code that already holds the lock, as ShowLog does on failure, calls
 * those helpers directly. ShowLog dumps the kept lines to a temporary file for a viewer, and
 * ReportIoError turns an I/O error report into an error entry.
 */
#include "engine/log_object.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/format.h"
#include "platform/local_heap.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/time.h"

namespace {

constexpr std::size_t kTextCapacity = 2048;
constexpr std::size_t kTimePartCapacity = 100;
constexpr std::size_t kFilePathCapacity = 1024;
// Code 3 reports carry up to 9 UTF-16 units of text in the report's reserved bytes.
constexpr std::size_t kReportTextUnits = 9;
constexpr const char* kDumpFileName = "Recovery log file.txt";

// Reports of these codes never get the system error message appended.
constexpr std::uint32_t kReportQuietFirst = 1, kReportQuietSecond = 2, kReportQuietThird = 4;
constexpr std::uint32_t kReportText = 3;
constexpr std::uint32_t kReportWrite = 29;

std::u16string_view levelWord(int level) {
    switch (level) {
        case kLogObjectDebug: return u"DBG: ";
        case kLogObjectError: return u"ERR: ";
        case kLogObjectCritical: return u"CRITICALERR: ";
        default: return u"";
    }
}

void writeToStandardError(std::u16string_view text) {
    const std::string narrow = platform::toUtf8(text);
    std::fwrite(narrow.data(), 1, narrow.size(), stderr);
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        // A write interrupted by a signal is retried; a zero-length or failed write ends with
        // false, and a partial one continues from where it stopped.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// UTF-16 little-endian, two bytes per unit.
bool writeUtf16(int fd, std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return writeAll(fd, bytes.data(), bytes.size());
}

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder && *folder ? folder : "/tmp";
    if (path.back() != '/') path.push_back('/');
    return path;
}

std::string systemMessage(std::uint32_t error) {
    char buffer[256];
    // The GNU strerror_r returns a pointer to the message, which may be a static string rather
    // than the buffer.
    return ::strerror_r(static_cast<int>(error), buffer, sizeof buffer);
}

std::u16string reportText(const IoErrorReport& report) {
    std::string text;
    switch (report.Code) {
        case kReportText: {
            char16_t units[kReportTextUnits];
            std::memcpy(units, report.Reserved20, sizeof units);
            text = "Error: " +
                   platform::toUtf8({units, platform::boundedLength(units, kReportTextUnits)});
            break;
        }
        case kIoErrorSeek:
            text = "Drive seek error on position " +
                   std::to_string(static_cast<std::int64_t>(report.Position)) + "; ";
            break;
        case kReportWrite:
        case kIoErrorRead:
            // Read and write reports share one form: a read at position 4096, attempt 2 gives
            // "Drive read error at position 4096, try retry 2; ".
            text = std::string(report.Code == kIoErrorRead ? "Drive read" : "Drive write") +
                   " error at position " + std::to_string(static_cast<std::int64_t>(report.Position)) +
                   ", try retry " + std::to_string(static_cast<std::int32_t>(report.Attempt)) + "; ";
            break;
        default:
            break;
    }
    const bool quiet = report.Code == kReportQuietFirst || report.Code == kReportQuietSecond ||
                       report.Code == kReportQuietThird;
    // A nonzero system error is appended after the code's text, so even a code with no text of its
    // own yields an entry.
    if (!quiet && report.SystemError != 0)
        text += "Windows Error: " + systemMessage(report.SystemError);
    std::u16string wide = platform::toUtf16(text);
    if (wide.size() >= kTextCapacity) wide.resize(kTextCapacity - 1);
    return wide;
}

}  // namespace

CLogObject::CLogObject() : debugSink_(writeToStandardError) {}

CLogObject::~CLogObject() { Close(); }

std::size_t CLogObject::entryCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::vector<std::u16string> CLogObject::entries() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

FILETIME CLogObject::lastTime() const {
    std::lock_guard lock(mutex_);
    return lastTime_;
}

void CLogObject::Close() {
    std::lock_guard lock(mutex_);
    if (fileHandle_ >= 0) ::close(fileHandle_);
    fileHandle_ = -1;
    // Closing also forgets every kept entry, so entries() is empty afterwards and ShowLog then
    // writes an empty file.
    lines_.clear();
}

void CLogObject::SetPostWindow(HWND window) {
    std::lock_guard lock(mutex_);
    postWindow_ = window;
}

void CLogObject::SetFileOutput(bool enabled, std::u16string_view path, bool createNew) {
    std::lock_guard lock(mutex_);
    fileOutput_ = enabled;
    filePath_ = path.substr(0, kFilePathCapacity - 1);
    createNew_ = createNew;
    if (fileHandle_ >= 0) ::close(fileHandle_);
    // The open file is closed so that the next line reopens it with the new path and createNew
    // choice.
    fileHandle_ = -1;
}

void CLogObject::SetDebugOutput(bool enabled) {
    std::lock_guard lock(mutex_);
    debugOutput_ = enabled;
}

void CLogObject::SetDebugSink(DebugOutput sink) {
    std::lock_guard lock(mutex_);
    // An empty sink restores the standard-error default; it does not turn debug output off.
    debugSink_ = sink ? std::move(sink) : DebugOutput(writeToStandardError);
}

void CLogObject::Add(int level, std::u16string_view text, std::u16string_view timeText) {
    std::lock_guard lock(mutex_);
    addLocked(level, text, timeText);
}

void CLogObject::addLocked(int level, std::u16string_view text, std::u16string_view timeText) {
    // A line is the time, " - ", the level word and the text, e.g. "<time> - ERR: Drive seek error
    // on position 0; ".
    std::u16string line(timeText);
    line += u" - ";
    line += levelWord(level);
    line += text;
    const std::u16string& kept = lines_.emplace_back(std::move(line));
    if (fileOutput_) writeToFileLocked(kept);
    if (postWindow_ != 0)
        PostMessageW(postWindow_, WM_LOG_OBJECT_ENTRY, reinterpret_cast<WPARAM>(kept.c_str()), 0);
    if (debugOutput_ && debugSink_) {
        debugSink_(kept);
        debugSink_(u"\r\n");
    }
}

void CLogObject::writeToFileLocked(const std::u16string& line) {
    if (fileHandle_ < 0) {
        const std::string path = platform::toUtf8(filePath_);
        // createNew truncates an existing file only when it is first opened; later lines on this
        // handle are appended.
        const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (createNew_ ? O_TRUNC : 0);
        fileHandle_ = path.empty() ? -1 : ::open(path.c_str(), flags, 0644);
        if (fileHandle_ < 0) {
            // A file that cannot be opened turns file output off, so later lines do not try again
            // until SetFileOutput is called.
            fileOutput_ = false;
            return;
        }
    }
    // Seeking to the end before each write appends after anything written to the file meanwhile.
    if (::lseek(fileHandle_, 0, SEEK_END) >= 0) writeUtf16(fileHandle_, line);
}

void CLogObject::AddNow(std::u16string_view text, int level) {
    std::lock_guard lock(mutex_);
    addNowLocked(text, level);
}

void CLogObject::addNowLocked(std::u16string_view text, int level) {
    try {
        GetSystemTimeAsFileTime(&lastTime_);
        addLocked(level, text, FormatLogTime(&lastTime_));
    } catch (...) {
        // An entry that cannot be made is dropped; logging never fails its caller.
    }
}

void CLogObject::Printf(const char* format, ...) {
    char text[kTextCapacity];
    va_list arguments;
    va_start(arguments, format);
    platform::formatv(text, sizeof text, format, arguments);
    va_end(arguments);
    Note(platform::toUtf16(text));
}

std::u16string CLogObject::FormatLogTime(const FILETIME* time) {
    if (!time) return {};
    const auto unixTime = platform::fileTimeToUnix(platform::toUint64(*time));
    if (!unixTime) return {};
    std::tm local{};
    // A null time, or one that cannot be converted, gives an empty string; the date and clock
    // parts take the %x and %X forms of the current C locale.
    if (!::localtime_r(&unixTime->tv_sec, &local)) return {};
    char date[kTimePartCapacity], clock[kTimePartCapacity];
    if (std::strftime(date, sizeof date, "%x", &local) == 0) date[0] = '\0';
    if (std::strftime(clock, sizeof clock, "%X", &local) == 0) clock[0] = '\0';
    return platform::toUtf16(std::string(date) + " " + clock);
}

int CLogObject::ShowLog() {
    const std::string path = temporaryFolder() + kDumpFileName;
    std::unique_lock lock(mutex_);
    // Truncated each time, so the file holds only the current entries, each followed by CRLF.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        addNowLocked(u"Could not create temporary file", kLogObjectError);
        return 0;
    }
    for (const std::u16string& line : lines_) {
        writeUtf16(fd, line);
        writeUtf16(fd, u"\r\n");
    }
    ::close(fd);
    // The lock is released before the viewer is launched, so other threads can log while it
    // starts.
    lock.unlock();
    platform::shellOpen(path);  // whether a viewer came up is not examined
    return 1;
}

void CLogObject::ReportIoError(IoErrorReport* report) {
    if (!report) return;
    IoErrorReport copy;
    // The caller's block is freed with LocalFree below, so the caller must not use it afterwards.
    std::memcpy(&copy, report, sizeof copy);
    const std::u16string text = reportText(copy);
    // Texts of three units or fewer are dropped, so a quiet code with no system error adds no
    // entry.
    if (text.size() > 3) Error(text);
    LocalFree(report);
}
