/*
 * Tests openViewer, which reads a found file through the given reader into a block under /dev/shm,
 * then starts the command held in kViewerCommandVariable with the block's name as its last
 * argument and FileSig and FileSize in its environment. Shell scripts take the viewer's place and
 * record what they received in a per-process temporary folder. A message-box hook turns every
 * error box into a "caption: text" string, so no test waits on a person. The last test instead
 * runs the viewer program built beside the library, with xdg-open replaced on PATH.
 */
#include "engine/viewer/viewer_handoff.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/thumbnails/test_pictures.h"
#include "platform/message_box.h"

namespace {

namespace fs = std::filesystem;
using engine::viewer::openViewer;
using test_pictures::readWhole;
using test_pictures::recordOf;

// Fills whole 512-byte sectors, as FileRead does: the block must hold them.
std::uint64_t readPattern(FoundFileRecord&, void* buffer, std::uint64_t size) {
    // Writes the requested size rounded up to whole 512-byte sectors, as the engine's reader does,
    // so the block must have room for that overrun. The i % 251 pattern does not repeat on sector
    // boundaries, so a shifted or cut copy shows up.
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (std::uint64_t i = 0; i < (size + 511) / 512 * 512; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    // Reports the requested size, not the rounded count it wrote.
    return size;
}

class ViewerHandoff : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Every box the code under test raises must be an error box; answering IDOK lets
        // openViewer carry on without a person.
        previousHook_ = platform::setMessageBoxHook([this](HWND, std::string_view text, std::string_view caption, UINT type) {
            boxes_.push_back(std::string(caption) + ": " + std::string(text));
            EXPECT_EQ(type, MB_ICONERROR);
            return IDOK;
        });
    }
    void TearDown() override {
        // The previous hook goes back so that later tests see the usual message boxes.
        platform::setMessageBoxHook(previousHook_);
        ::unsetenv(engine::viewer::kViewerCommandVariable);
        fs::remove_all(folder_);
    }
    // A viewer that records its environment, arguments and the block it was given in done/.
    void useRecordingViewer() {
        // The script's empty loop leaves $block set to the last argument. It writes into run$$,
        // named by its own pid, and moves that to done only at the end, so the test never sees a
        // folder that is half written.
        const std::string folder = folder_.string();
        std::ofstream(folder_ / "record.sh")
            << "for block; do :; done\nout=" << folder << "/run$$\nmkdir \"$out\"\ncp \"/dev/shm$block\" \"$out/block\"\n"
            << "printf '%s\\n%s\\n%s\\n%s\\n' \"$FileSig\" \"$FileSize\" \"$1\" \"$block\" > \"$out/env\"\n"
            << "mv \"$out\" " << folder << "/done\n";
        ::setenv(engine::viewer::kViewerCommandVariable, ("/bin/sh " + folder + "/record.sh first-argument").c_str(), 1);
    }
    std::vector<std::string> recordedLines() {
        // env holds four lines: FileSig, FileSize, the first argument, then the block's name.
        EXPECT_TRUE(test_pictures::waitForFile(folder_ / "done"));
        std::istringstream text(readWhole(folder_ / "done" / "env"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    // The pid in the name keeps parallel test processes out of each other's folders.
    const fs::path folder_ = fs::temp_directory_path() / ("viewer-test-" + std::to_string(::getpid()));
    std::vector<std::string> boxes_;
    platform::MessageBoxHook previousHook_;
};

TEST_F(ViewerHandoff, ViewerReceivesTheBytesAndBothVariablesInAFreshBlockEachCall) {
    useRecordingViewer();
    ::setenv("FileSig", "999", 1);  // inherited values are replaced, not doubled
    ::setenv("FileSize", "999", 1);
    FoundFileRecord record = recordOf(1000, 0xFFFF);
    EXPECT_EQ(openViewer(record, readPattern), 0);
    ::unsetenv("FileSig");
    ::unsetenv("FileSize");
    EXPECT_TRUE(boxes_.empty());

    const auto lines = recordedLines();
    ASSERT_EQ(lines.size(), 4u);
    // FileSig comes out as 65535 for the record built with 0xFFFF, and FileSize as 1000. The
    // command's own first argument stays ahead of the block name.
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 3), (std::vector<std::string>{"65535", "1000", "first-argument"}));
    const std::string block = readWhole(folder_ / "done" / "block");
    // 1000 bytes become two whole sectors, 1024 bytes, including the reader's rounded overrun.
    ASSERT_EQ(block.size(), 1024u);  // whole sectors
    for (std::size_t i = 0; i < block.size(); ++i) ASSERT_EQ(static_cast<std::uint8_t>(block[i]), i % 251) << i;
    // The block outlives the viewer's run; only the next call removes it.
    EXPECT_TRUE(fs::exists("/dev/shm" + lines[3]));

    // Moving the first result aside lets the second run's mv create done again, and lets
    // recordedLines wait for the new one.
    fs::rename(folder_ / "done", folder_ / "first");
    openViewer(record, readPattern);
    const std::string second = recordedLines().at(3);
    EXPECT_NE(lines[3], second);
    // Each call uses a fresh block name and unlinks the block of the call before it.
    EXPECT_FALSE(fs::exists("/dev/shm" + lines[3]));  // the old block is unlinked
    EXPECT_TRUE(fs::exists("/dev/shm" + second));
}

// The sizes refused are zero, 4 GiB and kUnknownSize. Each is refused before any read and shows
// the same box.
TEST_F(ViewerHandoff, EmptyAndHugeFilesAreRefusedWithoutReadingAndFailedStartsReported) {
    useRecordingViewer();
    bool read = false;
    auto reader = [&read](FoundFileRecord&, void*, std::uint64_t) -> std::uint64_t { return read = true, 0; };
    for (std::uint64_t size : {std::uint64_t{0}, std::uint64_t{1} << 32, kUnknownSize}) {
        FoundFileRecord record = recordOf(size, 1);
        openViewer(record, reader);
    }
    EXPECT_FALSE(read);
    const std::string tooBig = "Viewer error: Can't allocate memory! File too big to view.";
    EXPECT_EQ(boxes_, std::vector<std::string>(3, tooBig));
    // Gives any viewer that was wrongly started time to leave a done folder.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(folder_ / "done"));

    ::setenv(engine::viewer::kViewerCommandVariable, "/no/such/viewer", 1);
    FoundFileRecord record = recordOf(10, 1);
    openViewer(record, readPattern);
    ASSERT_EQ(boxes_.size(), 4u);
    EXPECT_EQ(boxes_[3], "Viewer error: Can't create viewer process!");
}

TEST_F(ViewerHandoff, StandInViewerWritesTheFileAndOpensIt) {
    // The viewer program is expected in the same folder as the library.
    const fs::path viewer = fs::path(UNDELETE_LIBRARY_PATH).parent_path() / engine::viewer::kViewerProgramName;
    ASSERT_TRUE(fs::exists(viewer));
    ::setenv(engine::viewer::kViewerCommandVariable, viewer.c_str(), 1);
    // xdg-open replaced by a script that keeps what it was asked to open.
    const std::string folder = folder_.string();
    fs::create_directories(folder_ / "bin");
    // The replacement xdg-open copies through a .tmp file and an mv, so waitForFile only sees a
    // complete copy. It also records the basename it was given.
    std::ofstream(folder_ / "bin" / "xdg-open") << "#!/bin/sh\ncp \"$1\" " << folder << "/opened.tmp\nbasename \"$1\" > "
                                                << folder << "/name\nmv " << folder << "/opened.tmp " << folder << "/opened\n";
    // Without the execute bit, PATH lookup would skip the script.
    fs::permissions(folder_ / "bin" / "xdg-open", fs::perms::owner_all);
    const std::string previousPath = std::getenv("PATH");
    ::setenv("PATH", (folder + "/bin:" + previousPath).c_str(), 1);
    ::setenv("TMPDIR", folder.c_str(), 1);
    // The program's folder for previews comes first.
    fs::create_directory(folder_ / "previews");
    ::setenv("UNDELETE_PREVIEW_FOLDER", (folder + "/previews").c_str(), 1);

    const std::string jpegStart = "\xFF\xD8\xFF\xE0 picture bytes";
    FoundFileRecord record = recordOf(jpegStart.size(), 3);
    // This reader copies exactly size bytes, with no rounding; size is the string's length.
    openViewer(record, [&](FoundFileRecord&, void* buffer, std::uint64_t size) {
        std::memcpy(buffer, jpegStart.data(), size);
        return size;
    });
    ::setenv("PATH", previousPath.c_str(), 1);
    ::unsetenv("TMPDIR");
    ::unsetenv("UNDELETE_PREVIEW_FOLDER");

    ASSERT_TRUE(test_pictures::waitForFile(folder_ / "opened"));
    EXPECT_EQ(readWhole(folder_ / "opened"), jpegStart);
    // The written file is expected to be named "found file.jpg".
    EXPECT_EQ(readWhole(folder_ / "name"), "found file.jpg\n");
    EXPECT_FALSE(fs::is_empty(folder_ / "previews"));
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
