/*
 * Tests CSignatureCondition and CFileSignature. A condition is a record made of a 32-byte header
 * followed by its value, and fixed-width kinds take the value length from the kind. A signature
 * holds conditions and IsMet tests them against one sector-sized unit. The stored-form test checks
 * which truncated or inconsistent records FromStoredForm refuses, and how many bytes it reports
 * through consumed so the caller can skip the record.
 */
#include "engine/search/signature.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "engine/byte_order.h"

namespace {

// The vector's size is passed as the value length, so a vector shorter than the kind's width
// reaches Build unchanged.
CFileSignature oneCondition(std::uint32_t kind, std::vector<std::uint8_t> value, std::int32_t offset,
                            std::uint16_t repeat = 0) {
    CFileSignature signature;
    signature.AddCondition(kind, value.data(), offset, static_cast<std::uint16_t>(value.size()), repeat);
    return signature;
}

TEST(SignatureCondition, BuildLaysOutTheRecordWithTheKindsWidth) {
    CSignatureCondition condition;
    std::uint32_t value = 0x11223344;
    // Length 0 is passed, yet the value length is 4, because the uint32 kind sets the width; the
    // record is 32 header bytes plus 4.
    condition.Build(kConditionUint32, &value, 7, 0, 2);
    EXPECT_EQ(condition.valueLength(), 4u);
    EXPECT_EQ(condition.offset(), 7);
    EXPECT_EQ(condition.repeatCount(), 2u);
    ASSERT_EQ(condition.block().size(), 36u);
    EXPECT_EQ(condition.block()[32], 0x44);  // little-endian value behind the header
    // Header bytes 16 to 31 stay zero.
    for (std::size_t i = 16; i < 32; ++i) EXPECT_EQ(condition.block()[i], 0) << i;

    condition.Build(kConditionRange8, nullptr, 0, 0, 0);  // rebuilding replaces
    EXPECT_EQ(condition.totalSize(), 32u);
    EXPECT_EQ(condition.valueLength(), 0u);

    std::vector<std::uint8_t> longValue(0xFFFF, 0xAB);  // the largest value length does not wrap
    condition.Build(kConditionBytes, longValue.data(), 0, 0xFFFF, 0);
    EXPECT_EQ(condition.totalSize(), 32u + 0xFFFF);
    EXPECT_EQ(condition.value().size(), 0xFFFFu);
}

TEST(SignatureMatching, ConditionsOnOneUnitNeverReadOutsideIt) {
    // A unit of its own exact size on the heap: the sanitizer sees any read beyond it.
    std::vector<std::uint8_t> unit(kSectorSize, 0);
    unit[8] = unit[13] = 0xFF;                                // zeros at 9..12
    unit[20] = unit[21] = unit[22] = 0x41;                    // then a zero at 23
    const std::uint8_t words[] = {0, 0, 1, 0, 0xFF, 1, 0, 2};  // 0, 1, 511, 512 at 30..37
    std::memcpy(unit.data() + 30, words, sizeof words);
    std::memcpy(unit.data() + 40, "mzmZ", 4);
    std::memcpy(unit.data() + 100, "NTFS    ", 8);
    struct Case {
        const char* name;
        std::uint32_t kind;
        std::vector<std::uint8_t> value;
        std::int32_t offset;
        std::uint16_t repeat;
        bool met;
    };
    // Repeat n tests n+1 positions, each one byte apart. A uint8 at 9 with repeat 3 covers bytes 9
    // to 12, all zero, while repeat 4 reaches the 0xFF at 13. A uint16 at 21 with repeat 1 reads
    // 21-22 and then 22-23, where the zero at 23 fails. The range16 bounds {1,0,0xFF,1} are 1 and
    // 511, so the words 0, 1, 511 and 512 fall below, on each bound and above. In the 512-byte
    // unit, a word fits at 510 but not at 511.
    const Case cases[] = {
        {"repeat tests every position", kConditionUint8, {0}, 9, 3, true},
        {"repeat meets a differing byte", kConditionUint8, {0}, 9, 4, false},
        {"uint16 repeat overlaps words", kConditionUint16, {0x41, 0x41}, 20, 1, true},
        {"uint16 repeat tests the odd word", kConditionUint16, {0x41, 0x41}, 21, 1, false},
        {"range16 below", kConditionRange16, {1, 0, 0xFF, 1}, 30, 0, false},
        {"range16 low bound", kConditionRange16, {1, 0, 0xFF, 1}, 32, 0, true},
        {"range16 high bound", kConditionRange16, {1, 0, 0xFF, 1}, 34, 0, true},
        {"range16 above", kConditionRange16, {1, 0, 0xFF, 1}, 36, 0, false},
        {"range16 reversed at its high", kConditionRange16, {0xFF, 1, 1, 0}, 32, 0, false},
        {"range16 reversed at its low", kConditionRange16, {0xFF, 1, 1, 0}, 34, 0, false},
        {"range8 repeated inside", kConditionRange8, {'a', 'z'}, 40, 1, true},
        {"range8 repeated outside", kConditionRange8, {'a', 'z'}, 42, 1, false},
        {"range8 without bounds", kConditionRange8, {}, 40, 0, false},
        {"bytes ignore repeat", kConditionBytes, {'N', 'T', 'F', 'S'}, 100, 500, true},
        {"bytes differ", kConditionBytes, {'N', 'T', 'F', 'X'}, 100, 0, false},
        {"empty bytes anywhere", kConditionBytes, {}, 9999, 0, true},
        {"unknown kind", 64, {1, 2, 3}, 0, 0, true},
        {"last word", kConditionUint16, {0, 0}, 510, 0, true},
        {"word past the end", kConditionUint16, {0, 0}, 511, 0, false},
        {"repeat to the last byte", kConditionUint8, {0}, 500, 11, true},
        {"repeat past the end", kConditionUint8, {0}, 500, 12, false},
        {"negative offset", kConditionUint64, std::vector<std::uint8_t>(8, 0), -1, 0, false},
        {"huge offset", kConditionUint32, {0, 0, 0, 0}, INT32_MAX, 0, false},
        {"huge repeat", kConditionUint8, {0}, 0, 0xFFFF, false},
        {"bytes longer than the unit", kConditionBytes, std::vector<std::uint8_t>(513, 0), 0, 0, false},
        {"value shorter than the kind", kConditionUint32, {0, 0}, 0, 0, false},
    };
    // A bytes condition ignores repeat, an empty one is met at any offset, and an unknown kind is
    // met. Negative or huge offsets, huge repeats and values running past the unit are not met.
    for (const Case& c : cases) {
        EXPECT_EQ(oneCondition(c.kind, c.value, c.offset, c.repeat).IsMet(unit), c.met) << c.name;
    }
    // A signature with no conditions is met by any unit.
    EXPECT_TRUE(CFileSignature{}.IsMet(unit));
}

TEST(SignatureStoredForm, HostileRecordsAreRefused) {
    CFileSignature signature;
    signature.AddCondition(kConditionBytes, "abc", 0, 3, 0);
    std::vector<std::uint8_t> stored;
    // The stored record is a 20-byte signature header followed by one 35-byte condition.
    signature.AppendStoredForm(stored);
    // Starts at 99 so each check shows that consumed was written.
    std::size_t consumed = 99;

    // 19 bytes cannot hold the 20-byte header; consumed 0 tells the caller nothing can be skipped.
    EXPECT_FALSE(CFileSignature::FromStoredForm(std::span(stored).first(19), consumed));
    EXPECT_EQ(consumed, 0u);
    EXPECT_FALSE(CFileSignature::FromStoredForm(std::span(stored).first(stored.size() - 1), consumed));
    EXPECT_EQ(consumed, 0u);  // its own size no longer fits: nothing after it is trusted

    auto corrupt = stored;
    // Byte 16 is the condition count. The record's own size still fits, so consumed reports the
    // whole record for the caller to skip.
    corrupt[16] = 2;  // counts a condition that is not there
    EXPECT_FALSE(CFileSignature::FromStoredForm(corrupt, consumed));
    EXPECT_EQ(consumed, stored.size());  // the record can still be skipped whole

    corrupt[16] = 0;  // conditions left over inside the record
    EXPECT_FALSE(CFileSignature::FromStoredForm(corrupt, consumed));

    corrupt = stored;  // the condition runs past the signature's own size
    // Bytes 4 to 7 hold the record size. One byte less cuts into the condition, which is refused,
    // yet that smaller size is reported as consumed.
    engine::storeLittleEndian(corrupt.data() + 4, static_cast<std::uint32_t>(stored.size() - 1));
    EXPECT_FALSE(CFileSignature::FromStoredForm(corrupt, consumed));
    EXPECT_EQ(consumed, stored.size() - 1);

    corrupt = stored;
    // A size larger than the buffer reports 0, the same as a truncated record.
    engine::storeLittleEndian(corrupt.data() + 4, std::uint32_t{0xFFFFFFFF});
    EXPECT_FALSE(CFileSignature::FromStoredForm(corrupt, consumed));
    EXPECT_EQ(consumed, 0u);
}

}  // namespace
