/*
 * Copies a found file into a fresh named block of shared memory and starts the viewer on it.
 * openViewer holds blockMutex for the whole hand-off. It drops the previous block, creates the new
 * one sized to whole sectors, fills it through the caller's reader and unmaps it. It then spawns
 * the viewerCommand() line with the block name appended. The block stays in keptBlock until the
 * next call replaces it, so at most one block is kept at a time.
 */
#include "engine/viewer/viewer_handoff.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/sector_size.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/shared_memory.h"

namespace engine::viewer {

namespace {

constexpr std::uint64_t kBlockSizeLimit = 1ull << 32;
constexpr const char* kCaption = "Viewer error";
constexpr const char* kNoMemoryText = "Can't allocate memory! File too big to view.";
constexpr const char* kNoProcessText = "Can't create viewer process!";

// The block of the last hand-off.
std::mutex blockMutex;
std::optional<platform::SharedMemoryBlock>& keptBlock() {
    static std::optional<platform::SharedMemoryBlock> block;
    return block;
}

// Names join the prefix, the process id and a per-process counter, as in prefix.4242.7, so no two
// calls in one process reuse a name.
std::string freshBlockName() {
    static std::atomic<unsigned> counter{0};
    return std::string(kBlockNamePrefix) + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1));
}

void showError(const char* text) { MessageBoxA(0, text, kCaption, MB_ICONERROR); }

// dladdr on viewerCommand's address gives the file of the library holding this code; on failure
// the path is empty.
std::filesystem::path engineDirectory() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&viewerCommand), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

}  // namespace

std::vector<std::string> viewerCommand() {
    std::vector<std::string> command;
    if (const char* configured = std::getenv(kViewerCommandVariable)) {
        std::istringstream words(configured);
        // Words are split on any whitespace; a value of only blanks leaves the command empty and
        // falls through to the next choice.
        for (std::string word; words >> word;) command.push_back(word);
        if (!command.empty()) return command;
    }
    // With an empty engine directory, beside is the bare program name with an empty parent, so the
    // check is skipped and the bare name is returned for a PATH lookup.
    const std::filesystem::path beside = engineDirectory() / kViewerProgramName;
    std::error_code error;
    if (!beside.parent_path().empty() && std::filesystem::is_regular_file(beside, error))
        return {beside.string()};
    return {kViewerProgramName};
}

int openViewer(const FoundFileRecord& record, const FileReader& read) {
    std::lock_guard lock(blockMutex);
    std::optional<platform::SharedMemoryBlock>& block = keptBlock();
    block.reset();  // unlinks the previous block; a viewer that opened it keeps its copy

    const std::uint64_t size = record.Size;
    // Empty files and sizes of 2^32 bytes or more are refused with the no-memory message.
    if (size == 0 || size >= kBlockSizeLimit) {
        showError(kNoMemoryText);
        return 0;
    }
    // Rounds up to whole sectors: with 512-byte sectors, 1000 bytes give (1000 + 511) / 512 * 512
    // = 1024.
    const std::uint64_t blockSize = (size + kSectorSize - 1) / kSectorSize * kSectorSize;
    block = platform::SharedMemoryBlock::create(freshBlockName(), blockSize);
    if (!block) {
        showError(kNoMemoryText);
        return 0;
    }
    // read takes a non-const record, so it gets a copy and the caller's record stays as it is.
    FoundFileRecord copy = record;
    read(copy, block->data(), size);  // what cannot be read stays zero
    block->unmap();

    std::vector<std::string> environment = platform::currentEnvironment({"FileSig", "FileSize"});
    environment.push_back("FileSig=" + std::to_string(record.TypeCode));
    environment.push_back("FileSize=" + std::to_string(static_cast<std::int32_t>(size)));
    std::vector<std::string> command = viewerCommand();
    command.push_back(block->name());
    // The viewer is neither waited for nor watched; it is reaped when it ends.
    if (!platform::ChildProcess::spawn(command, environment)) showError(kNoProcessText);
    return 0;
}

}  // namespace engine::viewer
