// Thumbnail and viewer exports end to end: a picture planted in a file of a FAT image,
// read back through DriveInitialize, FileGetNext and FileRead.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/engine_state.h"
#include "engine/exports.h"
#include "engine/fs/fat/fat_fixture.h"
#include "engine/support/faulty_drive.h"
#include "engine/support/scoped_settings.h"
#include "engine/viewer/viewer_handoff.h"
#include "test_pictures.h"

namespace {

namespace fs = std::filesystem;

// The block FileOpenViewer hands the viewer, copied by a stand-in viewer; empty when none came.
std::string viewedBlock(FoundFileRecord& record) {
    const fs::path folder = fs::temp_directory_path() / ("viewer-export-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "copy.sh") << "for block; do :; done\ncp \"/dev/shm$block\" " << folder.string()
                                      << "/block.tmp\nmv " << folder.string() << "/block.tmp " << folder.string()
                                      << "/block\n";
    ::setenv(engine::viewer::kViewerCommandVariable, ("/bin/sh " + (folder / "copy.sh").string()).c_str(), 1);
    EXPECT_EQ(FileOpenViewer(&record), 0);
    ::unsetenv(engine::viewer::kViewerCommandVariable);
    std::string block;
    if (test_pictures::waitForFile(folder / "block")) block = test_pictures::readWhole(folder / "block");
    fs::remove_all(folder);
    return block;
}

class PictureOnFat : public ::testing::Test {
protected:
    void SetUp() override {
        engine::releaseFileReaders();
        Library_Initialize(u"\\Software\\Test");
        auto drive = std::make_unique<fattest::MemoryDrive>(fattest::loadImage("fat12"), kFileSystemFat12, 'E');
        fattest::MemoryDrive* memory = drive.get();
        settings_.DiskNumber = engine::state().drives->add(std::move(drive));
        ASSERT_GT(DriveInitialize(&settings_), 0);
        while (FoundFileRecord* found = FileGetNext())
            if (fattest::utf8(found->Name) == "deleted long name.txt") record_ = *found;
        const std::uint64_t listedSize = record_.Size;  // packed field: no reference to it
        ASSERT_EQ(listedSize, 1200u);
        // The picture replaces the start of the file's data; the caller sets its size.
        std::copy(picture_.begin(), picture_.end(), memory->image().begin() + record_.DataPosition);
        record_.Size = picture_.size();
        record_.Name = nullptr;
    }
    void TearDown() override { engine::releaseFileReaders(); }

    test_support::ScopedSettings scopedSettings_{1};
    EngineSettings& settings_ = scopedSettings_.get();
    FoundFileRecord record_{};
    const test_pictures::Bytes picture_ = test_pictures::encodeBmp24(test_pictures::twoBands(8, 4, 0xFF0000, 0x0000FF));
};

TEST_F(PictureOnFat, ThumbnailExportFitsThePictureOfTheFile) {
    HBITMAP bitmap = FileGetThumbnail(&record_);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->row(23)[2], 0);     // top margin
    EXPECT_EQ(bitmap->row(24)[2], 0xFF);  // red band
    EXPECT_EQ(bitmap->row(71)[0], 0xFF);  // blue band
    EXPECT_EQ(bitmap->row(72)[0], 0);     // bottom margin
    EXPECT_EQ(DeleteObject(bitmap), 1);
    EXPECT_EQ(FileGetThumbnail(nullptr), nullptr);
}

TEST_F(PictureOnFat, ViewerExportHandsTheFileBytesOver) {
    const std::string block = viewedBlock(record_);
    ASSERT_EQ(block.size(), 512u);
    EXPECT_EQ(block.substr(0, picture_.size()), std::string(picture_.begin(), picture_.end()));
    EXPECT_EQ(FileOpenViewer(nullptr), 0);
}

// A picture found by signature on a drive without a file system, with a dead region in
// its pixels: the preview and the viewer's copy each cost the region a few reads and get
// zeros in its place.
class PictureOnAFailingDrive : public ::testing::Test {
protected:
    void SetUp() override {
        engine::releaseFileReaders();
        Library_Initialize(u"\\Software\\Test");
        std::vector<std::uint8_t> image(2000 * 512, 0);
        std::copy(picture_.begin(), picture_.end(), image.begin() + 100 * 512);
        plan_->failReads(120 * 512, 130 * 512, EIO, -1);  // file rows 36..52: picture rows 43..59
        settings_.get().DiskNumber =
            engine::state().drives->add(test_support::faultyImageDrive(std::move(image), plan_));
        ASSERT_GT(DriveInitialize(&settings_.get()), 0);
        record_.DataPosition = 100 * 512;
        record_.Flags |= kFileFoundBySignature;
    }
    void TearDown() override { engine::releaseFileReaders(); }

    test_support::ScopedSettings settings_{10};
    const test_pictures::Bytes picture_ =
        test_pictures::encodeBmp24(test_pictures::twoBands(96, 96, 0xFF0000, 0x0000FF));
    std::shared_ptr<platform::FaultPlan> plan_ = std::make_shared<platform::FaultPlan>();
    FoundFileRecord record_ = test_pictures::recordOf(picture_.size());
};

TEST_F(PictureOnAFailingDrive, DeadRegionComesBackAsZerosAtTheCostOfAFewFailedReads) {
    const test_pictures::Bitmap bitmap(FileGetThumbnail(&record_));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->row(10)[2], 0xFF);  // red band
    EXPECT_EQ(bitmap->row(50)[0], 0);     // the dead region
    EXPECT_EQ(bitmap->row(90)[0], 0xFF);  // blue band, after it
    EXPECT_LE(plan_->failedReads(), 20u);
}

TEST_F(PictureOnAFailingDrive, ViewerGetsTheDeadRegionAsZerosAtTheCostOfAFewFailedReads) {
    const std::string block = viewedBlock(record_);
    ASSERT_EQ(block.size(), (picture_.size() + 511) / 512 * 512);
    const std::string file(picture_.begin(), picture_.end());
    EXPECT_TRUE(block.substr(0, 20 * 512) == file.substr(0, 20 * 512)) << "before the region";
    EXPECT_TRUE(block.substr(20 * 512, 10 * 512) == std::string(10 * 512, '\0')) << "the region";
    EXPECT_TRUE(block.substr(30 * 512, file.size() - 30 * 512) == file.substr(30 * 512)) << "after the region";
    EXPECT_LE(plan_->failedReads(), 20u);
}

}  // namespace
