// The file-system scan over the FAT fixtures on the real engine, and over the engine's
// stand-in for what no fixture holds.

#include <QProgressBar>

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

#include "wizard/scans/real_engine_scan_fixture.h"
#include "wizard/scans/scan_progress.h"
#include "wizard/support/scripted_engine.h"

namespace {

using FileSystemScanTest = RealEngineScanFixture;

// Runs the scan twice on the FAT12 image: first over deleted entries only, checking the list, the
// log, the counters and the page's controls, then with live files and the auto-pilot added,
// checking that the list is rebuilt and the wizard moves on.
TEST_F(FileSystemScanTest, ListsDeletedFilesThenLiveOnesTooButNeverFolders) {
    useFixtureDisks({"fat/fat12.img.gz"});
    UseDrive('C');
    // With name masks on and matching every name, each deleted entry is listed whatever its type.
    Settings().RecoveryFilesNameUse = true;  // "*.*"
    Settings().RecoverySearchExisting = false;
    controller->ScanFileSystemButtonStartClick();

    // The underscore stands where FAT marks a short entry as deleted: the first letter of the name
    // is lost.
    const std::set<std::string> deleted{"_ELETED.TXT", "_.TXT", "old notes.txt", "deleted long name.txt"};
    EXPECT_EQ(NameSet(host.fileSystemList), deleted);
    std::vector<std::int64_t> serials;
    // Every hit carries the drive the scan ran on; the serials are gathered to check their spacing
    // below.
    for (std::size_t i = 0; i < host.fileSystemList.Count(); ++i) {
        serials.push_back(host.fileSystemList[i].Serial());
        EXPECT_EQ(host.fileSystemList[i].Drive(), host.drive);
    }
    std::sort(serials.begin(), serials.end());
    EXPECT_GE(serials.front(), 1);
    // Four hits give a spread greater than 3 only if there are gaps between serials, which shows
    // that every enumerated entry takes a serial, not only the ones listed.
    EXPECT_GT(serials.back() - serials.front(), static_cast<std::int64_t>(serials.size()) - 1)
        << "serials count the skipped entries too";

    const QStringList lines = LogLines(*fileSystemPage);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{QStringLiteral("Search on drive C: started."),
                                            QStringLiteral("Searching only erased/deleted files.")}));
    EXPECT_EQ(Count(lines, QStringLiteral("File found: old notes.txt")), 1);
    // The log ends with a newline, so splitting it leaves an empty last element after "Search
    // finished".
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("Search finished"), QString()}));
    EXPECT_TRUE(host.fileSystem.ScanDone);
    EXPECT_FALSE(host.fileSystem.ScanRunning);
    // The auto-pilot is off in this run, so the scan never asks the host to advance.
    EXPECT_EQ(host.advances, 0);
    // The host starts this at 0, so finding the ask-again answer here shows that the scan reset
    // it.
    EXPECT_EQ(host.fileExistsAnswer, kFileExistsAskAgain);
    EXPECT_GE(host.thumbnailStops, 2);
    // The call that returned nothing is no record: the counters meet at the end.
    EXPECT_GE(fileSystemPage->LabelCurRecord->text().toInt(), serials.back());
    // Once the scan has ended, the current record and the total are the same value, so the page
    // shows the count complete.
    EXPECT_EQ(fileSystemPage->LabelCurRecord->text(), fileSystemPage->LabelTotalRecords->text());
    EXPECT_EQ(fileSystemPage->LabelFilesFound->text(), QStringLiteral("4"));
    // The progress bar is filled to its full range when the scan finishes normally.
    EXPECT_EQ(fileSystemPage->ProgressBar->value(), kProgressRange);
    EXPECT_TRUE(fileSystemPage->ButtonStart->isEnabled());
    EXPECT_FALSE(fileSystemPage->ButtonStop->isEnabled());

    // The second run adds live files; the names expected are exactly the union, so entries from
    // the first run must not be kept twice and no directory may appear.
    Settings().RecoverySearchExisting = true;
    Settings().RecoveryAutoPilot = true;
    controller->ScanFileSystemButtonStartClick();
    std::set<std::string> all = deleted;
    all.insert({"F1.BIN", "F3.BIN", "FRAG.BIN", "MAKEFILE", "README.TXT", "REPORT.DOC",
                "notes about recovery.txt", "photo_001.jpg"});
    EXPECT_EQ(NameSet(host.fileSystemList), all) << "no folder, the list cleared first";
    EXPECT_EQ(host.advances, 1) << "the auto-pilot moves on";
}

// The filters' cases are their own test's; here, that the scan applies them.
TEST_F(FileSystemScanTest, NameMasksAddToTheSearchedTypes) {
    useFixtureDisks({"fat/fat12.img.gz"});
    UseDrive('C');
    Settings().RecoverySearchExisting = true;
    // Only the JPEG type is searched and name masks are off, so the one photo is the only hit.
    SearchOnly({"JPEG"});
    controller->ScanFileSystemButtonStartClick();
    EXPECT_EQ(NameSet(host.fileSystemList), (std::set<std::string>{"photo_001.jpg"}));

    Settings().RecoveryFilesNameUse = true;
    // Masks are separated by "; " and match without regard to case: "report*.doc" finds
    // REPORT.DOC, "*.txt" finds every text file, deleted or live, and "make*" finds MAKEFILE,
    // while the .BIN files stay out.
    Settings().RecoveryFilesName = QStringLiteral("report*.doc; *.txt; make*");
    controller->ScanFileSystemButtonStartClick();
    const std::set<std::string> named{"photo_001.jpg", "REPORT.DOC", "README.TXT", "MAKEFILE",
                                      "_ELETED.TXT", "_.TXT", "old notes.txt",
                                      "deleted long name.txt", "notes about recovery.txt"};
    EXPECT_EQ(NameSet(host.fileSystemList), named);
}

// Stops a scan on the FAT16 image three times: confirmed with Yes, refused with No, and with the
// confirmation turned off.
TEST_F(FileSystemScanTest, StopEndsTheEnumerationAndTheAutoPilot) {
    useFixtureDisks({"fat/fat16.img.gz"});
    UseDrive('C');
    Settings().RecoveryFilesNameUse = true;
    Settings().RecoveryAutoPilot = true;
    // Stop is clicked as the listing starts: at the page's update once the drive is open.
    const auto stopAsTheListingStarts = [this] {
        // The counter is an init-capture in a mutable lambda, so it starts at 0 each time the hook
        // is armed.
        host.onCheckState = [this, updates = 0]() mutable {
            if (++updates < 2) return;
            fileSystemPage->ButtonStop->click();
            host.onCheckState = nullptr;
        };
    };
    ExpectStopQuestion(kPromptYes);
    stopAsTheListingStarts();
    controller->ScanFileSystemButtonStartClick();

    EXPECT_TRUE(host.fileSystem.StopRequested);
    // The host turns the auto-pilot off when a stop is confirmed, so no advance follows.
    EXPECT_FALSE(Settings().RecoveryAutoPilot);
    EXPECT_EQ(host.advances, 0);
    // A confirmed stop sets the engine's Run flag to 0, which ends the listing on the engine's
    // side.
    EXPECT_EQ(RunEngineSettings().Run, 0) << "the engine's listing was told";
    // Stopped at its start, the scan lists nothing and no record is counted.
    EXPECT_EQ(host.fileSystemList.Count(), 0u);
    EXPECT_EQ(fileSystemPage->LabelCurRecord->text(), QStringLiteral("0"));
    const QStringList lines = LogLines(*fileSystemPage);
    EXPECT_EQ(Count(lines, QStringLiteral("Search cancelled")), 1);
    EXPECT_EQ(Count(lines, QStringLiteral("Search finished")), 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(prompts.shown()[0].buttons, PromptButtons::YesNo);

    // Answered No, the scan goes on; without the confirmation, Stop acts at once.
    Settings().RecoveryAutoPilot = true;
    // Refused with No, the scan runs to its end: the FAT16 image yields more than 70 entries, and
    // the auto-pilot advances once.
    ExpectStopQuestion(kPromptNo);
    stopAsTheListingStarts();
    controller->ScanFileSystemButtonStartClick();
    EXPECT_FALSE(host.fileSystem.StopRequested);
    EXPECT_EQ(host.advances, 1);
    EXPECT_GT(host.fileSystemList.Count(), 70u);

    // With scan-abort confirmations off, Stop takes effect without a prompt, so the count stays at
    // the two questions already asked.
    Settings().ConfirmationsScanAbort = false;
    stopAsTheListingStarts();
    controller->ScanFileSystemButtonStartClick();
    EXPECT_TRUE(host.fileSystem.StopRequested);
    EXPECT_EQ(prompts.shown().size(), 2u);
}

// Deleting the image after the drive is set up makes both scans fail when they open it; each page
// must show one ERROR line and its own fatal line, and no finish or sorting line.
TEST_F(FileSystemScanTest, AnImageGoneAfterTheRescanEndsBothScansWithTheirFatalLines) {
    useFixtureDisks({"fat/fat12.img.gz"});
    UseDrive('C');
    // Removes the decompressed copy in the work folder, which the drive reads from; the packed
    // fixture is left alone.
    ASSERT_TRUE(std::filesystem::remove(workFolder() / "fat12.img"));
    Settings().RecoveryAutoPilot = true;
    controller->ScanFileSystemButtonStartClick();
    controller->ScanDriveSectorsButtonStartClick();

    // The casts give both pages one type, which a braced list needs.
    for (TScanPageBase* page : {static_cast<TScanPageBase*>(fileSystemPage.get()),
                            static_cast<TScanPageBase*>(sectorsPage.get())}) {
        const QStringList lines = LogLines(*page);
        EXPECT_EQ(lines.filter(QStringLiteral("ERROR: ")).size(), 1) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.contains(page == fileSystemPage.get()
                                       ? QStringLiteral("Search encountered fatal error")
                                       : QStringLiteral("Cluster search encountered fatal error")));
        EXPECT_FALSE(lines.contains(QStringLiteral("Search finished")));
        EXPECT_FALSE(lines.contains(QStringLiteral("Cluster search finished")));
        EXPECT_FALSE(lines.contains(QStringLiteral("Sorting first file list for faster access...")));
    }
    // A fatal end still marks the scan as done, but the auto-pilot does not advance.
    EXPECT_TRUE(host.fileSystem.ScanDone);
    EXPECT_TRUE(host.driveSectors.ScanDone);
    EXPECT_EQ(host.advances, 0);
}

// Decided by what the engine lists, whatever the partition's type: a wiped boot sector, a
// fresh volume holding only its label or its metafiles.
TEST_F(FileSystemScanTest, AVolumeListingNoFileOfItsOwnPointsToTheSectorScan) {
    // wipedSector is a sector index of 512 bytes, where 0 means nothing is wiped; pointers is how
    // many "No file entries on drive" lines are expected.
    struct Case { const char* image; std::streamoff wipedSector; char letter; int pointers; };
    // The first case zeroes sector 2048 (byte 1048576), where the comment places the FAT16
    // partition's boot sector; only the plain FAT12 image has files of its own and gets no pointer
    // line.
    for (const Case& test : {Case{"disks/mbr_fat_ntfs.img.gz", 2048, 'C', 1},  // a FAT16 partition
                             Case{"disks/mbr_fat_ntfs.img.gz", 0, 'D', 1},     // NTFS
                             Case{"disks/bare_fat.img.gz", 0, 'C', 1}, Case{"fat/fat12.img.gz", 0, 'C', 0}}) {
        useFixtureDisks({test.image});
        if (test.wipedSector != 0) {
            // The stem of "x.img.gz" is "x.img", the decompressed copy; opening it for in|out
            // overwrites in place without truncating it.
            std::fstream image(workFolder() / std::filesystem::path(test.image).stem(), std::ios::in | std::ios::out);
            image.seekp(test.wipedSector * 512).write(std::string(512, '\0').data(), 512);
        }
        UseDrive(test.letter);
        controller->ScanFileSystemButtonStartClick();
        EXPECT_EQ(LogLines(*fileSystemPage).filter(QStringLiteral("No file entries on drive")).size(), test.pointers)
            << test.image << ' ' << test.letter;
        // Clearing the log means that the next case counts only its own lines.
        fileSystemPage->MemoLog->clear();
    }
}

// The engine's stand-in: what no fixture image holds.
class ScriptedFileSystemScanTest : public ScanFixture {
protected:
    void SetUp() override {
        ScanFixture::SetUp();
        // Disk index 3 and letter E are what the settings checks below expect to reach the engine.
        host.drive = std::make_shared<TRecoveryDrive>(scriptedDrive(3, 'E', kDriveVolume));
    }

    // Builds a file entry flagged as deleted, with a size of 10 unless another is given, so that a
    // deleted-only scan lists it.
    static ScriptedFile Deleted(const char16_t* name, std::uint64_t size = 10) {
        ScriptedFile file;
        file.record.Flags = kFileDeleted;
        file.record.Size = size;
        file.name = name;
        return file;
    }
};

TEST_F(ScriptedFileSystemScanTest, NamesFromTheDiskAreLoggedAsTheyStand) {
    EngineScript script = DriveScript();
    // printf specifiers and HTML tags in a name must reach the log as plain text, neither
    // formatted nor rendered.
    script.files = {Deleted(u"%s%n.txt"), Deleted(u"<b>bold</b>.txt")};
    const ScriptedEngine engine(std::move(script));
    Settings().RecoveryFilesNameUse = true;
    controller->ScanFileSystemButtonStartClick();
    const QStringList lines = LogLines(*fileSystemPage);
    EXPECT_EQ(Count(lines, QStringLiteral("File found: %s%n.txt")), 1);
    EXPECT_EQ(Count(lines, QStringLiteral("File found: <b>bold</b>.txt")), 1);
    // The engine receives the run settings object itself, filled with the drive's disk number and
    // the message window's handle.
    EXPECT_EQ(engine.settings(), &RunEngineSettings());
    EXPECT_EQ(engine.settings()->DiskNumber, 3);
    EXPECT_EQ(engine.settings()->NotifyWindow, window.handle());
}

TEST_F(ScriptedFileSystemScanTest, ANothingOpenedWithoutErrorTextEndsNormallyButNeverAdvances) {
    EngineScript script = DriveScript();
    // The drive opens with a result of 0 but no error text; the scan still enumerates the two
    // scripted files.
    script.driveInitializeResult = 0;
    script.files = {Deleted(u"a.txt"), Deleted(u"b.txt")};
    const ScriptedEngine engine(std::move(script));
    Settings().RecoveryFilesNameUse = true;
    Settings().RecoveryAutoPilot = true;
    controller->ScanFileSystemButtonStartClick();
    // More records than announced: at the end, the records handed out are the total.
    EXPECT_EQ(fileSystemPage->LabelCurRecord->text(), QStringLiteral("2"));
    EXPECT_EQ(fileSystemPage->LabelTotalRecords->text(), QStringLiteral("2"));
    EXPECT_EQ(fileSystemPage->ProgressBar->value(), kProgressRange);
    EXPECT_TRUE(LogLines(*fileSystemPage).contains(QStringLiteral("Search finished")));
    // Even with the auto-pilot on, this outcome never advances the wizard.
    EXPECT_EQ(host.advances, 0);
}

TEST_F(ScriptedFileSystemScanTest, AFailureOpeningTheDriveIsReportedInABoxAfterTheScanEnds) {
    const ScriptedEngine engine(DriveScript());
    // Copies the API table currently installed, the scripted one, and replaces only
    // DriveInitialize with a call that throws; the scoped guard installs it for this test.
    EngineApi raising = ::engine();
    raising.DriveInitialize = [](EngineSettings*) -> int { throw std::runtime_error("device gone"); };
    const ScopedEngineApi installed(raising);
    Settings().RecoveryAutoPilot = true;
    prompts.expect(QStringLiteral("Can't initialize disk!"), kPromptOk);
    controller->ScanFileSystemButtonStartClick();
    EXPECT_TRUE(LogLines(*fileSystemPage).contains(QStringLiteral("Search encountered fatal error")));
    EXPECT_TRUE(host.fileSystem.ScanDone);
    EXPECT_EQ(host.advances, 0);
    // The failure to open stops the scan before any file is requested from the engine.
    EXPECT_EQ(engine.calls("FileGetNext"), 0);
}

TEST_F(ScriptedFileSystemScanTest, AFailureInsideTheScanEndsItFatallyAndIsReported) {
    EngineScript script = DriveScript();
    script.files = {Deleted(u"a.txt")};
    const ScriptedEngine engine(std::move(script));
    int calls = 0;
    // The second CheckState comes after the drive has been opened, so the throw happens inside the
    // running scan.
    host.onCheckState = [&] {
        if (++calls == 2) throw std::runtime_error("checked state failed");
    };
    prompts.expect(QStringLiteral("checked state failed"), kPromptOk);
    controller->ScanFileSystemButtonStartClick();
    EXPECT_TRUE(LogLines(*fileSystemPage).contains(QStringLiteral("Search encountered fatal error")));
    EXPECT_FALSE(host.fileSystem.ScanRunning);
    EXPECT_TRUE(host.fileSystem.ScanDone);
    EXPECT_TRUE(fileSystemPage->ButtonStart->isEnabled());
    // The text of the exception is shown in a box captioned "Error", and the page is back in its
    // idle state.
    EXPECT_EQ(prompts.shown().back().caption, QStringLiteral("Error"));
}

}  // namespace
