/*
 * Tests CDrive sector reads, retries, error reports, reopening and FileRead, and SectorPass, which
 * reads runs through a drive callback and remembers dead regions. FaultyDrive ties the pieces
 * together. Its fault plan wraps an in-memory opener, so the plan logs every open and read and
 * decides which ones fail. Its PauseLog records each pause instead of sleeping. ScopedSettings
 * sets the retry count, pause length and notify window for one test, and ReportWindow collects the
 * reports posted for failed attempts. Each stored sector carries its own number, so sectorNumberAt
 * shows which disk sector reached a buffer position.
 */
#include <atomic>
#include <cstddef>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its header is not shipped with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));
// Defined only under AddressSanitizer; without it the allocation-counting test skips itself.
#define UNDELETE_HAVE_MALLOC_HOOKS 1
#endif

#include "disk_test_support.h"
#include "engine/disk/drive.h"
#include "engine/disk/sector_pass.h"
#include "engine/exports.h"
#include "platform/fault_injection.h"

namespace {

using disktest::numberedSectors;
using disktest::PauseLog;
using disktest::ReportWindow;
using disktest::ScopedSettings;
using disktest::sectorNumberAt;

// Size of the default in-memory disk: 64 sectors of 512 bytes, so 32768 bytes.
constexpr std::uint64_t kSectors = 64;

// A drive of `kind` over numbered in-memory sectors whose reads follow `plan`.
struct FaultyDrive {
    // The source size is the image length minus the base offset. For example, with base 4096 over
    // 64 sectors the drive covers 32768 - 4096 = 28672 bytes, which is 56 sectors.
    explicit FaultyDrive(std::uint64_t baseOffset = 0, std::int32_t kind = kDriveImage, std::uint64_t sectors = kSectors)
        : image(numberedSectors(sectors)), plan(std::make_shared<platform::FaultPlan>()) {
        drive.SetSource({kind, "memory", baseOffset, sectors * 512 - baseOffset});
        // Opens pass through the fault plan before reaching memory, so failures injected into the
        // plan apply to this drive's reads.
        drive.SetDeviceOpener(platform::faultyOpener(plan, platform::memoryOpener(image)));
        // Retry pauses are recorded rather than slept, so retry tests run without real waiting.
        drive.SetSleeper(pauses.sleeper());
    }

    // Held by shared pointer so the memory opener and the test read the same bytes.
    std::shared_ptr<std::vector<std::uint8_t>> image;
    std::shared_ptr<platform::FaultPlan> plan;
    PauseLog pauses;
    CDrive drive;
};

// With base 4096, reading sectors 5 to 7 starts at byte 5*512+4096 = 6656, which is disk sector
// 13. The first read opens the closed drive exactly once.
TEST(DriveRead, ClosedDriveOpensItselfAndAddsItsBaseOffset) {
    ScopedSettings settings;
    for (const std::uint64_t base : {0u, 4096u}) {
        FaultyDrive f(base);
        std::vector<std::uint8_t> buffer(3 * 512);
        EXPECT_EQ(f.drive.ReadSectors(5, 3, buffer.data()), 3u * 512) << base;
        EXPECT_EQ(sectorNumberAt(&buffer[0]), 5 + base / 512);
        EXPECT_EQ(sectorNumberAt(&buffer[1024]), 7 + base / 512);
        EXPECT_EQ(f.plan->reads().at(0).offset, 5 * 512 + base);
        EXPECT_EQ(f.plan->opens(), 1);
    }
}

// A read returns only bytes inside the disk. For example, lba 62 with count 8 on a 64-sector disk
// yields 2 sectors, which is 1024 bytes.
TEST(DriveRead, ReadsAreClampedToTheDiskAndWriteNothingPastWhatTheyReturn) {
    ScopedSettings settings;
    const struct {
        const char* name;
        std::uint64_t lba, count, bytes;
    } cases[] = {
        {"count zero", 3, 0, 0},
        {"ending past the disk", kSectors - 2, 8, 1024},
        {"starting at the end", kSectors, 1, 0},
        {"starting past the end", kSectors + 1, 4, 0},
        {"overflowing range", UINT64_MAX, UINT64_MAX, 0},
    };
    // buffer[c.bytes] is the first byte past what was returned, and 0xCC there shows nothing was
    // written beyond it. UINT64_MAX for both start and count must give zero bytes even though lba
    // plus count wraps around.
    for (const auto& c : cases) {
        FaultyDrive f;
        std::vector<std::uint8_t> buffer(8 * 512, 0xCC);
        EXPECT_EQ(f.drive.ReadSectors(c.lba, c.count, buffer.data()), c.bytes) << c.name;
        EXPECT_EQ(buffer[c.bytes], 0xCC) << c.name;
        // A device read happens only when bytes are expected, and a zero count does not even open
        // the drive.
        EXPECT_EQ(f.plan->reads().empty(), c.bytes == 0) << c.name;
        if (c.count == 0) {
            EXPECT_EQ(f.plan->opens(), 0);
        }
    }
    FaultyDrive f;
    std::vector<std::uint8_t> buffer(2 * 512);
    // The clamped tail read still places the last sector, number 63, in the second half of the
    // buffer.
    ASSERT_EQ(f.drive.ReadSectors(kSectors - 2, 2, buffer.data()), 1024u);
    EXPECT_EQ(sectorNumberAt(&buffer[512]), kSectors - 1);
}

// With 3 retries and every read failing there are three reports, attempts 1 to 3, and three 100 ms
// pauses. With 5 retries and two failing reads there are two reports, then the third read
// succeeds. With zero retries the drive issues no read at all.
TEST(DriveRead, EachFailedAttemptPostsOneReportAndPausesUntilTheRetriesRunOut) {
    const struct {
        const char* name;
        std::int32_t retries;
        std::uint32_t pause;
        int failures;  // -1: every read fails
        std::uint64_t bytes;
        std::size_t reports;
    } cases[] = {
        {"always failing", 3, 100, -1, 0, 3},
        {"later attempt succeeds", 5, 0, 2, 512, 2},
        {"no retries", 0, 100, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportWindow window;
        ScopedSettings settings(c.retries, c.pause, window.handle());
        FaultyDrive f(4096);
        // -1 fails every read anywhere on the device; 2 fails the first two reads, per the case
        // table.
        f.plan->failReads(0, UINT64_MAX, EIO, c.failures);
        std::vector<std::uint8_t> buffer(512);
        EXPECT_EQ(f.drive.ReadSectors(2, 1, buffer.data()), c.bytes);
        const auto& reports = window.reports();
        ASSERT_EQ(reports.size(), c.reports);
        for (std::uint32_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(+reports[i].Code, kIoErrorRead);
            EXPECT_EQ(+reports[i].SystemError, static_cast<std::uint32_t>(EIO));
            EXPECT_EQ(+reports[i].Attempt, i + 1);
            EXPECT_EQ(+reports[i].Position, 2u * 512 + 4096);  // base offset included
            for (std::uint8_t reserved : reports[i].Reserved20) EXPECT_EQ(reserved, 0);
        }
        // Pauses are expected only when the pause length is nonzero, one per report. The last
        // failed attempt pauses too, so three reports give three 100 ms pauses.
        EXPECT_EQ(f.pauses.pauses, std::vector<std::uint32_t>(c.pause ? c.reports : 0, c.pause));
        // Every attempt reads again from the same position.
        EXPECT_EQ(f.plan->reads().size(), c.reports + (c.bytes ? 1 : 0));
        for (const auto& call : f.plan->reads()) EXPECT_EQ(call.offset, 2u * 512 + 4096);
        if (c.bytes) {
            // Sector 2 behind a 4096-byte base is disk sector 2 + 8 = 10.
            EXPECT_EQ(sectorNumberAt(buffer.data()), 10u);
        }
    }
}

#if defined(UNDELETE_HAVE_MALLOC_HOOKS)
// Bumped from the sanitizer's malloc hook, which may fire on any thread, hence atomic. The test
// zeroes it just before the read it measures.
std::atomic<int> reportSizedAllocations{0};
void countAllocation(const volatile void*, std::size_t size) {
    // Matches by size alone, so any allocation of sizeof(IoErrorReport) during the measured read
    // is counted.
    if (size == sizeof(IoErrorReport)) ++reportSizedAllocations;
}
void ignoreFree(const volatile void*) {}
#endif

TEST(DriveRead, WithoutANotifyWindowNothingIsAllocated) {
#if defined(UNDELETE_HAVE_MALLOC_HOOKS)
    // Static so the hooks are installed only once per process; a zero return means installation
    // failed.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) != 0;
    ASSERT_TRUE(installed);
    ScopedSettings settings(4, 0, 0);
    FaultyDrive f;
    f.plan->failReads(0, UINT64_MAX, EIO, -1);
    std::vector<std::uint8_t> buffer(512);
    // Opening the drive first keeps the open's own allocations out of the count.
    ASSERT_TRUE(f.drive.OpenDrive());
    reportSizedAllocations = 0;
    EXPECT_EQ(f.drive.ReadSectors(0, 1, buffer.data()), 0u);
    EXPECT_EQ(reportSizedAllocations.load(), 0);
    // Four retries with every read failing give four device reads, and with no window no report is
    // allocated.
    EXPECT_EQ(f.plan->reads().size(), 4u);

    // The same failures with a window allocate one block per report.
    ReportWindow window;
    // Changing the live settings' window makes the same drive start posting reports, one
    // allocation per failed attempt.
    settings.get().NotifyWindow = window.handle();
    EXPECT_EQ(f.drive.ReadSectors(0, 1, buffer.data()), 0u);
    EXPECT_EQ(reportSizedAllocations.load(), 4);
    EXPECT_EQ(window.reports().size(), 4u);
#else
    GTEST_SKIP() << "needs the sanitizer allocator hooks";
#endif
}

TEST(DriveRead, ReportToAWindowThatIsGoneIsFreedByThePoster) {
    // The window is destroyed before the reads, so posting to its stale handle is refused. The
    // poster must then free each refused report.
    HWND gone = 0;
    {
        ReportWindow window;
        gone = window.handle();
    }
    ScopedSettings settings(2, 0, gone);
    FaultyDrive f;
    f.plan->failReads(0, UINT64_MAX, EIO, -1);
    std::vector<std::uint8_t> buffer(512);
    // The leak checker fails the run if a refused block stays allocated.
    EXPECT_EQ(f.drive.ReadSectors(0, 1, buffer.data()), 0u);
}

// The device ends at byte 20*512+100. Reading sectors 19 to 22 from byte 9728 therefore gets
// 512+100 = 612 bytes, including a partial sector. No report is posted, because a short read is
// not a failed attempt.
TEST(DriveRead, ShortReadAtTheDeviceEndIsReturnedAsItIs) {
    ReportWindow window;
    ScopedSettings settings(3, 0, window.handle());
    FaultyDrive f;
    f.plan->cutReadsAt(20 * 512 + 100);
    std::vector<std::uint8_t> buffer(4 * 512);
    EXPECT_EQ(f.drive.ReadSectors(19, 4, buffer.data()), 612u);
    EXPECT_TRUE(window.reports().empty());
}

// killHandleOnce makes the open handle fail once. The drive then reopens (the second open) and
// reads sector 6 without posting a report.
TEST(DriveRead, DeadHandleIsReopenedOnceWithoutAReport) {
    ReportWindow window;
    ScopedSettings settings(1, 0, window.handle());
    FaultyDrive f;
    ASSERT_TRUE(f.drive.OpenDrive());
    f.plan->killHandleOnce();
    std::vector<std::uint8_t> buffer(512);
    EXPECT_EQ(f.drive.ReadSectors(6, 1, buffer.data()), 512u);
    EXPECT_EQ(sectorNumberAt(buffer.data()), 6u);
    EXPECT_EQ(f.plan->opens(), 2);
    EXPECT_TRUE(window.reports().empty());
}

// When the reopen itself fails with EACCES, one seek report with attempt 0 is posted and no pause
// follows, despite 3 retries and a 50 ms pause. The test checks only that the low 32 bits of
// Position are all set.
TEST(DriveRead, FailedReopenIsReportedAsAPositioningFailure) {
    ReportWindow window;
    ScopedSettings settings(3, 50, window.handle());
    FaultyDrive f;
    ASSERT_TRUE(f.drive.OpenDrive());
    f.plan->killHandleOnce();
    f.plan->failOpens(EACCES, 1);
    std::vector<std::uint8_t> buffer(512);
    EXPECT_EQ(f.drive.ReadSectors(1, 1, buffer.data()), 0u);
    ASSERT_EQ(window.reports().size(), 1u);
    const IoErrorReport& report = window.reports()[0];
    EXPECT_EQ(+report.Code, kIoErrorSeek);
    EXPECT_EQ(+report.Attempt, 0u);
    EXPECT_EQ(+report.SystemError, static_cast<std::uint32_t>(EACCES));
    EXPECT_EQ(+report.Position & 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_TRUE(f.pauses.pauses.empty());
}

// The error line names the path and the numeric errno. After that, Initialize gives 0 sectors and
// reads return 0.
TEST(DriveRead, OpenFailureIsLoggedWithPathAndErrno) {
    ScopedSettings settings;
    CDrive drive;
    drive.SetSource({kDriveImage, "/nonexistent/undelete-image.img", 0, 0});
    EXPECT_FALSE(drive.OpenDrive());
    EXPECT_STREQ(GetLastErrorString(),
                 ("Can't open drive: /nonexistent/undelete-image.img, code: " +
                  std::to_string(ENOENT))
                     .c_str());
    EXPECT_EQ(drive.Initialize(), 0u);
    std::vector<std::uint8_t> buffer(512);
    EXPECT_EQ(drive.ReadSectors(0, 1, buffer.data()), 0u);

    // A drive never given a source fails to open and keeps an empty open path.
    CDrive withoutSource;
    EXPECT_FALSE(withoutSource.OpenDrive());
    EXPECT_TRUE(withoutSource.openPath().empty());
}

// A region opens its parent's path, not its own name, and reads from its 1024-byte start, so
// region sector 0 is parent sector 2. Its size of 8 sectors clamps a 16-sector read to 4096 bytes.
TEST(DriveRead, RegionsReadThroughTheirParentsPath) {
    ScopedSettings settings;
    auto image = numberedSectors(kSectors);
    std::vector<std::string> opened;
    CDrive drive;
    drive.SetSource({kDriveRegion, "region-of-disk-0", 1024, 8 * 512});
    drive.SetParentPath("/dev/parent-disk");
    drive.SetDeviceOpener([&](const std::string& path, platform::OpenMode mode) {
        opened.push_back(path);
        return platform::memoryOpener(image)(path, mode);
    });
    std::vector<std::uint8_t> buffer(16 * 512);
    EXPECT_EQ(drive.ReadSectors(0, 16, buffer.data()), 8u * 512);
    EXPECT_EQ(sectorNumberAt(buffer.data()), 2u);
    EXPECT_EQ(opened, (std::vector<std::string>{"/dev/parent-disk"}));

    CDrive sizeless;  // a region without a size reads nothing
    sizeless.SetSource({kDriveRegion, "", 0, 0});
    sizeless.SetParentPath("memory");
    sizeless.SetDeviceOpener(platform::memoryOpener(image));
    EXPECT_EQ(sizeless.ReadSectors(0, 1, buffer.data()), 0u);
}

// Four readers each make 2000 two-sector reads while another thread keeps reopening the drive.
// Every read must still return 1024 bytes with the right second sector, so a reopen must never
// break a read already under way.
TEST(DriveRead, ReopeningRacesNoReadOfAnotherThread) {
    ScopedSettings settings(1, 0, 0);
    FaultyDrive f;
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            std::vector<std::uint8_t> buffer(2 * 512);
            for (int i = 0; i < 2000; ++i) {
                // lba stays below 62, so each two-sector read fits inside the 64 sectors.
                const std::uint64_t lba = static_cast<std::uint64_t>((i + t) % (kSectors - 2));
                if (f.drive.ReadSectors(lba, 2, buffer.data()) != 1024 ||
                    sectorNumberAt(&buffer[512]) != lba + 1) {
                    ++bad;
                }
            }
        });
    }
    std::thread reopener([&] {
        while (!stop) f.drive.OpenDrive();
    });
    for (auto& reader : readers) reader.join();
    stop = true;
    reopener.join();
    EXPECT_EQ(bad.load(), 0);
}

// A device that needs a rest after an error: a read started within 50 ms of a failed one
// fails too. Its clock moves only with the drive's pauses.
struct RestingDevice final : platform::RawDevice {
    // Shared by every duplicate of the device. now advances only through the drive's sleeper, and
    // lastFailure holds the value of now at the latest failed read.
    struct Clock {
        std::uint64_t now = 0;
        std::optional<std::uint64_t> lastFailure;
    };
    RestingDevice(std::unique_ptr<platform::RawDevice> inner, std::shared_ptr<Clock> clock)
        : inner(std::move(inner)), clock(std::move(clock)) {}

    platform::IoResult readAt(std::uint64_t offset, void* buffer, std::size_t bytes) override {
        // A read within 50 units of the last failure fails without touching the inner device. That
        // failure also restarts the rest, so retrying with short pauses keeps failing.
        const bool resting = clock->lastFailure && clock->now - *clock->lastFailure < 50;
        const platform::IoResult result = resting ? platform::IoResult{0, EIO} : inner->readAt(offset, buffer, bytes);
        if (!result.ok()) clock->lastFailure = clock->now;
        return result;
    }
    std::optional<std::uint64_t> byteSize() const override { return inner->byteSize(); }
    std::uint32_t logicalSectorSize() const override { return 512; }
    platform::DeviceGeometry geometry() const override { return inner->geometry(); }
    std::optional<platform::PartitionExtent> partition() const override { return std::nullopt; }
    std::optional<dev_t> deviceNumber() const override { return std::nullopt; }
    // Duplicates share the clock, so a failure seen through one handle makes the others rest as
    // well.
    std::unique_ptr<platform::RawDevice> duplicate() const override {
        return std::make_unique<RestingDevice>(inner->duplicate(), clock);
    }

    std::unique_ptr<platform::RawDevice> inner;
    std::shared_ptr<Clock> clock;
};

// Wraps each opened device in a RestingDevice behind the same fault plan. It also replaces the
// sleeper, so each pause is both recorded and added to the shared clock.
void makeRest(FaultyDrive& f) {
    auto clock = std::make_shared<RestingDevice::Clock>();
    f.drive.SetDeviceOpener([clock, inner = platform::faultyOpener(f.plan, platform::memoryOpener(f.image))](
                                const std::string& path, platform::OpenMode mode) {
        platform::OpenResult opened = inner(path, mode);
        if (opened.device) opened.device = std::make_unique<RestingDevice>(std::move(opened.device), clock);
        return opened;
    });
    f.drive.SetSleeper([clock, &f](std::uint32_t milliseconds) {
        f.pauses.pauses.push_back(milliseconds);
        clock->now += milliseconds;
    });
}

// Adapts the pass's run callback to ReadSectors by turning the span's byte length into a count of
// 512-byte sectors. The Attempts argument goes unused, so retries come from the drive's settings.
engine::disk::SectorPass drivePass(FaultyDrive& f, std::uint64_t end) {
    return engine::disk::SectorPass(
        [&f](std::uint64_t first, std::span<std::uint8_t> out, engine::disk::Attempts) {
            return f.drive.ReadSectors(first, out.size() / 512, out.data());
        },
        end);
}

// The rule of every sector-by-sector pass, over a drive read in two pieces: a failing run
// is read whole once, then in pieces, a bad sector gets every attempt, every failed read a
// pause, a dead region a handful of reads (also in the next piece), and each run of
// failures one report.
TEST(SectorPass, BadSectorsCostTheirAttemptsAndADeadRegionAHandfulOfReads) {
    using engine::disk::SectorState;
    // Two pieces of 4096 sectors make up the 8192-sector pass.
    constexpr std::uint64_t kPiece = 4096, kPassSectors = 2 * kPiece;
    const struct {
        const char* name;
        std::int32_t retries;
        std::uint64_t badFrom, badTo;
        std::size_t failedReads;  // at most, when a dead region is probed
        std::size_t reads;        // at most: the sectors of a failed run are read in pieces
        std::size_t reports;
        bool needsRest = false;
    } cases[] = {
        // The run, the piece around it, then the sector's own attempts.
        {"one bad sector", 4, 100, 101, 1 + 1 + 4, 300, 1},
        // The second gets one look ahead of the first, then its own attempts.
        {"two in a row", 4, 100, 102, 1 + 1 + 4 + 1 + 4, 300, 1},
        {"two in a row on a reader that needs a rest", 10, 100, 102, 1 + 1 + 10 + 1 + 10, 300, 1, true},
        {"dead region across the pieces", 4, 3000, 6000, 30, 300, 1},
        {"no attempts", 0, 3000, 6000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportWindow window;
        // The resting device needs 50 units of pause after a failure, so that case pauses 100 ms;
        // the other cases pause 20 ms.
        ScopedSettings settings(c.retries, c.needsRest ? 100 : 20, window.handle());
        FaultyDrive f(0, kDriveImage, kPassSectors);
        if (c.needsRest) makeRest(f);
        f.plan->failReads(c.badFrom * 512, c.badTo * 512, EIO, -1);
        engine::disk::SectorPass pass = drivePass(f, kPassSectors);
        std::vector<std::uint8_t> buffer(kPassSectors * 512, 0xCC);
        std::vector<SectorState> states;
        // The pass is read in two calls, so the dead region from 3000 to 6000 straddles the piece
        // boundary at 4096.
        for (std::uint64_t first = 0; first < kPassSectors; first += kPiece) {
            const auto piece = pass.readRun(first, {buffer.data() + first * 512, kPiece * 512});
            states.insert(states.end(), piece.begin(), piece.end());
        }
        EXPECT_LE(f.plan->failedReads(), c.failedReads);
        EXPECT_LE(f.plan->reads().size(), c.reads);
        // Every failed read pauses; a read that only the rest failed is one too.
        EXPECT_EQ(f.pauses.pauses.size(), c.needsRest ? c.failedReads : f.plan->failedReads());
        ASSERT_EQ(window.reports().size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(+window.reports()[0].Position, c.badFrom * 512);
            // The run's single report carries the run's first byte as its position and the full
            // retry count as its attempt.
            EXPECT_EQ(+window.reports()[0].Attempt, static_cast<std::uint32_t>(c.retries));
        }
        for (std::uint64_t s = 0; s < kPassSectors; ++s) {
            const bool bad = s >= c.badFrom && s < c.badTo;
            // A sector counts as Read exactly when retries are nonzero and the sector lies outside
            // the bad range. With zero retries nothing is read.
            ASSERT_EQ(states[s] == SectorState::Read, c.retries != 0 && !bad) << s;
            // Sectors left unread must show number 0 at their buffer position.
            ASSERT_EQ(sectorNumberAt(&buffer[s * 512]), states[s] == SectorState::Read ? s : 0) << s;
        }
    }
}

// A caller may ask for sectors past the pass's last one (a structure near the drive's
// end): they are read as any run, and what the drive lacks ends the read.
TEST(SectorPass, ARunPastThePassesEndIsReadAndEndsWhereTheDriveDoes) {
    using engine::disk::SectorState;
    ScopedSettings settings(4, 0);
    // The drive has 200 sectors but the pass ends at 100. Runs starting at 98 and 100 are read
    // whole. The run at 196 gets 4 sectors and leaves the last 4 NotRead, with no failed read.
    FaultyDrive f(0, kDriveImage, 200);
    engine::disk::SectorPass pass = drivePass(f, 100);
    for (const std::uint64_t first : {98u, 100u, 196u}) {
        SCOPED_TRACE(first);
        std::vector<std::uint8_t> buffer(8 * 512, 0xCC);
        const std::vector<SectorState> states = pass.readRun(first, buffer);
        for (std::uint64_t k = 0; k < states.size(); ++k) {
            const bool onDrive = first + k < 200;
            EXPECT_EQ(states[k], onDrive ? SectorState::Read : SectorState::NotRead) << k;
            if (onDrive) {
                EXPECT_EQ(sectorNumberAt(&buffer[k * 512]), first + k) << k;
            }
        }
    }
    EXPECT_EQ(f.plan->failedReads(), 0u);
}

// A stop raised while a dead region is skipped, or while the pass narrows back to its end,
// ends the pass after at most one more read.
TEST(SectorPass, AStopEndsTheSkipAndTheNarrowingAtOnce) {
    // stopAt picks where the stop fires: 100 sectors into the dead region while it is being
    // skipped, or at its end, where the pass narrows back.
    constexpr std::uint64_t kPassSectors = 8192, kBadFrom = 3000, kBadTo = 6000;
    const struct {
        const char* name;
        std::uint64_t stopAt;  // the stop comes with the first read at or past this sector
    } cases[] = {
        {"skipping", kBadFrom + 100},
        {"narrowing", kBadTo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSettings settings(4, 0, 0);
        FaultyDrive f(0, kDriveImage, kPassSectors);
        f.plan->failReads(kBadFrom * 512, kBadTo * 512, EIO, -1);
        std::optional<std::size_t> readsAtStop;
        engine::disk::SectorPass pass = drivePass(f, kPassSectors);
        // The stop is raised at the first single-sector read at or past stopAt, and the callback
        // records how many reads had happened by then. From then on it returns false.
        pass.setGoOn([&] {
            const auto reads = f.plan->reads();
            if (!readsAtStop && !reads.empty() && reads.back().offset >= c.stopAt * 512 && reads.back().bytes == 512) {
                readsAtStop = reads.size();
            }
            return !readsAtStop;
        });
        std::vector<std::uint8_t> buffer(kPassSectors * 512);
        const auto states = pass.readRun(0, buffer);
        ASSERT_TRUE(readsAtStop);
        // At most one more read may follow the stop, and the last sector of the run must stay
        // NotRead.
        EXPECT_LE(f.plan->reads().size(), *readsAtStop + 1);
        EXPECT_EQ(states.back(), engine::disk::SectorState::NotRead);
    }
}

// What one pass found dead on a drive, the next pass over it reads at no cost, until the
// drive is initialised again; a read outside any pass still tries the device.
TEST(SectorPass, ADeadRegionFoundByOnePassCostsTheNextNothing) {
    using engine::disk::SectorState;
    // The dead region from 2100 to 3900 is crossed by the files starting at 2000, 2500 and 3500.
    constexpr std::uint64_t kDriveSectors = 8192, kBadFrom = 2100, kBadTo = 3900;
    for (const std::uint64_t base : {0u, 4096u}) {
        SCOPED_TRACE(base);
        ScopedSettings settings(10, 0, 0);
        FaultyDrive f(base, kDriveImage, kDriveSectors);
        // The fault range is shifted by the base offset, because the plan sees device bytes rather
        // than drive sectors.
        f.plan->failReads(kBadFrom * 512 + base, kBadTo * 512 + base, EIO, -1);
        const auto recover = [&](std::uint64_t first, std::uint64_t count) {
            // One pass per file, as a recovery run makes them.
            engine::disk::SectorPass pass(
                [&f, first](std::uint64_t sector, std::span<std::uint8_t> out, engine::disk::Attempts) {
                    return f.drive.ReadSectors(first + sector, out.size() / 512, out.data());
                },
                count);
            std::vector<std::uint8_t> buffer(count * 512);
            const auto states = pass.readRun(0, buffer);
            for (std::uint64_t s = 0; s < count; ++s) {
                const bool bad = first + s >= kBadFrom && first + s < kBadTo;
                EXPECT_EQ(states[s] == SectorState::Read, !bad) << first + s;
                // A read sector holds its drive sector number plus base/512; a dead one stays
                // zero.
                EXPECT_EQ(sectorNumberAt(&buffer[s * 512]), bad ? 0 : first + s + base / 512) << first + s;
            }
            // Returns the plan's running total of failed reads, so an unchanged total means the
            // later pass failed no read.
            return f.plan->failedReads();
        };
        const std::size_t learning = recover(2000, 500);
        // The first pass must pay more than ten failed reads to learn the region.
        EXPECT_GT(learning, 10u);
        EXPECT_EQ(recover(2500, 1000), learning);
        EXPECT_EQ(recover(3500, 1000), learning);

        std::vector<std::uint8_t> sector(512);
        EXPECT_EQ(f.drive.ReadSectors(3000, 1, sector.data()), 0u);
        // A direct read outside any pass still tries the device with all 10 retries, adding
        // exactly 10 failures.
        EXPECT_EQ(f.plan->failedReads(), learning + 10);

        f.drive.Initialize();
        // After Initialize the learned region is forgotten, so a pass over sectors 3000 to 3099
        // adds more than ten new failures.
        EXPECT_GT(recover(3000, 100), learning + 10 + 10);

        // Two threads' passes over one drive learn side by side.
        f.drive.Initialize();
        // Overlapping passes from two threads over sectors 3000 to 3499; each pass's own checks
        // inside recover must hold.
        std::thread other([&] { recover(3000, 1000); });
        recover(2000, 1500);
        other.join();
    }
}

// FileRead reads from DataPosition plus offset. The 4 GiB case expects 32768 bytes rather than
// 512, which shows the size is not cut to its low 32 bits.
TEST(DriveFileRead, ReturnsTheBytesAskedForOrActuallyRead) {
    ScopedSettings settings;
    const struct {
        const char* name;
        std::uint64_t position, offset, size, bytes;
    } cases[] = {
        {"whole sectors", 4 * 512, 0, 1024, 1024},
        {"nothing", 4 * 512, 0, 0, 0},
        {"short at the disk end", (kSectors - 1) * 512, 0, 1000, 512},
        // The low 32 bits of the size are 512; the drive clamps the run to its end.
        {"above 4 GiB", 0, 0, (std::uint64_t{1} << 32) + 512, kSectors * 512},
    };
    for (const auto& c : cases) {
        FaultyDrive f;
        FoundFileRecord record{};
        record.DataPosition = c.position;
        std::vector<std::uint8_t> buffer(kSectors * 512);
        EXPECT_EQ(f.drive.FileRead({buffer.data(), c.offset, c.size, &record}), c.bytes) << c.name;
    }
    FaultyDrive f;
    FoundFileRecord record{};
    record.DataPosition = 4 * 512;
    std::vector<std::uint8_t> buffer(2 * 512);
    // Offset 512 and 1000 bytes from position 2048 start at sector 5 and end inside sector 6. The
    // device read is therefore 1024 whole bytes, while FileRead returns 1000.
    ASSERT_EQ(f.drive.FileRead({buffer.data(), 512, 1000, &record}), 1000u);
    EXPECT_EQ(sectorNumberAt(buffer.data()), 5u);
    EXPECT_EQ(f.plan->reads().back().bytes, 1024u);
}

TEST(DriveFileRead, UnreadableDataGivesZeroAndAnErrorLine) {
    ScopedSettings settings(1, 0, 0);
    FaultyDrive f;
    f.plan->failReads(0, UINT64_MAX, EIO, -1);
    FoundFileRecord record{};
    record.DataPosition = 3 * 512;
    std::vector<std::uint8_t> buffer(512);
    EXPECT_EQ(f.drive.FileRead({buffer.data(), 0, 512, &record}), 0u);
    // The error line names the sector as DataPosition/512, here 1536/512 = 3.
    EXPECT_STREQ(GetLastErrorString(), "CDrive.FileRead: Can't read sector at: 3");
}

}  // namespace
