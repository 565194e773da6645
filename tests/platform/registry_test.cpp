/*
 * Tests RegistryKey, which maps a backslash path onto nested folders under a root directory and
 * keeps each key's values as text in a ".values" file in that key's folder. The root is read from
 * UNDELETE_REGISTRY, or from XDG_CONFIG_HOME when that is unset, at each open. Each test gets a
 * fresh root under a mkdtemp folder. The fixture collects the registry's diagnostic lines through
 * setRegistryDiagnostics into a list guarded by a mutex, because writers on other threads can
 * report too. The tests cover round trips, names that ignore case, damaged files, FIFOs and links,
 * the size limit, concurrent writers, nested keys, paths that try to leave the root, and how the
 * root is chosen.
 */
#include "platform/registry.h"
#include "platform/registry_file.h"
#include "platform/registry_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::u16string>;

// Keeps the order values() returns, which the tests compare against first-written order.
Names namesOf(const std::vector<RegistryValue>& values) {
    Names names;
    for (const auto& value : values) names.push_back(value.name);
    return names;
}

// Every test gets a fresh registry root inside a fresh folder, so that anything written
// outside the root shows up as a sibling of it.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "registry-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder it made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        outer_ = pattern;
        // Only the name is set here: the root folder appears with the first create, as
        // NestedKeysCreateOpenEnumerateAndRemove checks.
        root_ = outer_ / "root";
        ::setenv("UNDELETE_REGISTRY", root_.c_str(), 1);
        // Reports can arrive from other threads, as in ConcurrentWritersLoseNothing, hence the
        // lock.
        setRegistryDiagnostics([this](const std::string& line) {
            std::lock_guard lock(reportsMutex_);
            reports_.push_back(line);
        });
    }
    void TearDown() override {
        // Cleared before the fixture goes, since the hook captures this.
        setRegistryDiagnostics(nullptr);
        ::unsetenv("UNDELETE_REGISTRY");
        fs::remove_all(outer_);
    }
    // Returns a copy, so callers can inspect it while other threads append.
    std::vector<std::string> reports() {
        std::lock_guard lock(reportsMutex_);
        return reports_;
    }

    fs::path outer_;
    fs::path root_;
    std::mutex reportsMutex_;
    std::vector<std::string> reports_;
};

TEST_F(RegistryTest, EveryTypeRoundTripsThroughAFreshOpen) {
    auto key = RegistryKey::create(u"\\Software\\Kelvorin\\Pramblex\\3.0");
    ASSERT_TRUE(key);
    const std::vector<std::uint8_t> bytes{0x00, 0x7f, 0x80, 0xff};
    EXPECT_TRUE(key->writeDword(u"Dword", 0xfffffffe));
    EXPECT_TRUE(key->writeQword(u"Qword", 0xfedcba9876543210));
    EXPECT_TRUE(key->writeString(u"String", u"C:\\Recovered"));
    EXPECT_TRUE(key->writeBinary(u"Binary", bytes));
    EXPECT_TRUE(key->writeBinary(u"EmptyBinary", {}));
    EXPECT_TRUE(key->writeString(u"", u"default value"));

    // Lookup ignores case and does not need the leading backslash.
    const auto again = RegistryKey::open(u"software\\Kelvorin\\Pramblex\\3.0");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->readDword(u"Dword"), 0xfffffffeu);
    EXPECT_EQ(again->readQword(u"Qword"), 0xfedcba9876543210u);
    EXPECT_EQ(again->readString(u"String"), u"C:\\Recovered");
    EXPECT_EQ(again->readBinary(u"Binary"), bytes);
    // An empty binary value is read back as an empty vector, which is not the same as a missing
    // value.
    EXPECT_EQ(again->readBinary(u"EmptyBinary"), std::vector<std::uint8_t>{});
    EXPECT_EQ(again->readString(u""), u"default value");
    EXPECT_FALSE(again->read(u"Missing"));

    // All six written values, the default value with the empty name among them, and nothing added
    // by the reads.
    EXPECT_EQ(again->values().size(), 6u);
    EXPECT_TRUE(reports().empty());

    // The file stays readable by a person.
    std::stringstream text;
    // One folder per path part, with the values in ".values".
    text << std::ifstream(root_ / "Software/Kelvorin/Pramblex/3.0/.values", std::ios::binary).rdbuf();
    // A dword is stored as eight lowercase hex digits.
    EXPECT_NE(text.str().find("\"Dword\"=dword:fffffffe\n"), std::string::npos) << text.str();
}

TEST_F(RegistryTest, NamesIgnoreCaseReadsKeepTheStoredTypeAndOrderIsFirstWritten) {
    auto key = RegistryKey::create(u"Values");
    ASSERT_TRUE(key);
    for (const auto* name : {u"Zeta", u"Alpha", u"Mid"}) ASSERT_TRUE(key->writeDword(name, 7));
    // A typed read of a value of another type gives nothing.
    EXPECT_FALSE(key->readQword(u"Alpha"));
    EXPECT_FALSE(key->readString(u"Alpha"));
    EXPECT_FALSE(key->readBinary(u"Alpha"));
    // Writing under another spelling replaces both the value and its type, but keeps its position
    // and its first spelling.
    ASSERT_TRUE(key->writeString(u"ALPHA", u"7"));
    EXPECT_FALSE(key->readDword(u"Alpha"));
    EXPECT_EQ(key->readString(u"alpha"), u"7");
    const auto values = key->values();
    EXPECT_EQ(namesOf(values), (Names{u"Zeta", u"Alpha", u"Mid"}));  // first spelling kept
    EXPECT_EQ(values[1].type(), RegistryType::String);

    // Removal ignores case; a second removal finds nothing. A value written again after removal
    // goes to the end.
    EXPECT_TRUE(key->removeValue(u"zeta"));
    EXPECT_FALSE(key->removeValue(u"zeta"));
    ASSERT_TRUE(key->writeDword(u"Zeta", 2));
    EXPECT_EQ(namesOf(key->values()), (Names{u"Alpha", u"Mid", u"Zeta"}));

    // writeAll updates existing names in place and appends new ones in the order given. Each
    // value's type follows its C++ type: u16string becomes String, uint64_t becomes Qword.
    ASSERT_TRUE(key->writeAll({{u"MID", std::u16string(u"now text")}, {u"New", std::uint64_t{1} << 40}}));
    EXPECT_EQ(namesOf(key->values()), (Names{u"Alpha", u"Mid", u"Zeta", u"New"}));
    EXPECT_EQ(key->readString(u"mid"), u"now text");
    EXPECT_EQ(key->readQword(u"new"), std::uint64_t{1} << 40);
}

TEST_F(RegistryTest, DamagedFileReadsTheGoodValuesAndReportsOncePerLoad) {
    auto key = RegistryKey::create(u"Damaged");
    ASSERT_TRUE(key);
    const fs::path file = root_ / "Damaged/.values";
    std::ofstream(file, std::ios::binary) << "; registry values, format 1\n"
                                             "\"Good\"=dword:00000001\n"
                                             "\"Broken\"=dword:zz\n"
                                             "\"Also good\"=\"yes\"\n"
                                             "\"Cut\"=\"no closing";
    EXPECT_EQ(key->readDword(u"Good"), 1u);
    const auto lines = reports();
    ASSERT_EQ(lines.size(), 1u);
    // One report per load, naming the file and its first bad line, even though two lines are bad.
    EXPECT_NE(lines[0].find(file.string() + ":3"), std::string::npos) << lines[0];
    EXPECT_EQ(namesOf(key->values()), (Names{u"Good", u"Also good"}));
    // Each values() call loads the file again and reports again.
    EXPECT_EQ(reports().size(), 2u);

    // A write keeps the good values and leaves a clean file.
    ASSERT_TRUE(key->writeDword(u"New", 3));
    // The write loads the file (one more report) and then writes back only the good values plus
    // the new one.
    EXPECT_EQ(namesOf(key->values()), (Names{u"Good", u"Also good", u"New"}));
    EXPECT_EQ(reports().size(), 3u);  // the write's own load saw the damage

    std::string garbage;
    // 4096 bytes that are not lines of the format.
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 131) % 256));
    std::ofstream(file, std::ios::binary) << garbage;
    EXPECT_FALSE(key->read(u"x"));
    EXPECT_EQ(reports().size(), 4u);
}

// Bytes this process has read through read() so far.
std::uint64_t bytesReadByProcess() {
    // rchar counts the bytes that every thread of this process has passed through read(); the
    // result is 0 if the field is absent.
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uint64_t value = 0;
    while (io >> field >> value) {
        if (field == "rchar:") return value;
    }
    return 0;
}

// A FIFO without a writer: the read must not wait for one.
TEST_F(RegistryTest, AValuesFileThatIsAFifoIsRefusedWithoutWaiting) {
    auto fifoKey = RegistryKey::create(u"Fifo");
    ASSERT_TRUE(fifoKey);
    const fs::path fifo = root_ / "Fifo/.values";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::atomic<bool> done = false;
    std::optional<RegistryValue> fromFifo;
    // The read runs on its own thread, so that an open blocking on the FIFO is detected instead of
    // hanging the test.
    std::thread reader([&] {
        fromFifo = fifoKey->read(u"x");
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool waitedForAWriter = !done;
    if (waitedForAWriter) {  // release the reader so that the test can end
        // Opening the write end without blocking frees a reader stuck in open, and closing it
        // gives that reader end of file.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    reader.join();
    ASSERT_FALSE(waitedForAWriter);
    EXPECT_FALSE(fromFifo);
    // Writes are refused as well, and the FIFO is left in place.
    EXPECT_FALSE(fifoKey->writeDword(u"x", 1));  // the odd file stays as it is
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A values file that is a symbolic link is not followed, as a linked key folder is not:
// a link to a device is not read to the size limit, nor one to a values file elsewhere
// lent to the store; a write replaces neither the link nor what it names.
TEST_F(RegistryTest, AValuesFileThatIsALinkIsNeitherReadNorWrittenThrough) {
    const fs::path elsewhere = outer_ / "elsewhere.values";
    std::ofstream(elsewhere) << "; registry values, format 1\n\"x\"=dword:00000007\n";
    // /dev/zero would supply bytes without end if followed. elsewhere holds x=7, which must not be
    // seen.
    for (const fs::path& linked : {fs::path("/dev/zero"), elsewhere}) {
        SCOPED_TRACE(linked.string());
        auto key = RegistryKey::create(u"Linked");
        ASSERT_TRUE(key);
        fs::create_symlink(linked, root_ / "Linked/.values");
        const std::uint64_t before = bytesReadByProcess();
        EXPECT_FALSE(key->read(u"x"));
        EXPECT_TRUE(key->values().empty());
        // Allows under 1 MiB of reading in total across the read and values() calls.
        EXPECT_LT(bytesReadByProcess() - before, 1u << 20);
        const auto lines = reports();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("symbolic link"), std::string::npos) << lines.back();
        EXPECT_FALSE(key->writeDword(u"x", 1));
        EXPECT_TRUE(fs::is_symlink(root_ / "Linked/.values"));
        // Removing the key folder lets the next case create it afresh and plant its own link.
        ASSERT_TRUE(RegistryKey::remove(u"Linked"));
    }
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "; registry values, format 1\n\"x\"=dword:00000007\n");
}

// The writer never makes a file that its reader refuses: one a byte past the size limit
// is not written, the old values stay readable and later writes still work.
TEST_F(RegistryTest, ValuesPastTheSizeTheReaderTakesAreRefusedAndTheOldFileKept) {
    auto key = RegistryKey::create(u"Big");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeDword(u"Kept", 1));
    // others is the file size with T empty. Each 'a' then adds one byte, so a string of
    // kMaxValuesFileSize + 1 - others characters makes the file exactly one byte too big: with
    // others at 40, the string has limit - 39 characters and the file has limit + 1 bytes.
    const std::size_t others = registry_file::serialize({{u"Kept", 1u}, {u"T", u""}}).size();
    EXPECT_FALSE(key->writeString(u"T", std::u16string(registry_detail::kMaxValuesFileSize + 1 - others, u'a')));
    ASSERT_FALSE(reports().empty());
    EXPECT_NE(reports().back().find("not written"), std::string::npos) << reports().back();
    EXPECT_EQ(key->readDword(u"Kept"), 1u);
    // The refused value is not kept in memory either.
    EXPECT_FALSE(key->read(u"T"));
    EXPECT_TRUE(key->writeDword(u"Later", 2));
    EXPECT_EQ(key->readDword(u"Later"), 2u);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    auto key = RegistryKey::create(u"Busy");
    ASSERT_TRUE(key);
    constexpr int kThreads = 4;
    constexpr int kWritesEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Each thread opens its own key object with another spelling, so nothing is lost only
            // if writers coordinate across separate objects.
            auto own = RegistryKey::open(u"busy");
            for (int i = 0; i < kWritesEach; ++i) {
                // Names such as T2-A give 100 distinct values. Each value is t*100 + i, so T3-C is
                // 3*100 + 2 = 302.
                const auto name = u"T" + std::u16string(1, u'0' + t) + u"-" +
                                  std::u16string(1, static_cast<char16_t>(u'A' + i));
                own->writeDword(name, static_cast<std::uint32_t>(t * 100 + i));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(key->values().size(), std::size_t{kThreads * kWritesEach});
    EXPECT_EQ(key->readDword(u"T3-C"), 302u);
}

TEST_F(RegistryTest, NestedKeysCreateOpenEnumerateAndRemove) {
    // The root folder does not exist before the first create.
    EXPECT_FALSE(RegistryKey::open(u"Software"));  // not even the root exists yet
    auto leaf = RegistryKey::create(u"\\Software\\Kelvorin\\Pramblex");
    ASSERT_TRUE(leaf);
    // The stored path drops the leading backslash.
    EXPECT_EQ(leaf->path(), u"Software\\Kelvorin\\Pramblex");
    EXPECT_TRUE(fs::is_directory(root_ / "Software/Kelvorin/Pramblex"));

    // Another spelling finds the same folders and reports the first spelling.
    auto other = RegistryKey::create(u"SOFTWARE\\kelvorin\\pramblex\\Sub");
    ASSERT_TRUE(other);
    // Parts that already exist keep their first spelling; the new part keeps the spelling given.
    EXPECT_EQ(other->path(), u"Software\\Kelvorin\\Pramblex\\Sub");
    ASSERT_TRUE(RegistryKey::create(u"software\\kelvorin\\pramblex\\alpha"));
    ASSERT_TRUE(RegistryKey::create(u"software\\kelvorin\\pramblex\\Beta"));
    ASSERT_TRUE(leaf->writeDword(u"Keys are not values", 1));
    // Sorted ignoring case, not in creation order; the dword value is not listed among the keys.
    EXPECT_EQ(leaf->subKeyNames(), (Names{u"alpha", u"Beta", u"Sub"}));

    EXPECT_FALSE(RegistryKey::remove(u"Software\\Kelvorin\\Missing"));
    // Removal takes the whole subtree but leaves the parts above it.
    EXPECT_TRUE(RegistryKey::remove(u"software\\KELVORIN"));
    EXPECT_FALSE(RegistryKey::open(u"Software\\Kelvorin"));
    EXPECT_FALSE(RegistryKey::open(u"Software\\Kelvorin\\Pramblex\\Sub"));
    EXPECT_TRUE(RegistryKey::open(u"Software"));
    EXPECT_FALSE(RegistryKey::remove(u"software\\kelvorin"));

    // A key whose folder is gone can no longer be written.
    EXPECT_FALSE(leaf->writeDword(u"After removal", 1));
    EXPECT_FALSE(leaf->read(u"Keys are not values"));
}

TEST_F(RegistryTest, PathsAndSymbolicLinksCannotLeaveTheRoot) {
    auto inside = RegistryKey::create(u"Inside");
    ASSERT_TRUE(inside);
    // Refused paths: empty, a lone separator, "." and ".." parts, forward slashes, doubled or
    // trailing separators, parts spelled like the values file in any case with or without a
    // suffix, an embedded NUL, and an unpaired surrogate.
    const std::u16string refused[] = {
        u"",       u"\\",          u"..",         u"Inside\\..",   u"Inside\\..\\..\\Out",
        u".",      u"Inside\\.",   u"a/b",        u"..\\Out",      u"Inside\\\\Twice",
        u"Trail\\", u".values",    u"Inside\\.VALUES.tmp.abc",    std::u16string(u"a\0b", 3),
        u"lone\xD800",
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_FALSE(RegistryKey::create(path));
        EXPECT_FALSE(RegistryKey::open(path));
        EXPECT_FALSE(RegistryKey::remove(path));
    }
    std::vector<fs::path> outside;
    for (const auto& entry : fs::directory_iterator(outer_)) outside.push_back(entry.path());
    // Only the root exists in the outer folder, so no refused path created anything outside it.
    EXPECT_EQ(outside, std::vector<fs::path>{root_});
    EXPECT_EQ(inside->subKeyNames(), Names{});

    fs::create_directories(outer_ / "elsewhere");
    // A link in a key folder that leads outside the root is neither opened nor listed as a subkey.
    fs::create_directory_symlink(outer_ / "elsewhere", root_ / "Inside/Link");
    EXPECT_FALSE(RegistryKey::open(u"Inside\\Link"));
    EXPECT_TRUE(inside->subKeyNames().empty());
}

// A key folder, or one above it, swapped for a link to a look-alike folder after the key
// was opened: its writes fail and its reads find nothing, the look-alike stays untouched.
TEST_F(RegistryTest, KeyFoldersSwappedForLinksAfterOpeningAreNotFollowed) {
    const fs::path elsewhere = outer_ / "elsewhere";
    fs::create_directories(elsewhere / "Leaf");
    const std::string planted = "; registry values, format 1\n\"x\"=dword:00000007\n";
    // elsewhere mirrors Top, with x=7 in both its own .values and Leaf's, so any read through a
    // link would find x.
    std::ofstream(elsewhere / "Leaf/.values") << planted;
    std::ofstream(elsewhere / ".values") << planted;
    for (const char* swapped : {"Top/Leaf", "Top"}) {
        SCOPED_TRACE(swapped);
        auto key = RegistryKey::create(u"Top\\Leaf");
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->writeDword(u"x", 1));
        // The original folder is moved aside, not removed; the key's writes fail rather than reach
        // it.
        fs::rename(root_ / swapped, outer_ / "moved");
        fs::create_directory_symlink(std::string(swapped) == "Top" ? elsewhere : elsewhere / "Leaf", root_ / swapped);
        EXPECT_FALSE(key->writeDword(u"x", 2));
        EXPECT_FALSE(key->read(u"x"));
        EXPECT_TRUE(key->values().empty());
        EXPECT_TRUE(key->subKeyNames().empty());
        // Cleanup lets the next case create Top\Leaf afresh.
        fs::remove(root_ / swapped);
        fs::remove_all(outer_ / "moved");
    }
    for (const fs::path& file : {elsewhere / ".values", elsewhere / "Leaf/.values"}) {
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), planted) << file;
    }
    // Leaf in elsewhere still holds only its .values, with no file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere / "Leaf"), fs::directory_iterator()), 1);
}

TEST_F(RegistryTest, RootFollowsTheEnvironmentAtEachOpen) {
    ASSERT_TRUE(RegistryKey::create(u"First"));
    ::setenv("UNDELETE_REGISTRY", (outer_ / "second").c_str(), 1);
    // The root moved between calls, so First is not found under the new one.
    EXPECT_FALSE(RegistryKey::open(u"First"));
    ASSERT_TRUE(RegistryKey::create(u"First"));
    EXPECT_TRUE(fs::is_directory(outer_ / "second/First"));

    ::unsetenv("UNDELETE_REGISTRY");
    // Saved so that the caller's XDG_CONFIG_HOME can be restored, or unset if it was absent.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", (outer_ / "xdg").c_str(), 1);
    ASSERT_TRUE(RegistryKey::create(u"Third"));
    // With UNDELETE_REGISTRY unset, keys sit directly in XDG_CONFIG_HOME.
    EXPECT_TRUE(fs::is_directory(outer_ / "xdg/Third"));
    if (xdg) {
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace platform
