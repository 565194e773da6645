/*
 * Tests CDiskScanner, which lists disks through a supplied function and makes one device per disk,
 * named by its list position. It then runs a query on a CDrive for each device, and that query may
 * replace the device's name and geometry. waitForScan returns once the optional deadline has
 * passed, even while queries are still blocked. Each device's waitUntil reports whether its query
 * finished by a given time. A query that throws or sets no description leaves the numbered name in
 * place.
 */
#include "engine/disk/standalone/disk_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>

namespace {

using namespace std::chrono_literals;

// The second disk's path is /dev/sdc, so the path check below shows the number follows list
// position, not the device name.
std::vector<platform::DiskDevice> twoDisks() {
    return {{.name = "sda", .path = "/dev/sda"}, {.name = "sdc", .path = "/dev/sdc"}};
}

TEST(DiskScanner, DevicesAreNumberedNamesUntilTheirQueriesReplaceThem) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The query blocks on the shared future until the test releases it, so the 20 ms deadline
    // passes with both queries still pending.
    CDiskScanner scanner(twoDisks, [&](CDrive& drive) {
        released.wait();
        std::strcpy(drive.GetDriveInfo()->Description, "ACME, Disk");
        drive.GetDriveInfo()->Geometry.BytesPerSector = 512;
    }, 20ms);
    scanner.waitForScan();  // settles after the deadline although the queries still run
    auto devices = scanner.devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->name(), u"Device #0");
    EXPECT_EQ(devices[1]->name(), u"Device #1");
    EXPECT_EQ(devices[1]->path(), "/dev/sdc");

    release.set_value();
    // After release, each query has up to 10 seconds to finish before its results are checked.
    for (const auto& device : devices) EXPECT_TRUE(device->waitUntil(std::chrono::steady_clock::now() + 10s));
    EXPECT_EQ(devices[0]->name(), u"ACME, Disk");
    EXPECT_EQ(devices[0]->geometry().BytesPerSector, 512u);
}

TEST(DiskScanner, QueryWithoutANameKeepsTheNumberedOneAndAFailingQueryIsContained) {
    CDiskScanner scanner(twoDisks, [](CDrive& drive) {
        // One query throws; the scan must still finish with both devices, and the thrown error
        // must not change either name.
        if (drive.GetDriveInfo()->Letter == '1') throw std::runtime_error("device vanished");
    });
    scanner.waitForScan();
    auto devices = scanner.devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->name(), u"Device #0");
    EXPECT_EQ(devices[1]->name(), u"Device #1");
}

TEST(DiskScanner, NoDisksNoDevices) {
    CDiskScanner scanner([] { return std::vector<platform::DiskDevice>{}; });
    scanner.waitForScan();
    EXPECT_TRUE(scanner.devices().empty());
}

}  // namespace
