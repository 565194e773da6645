// A recovery of carved files on the real engine: what comes back is byte for byte what the
// image holds from each hit on. Listed files' runs are the end-to-end tests' part.

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "engine/exports.h"
#include "platform/handles.h"
#include "wizard/model/formats/formats_unit.h"
#include "wizard/model/found_files/base_sorted_list.h"
#include "wizard/model/real_engine.h"
#include "wizard/recovery/recovery_flow_fixture.h"
#include "wizard/settings/settings_store.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string, which then fails the
// comparison below.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class RealRecoveryTest : public RealEngineTest {
protected:
    void SetUp() override {
        RealEngineTest::SetUp();
        // Settings are loaded before the format list, and TearDown undoes the two in reverse
        // order.
        LoadSettings();
        FormatsUnitInit();
    }
    void TearDown() override {
        FormatsUnitDone();
        RealEngineTest::TearDown();
    }
};

TEST_F(RealRecoveryTest, CarvedFilesAreTheBytesFromTheirHitOn) {
    const fs::path target = workFolder() / "target";
    // The folder is stored with its trailing delimiter, and the auto-pilot takes it without a
    // destination dialog.
    Settings().RecoveryTargetFolder = QString::fromStdString(target.string()) + u'/';
    Settings().RecoveryAutoPilot = true;
    useFixtureDisks({"search/fat12-hits.img.gz"});
    HANDLE rescan = realEngine().DrivesRescan(0);
    ASSERT_EQ(WaitForSingleObject(rescan, 20000), WAIT_OBJECT_0);
    CloseHandle(rescan);
    std::shared_ptr<TRecoveryDrive> drive;
    for (int i = 0; i < realEngine().DriveGetCount(); ++i) {
        const _LDRIVE* info = realEngine().DriveGetInformation(i);
        // Only the drive lettered C is kept; if none matches, the assert below stops the test.
        if (info->Letter == 'C') drive = std::make_shared<TRecoveryDrive>(*info);
    }
    ASSERT_TRUE(drive);
    FakeRecoveryHost host;
    host.settings.ReadRetries = 2;
    host.settings.DiskNumber = drive->DriveNumber();
    ASSERT_GT(realEngine().DriveInitialize(&host.settings), 0) << realEngine().GetLastErrorString();

    static std::mutex mutex;
    // These are static because the callback is a captureless lambda converted to a function
    // pointer, which can hold no captures. The mutex guards the pushes from whichever thread calls
    // it.
    static std::vector<FoundFileRecord> hits;
    hits.clear();
    host.settings.FoundCallback = [](std::uint32_t, FoundFileRecord* hit) {
        std::lock_guard lock(mutex);
        hits.push_back(*hit);
        // The stored copy drops its Name pointer, so no hit refers to the string of the callback's
        // record.
        hits.back().Name = nullptr;
    };
    host.settings.Run = 1;
    HANDLE search = realEngine().DriveSearchSignatures();
    // Only a real thread handle is waited for and closed; null and kSearchRanOnCaller skip the
    // wait.
    if (search && search != kSearchRanOnCaller) {
        ASSERT_EQ(WaitForSingleObject(search, 60000), WAIT_OBJECT_0);
        CloseHandle(search);
    }
    ASSERT_GE(hits.size(), 8u);
    TBaseSortedList list{kSortByPath, true};
    std::int64_t serial = 0;
    for (const FoundFileRecord& hit : hits) list.Add(std::make_unique<TBaseElement>(hit, ++serial, drive));
    // Sizes are filled in before the files are selected, so each size asserted below is a known
    // one.
    list.FillUnknownSizes();
    for (std::size_t i = 0; i < list.Count(); ++i) host.selected.push_back(&list[i]);

    RecoveryFlow flow(host, host.session);
    // false selects the sector list, which is why DriveSectors is the counter checked at the end.
    ASSERT_TRUE(flow.DoRealRecovery(false));
    const std::string image = Read(workFolder() / "fat12-hits.img");
    for (const TBaseElement* element : host.selected) {
        const std::uint64_t size = element->Record().Size;
        ASSERT_NE(size, kUnknownSize);
        // Each recovered file must equal the image from the hit's DataPosition, for the record's
        // size.
        EXPECT_EQ(Read(target / element->Name()), image.substr(element->Record().DataPosition, size))
            << element->Name();
    }
    EXPECT_EQ(host.session.DriveSectors.Recovered(), static_cast<int>(host.selected.size()));
}

}  // namespace
