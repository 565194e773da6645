/*
 * Tests CFileType in three areas. The first is the fixed-size image, whose text fields are cut to
 * their width. The second is signatures added with typed helpers and matched against one
 * sector-sized unit. The third is the stored form, which is the image followed by each signature's
 * record: Serialize and StoredForm write it, and FromStoredForm reads it back. sampleType builds
 * the filled image that three of the tests start from, and the byte offsets used below come from
 * kFileTypeImageSize, a 20-byte signature header and a 32-byte condition header.
 */
#include "engine/search/file_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/byte_order.h"

namespace {

// A filled image with no signatures, so its stored form is the bare 530-byte image, as the
// Serialize test shows.
CFileType sampleType() {
    CFileType type;
    FileTypeImage& image = type.image();
    image.Enabled = 1;
    image.Reserved2 = 1;
    image.DefaultSizeKb = 2048;
    image.SecondSize = 50;
    setImageText(image.Extension, u"PDF");
    setImageText(image.ExtensionList, u"AI;EPSF");
    setImageText(image.Description, u"Portable Document Format");
    setImageText(image.CategoryText, u"Text Documents");
    setImageText(image.Name, u"PDF");
    setImageText(image.NamePrefix, u"adobe");
    image.CategoryCode = -144;
    image.SignatureId = 47;
    return type;
}

TEST(FileTypeImage, TextsAreCutToTheirFieldAndCopyKeepsSignatures) {
    CFileType type;
    setImageText(type.image().Extension, u"ABCDEFGHIJKLMNOP");
    // Sixteen characters go in but only nine come back, so the extension field holds at most nine
    // characters plus a terminator.
    EXPECT_EQ(type.extension(), u"ABCDEFGHI");
    type.AddSignature32(0x46445025, 0, 0);

    // CopyImage must stop each text one short of its field: 9, 49, 99 and 29 characters. These
    // bytes also cover the signature count, yet the signature added before survives and the count
    // reads 1 again.
    std::vector<std::uint8_t> image(kFileTypeImageSize, 0x41);  // no terminator anywhere
    ASSERT_EQ(type.CopyImage(image.data()), 1);
    EXPECT_EQ(type.extension().size(), 9u);
    EXPECT_EQ(type.extensionList().size(), 49u);
    EXPECT_EQ(type.description().size(), 99u);
    EXPECT_EQ(type.namePrefix().size(), 29u);
    EXPECT_EQ(type.signatures().size(), 1u);
    // Unary plus promotes the small integer, so a failure prints a number rather than a character.
    EXPECT_EQ(+type.image().SignatureCount, 1);
    EXPECT_EQ(type.CopyImage(nullptr), 0);
}

TEST(FileTypeSignatures, TypedAddersStoreLittleEndianValues) {
    std::uint8_t unit[kSectorSize] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0, 0, 0x42, 0x4D, 1, 2, 3, 4, 5, 6, 7, 8};
    CFileType type;
    // With no signatures Match gives 0; once several are added, one matching signature is enough
    // for 1.
    EXPECT_EQ(type.Match(unit), 0);  // no signatures never matches
    type.AddSignature8(0x99, 0, 0);
    EXPECT_EQ(type.Match(unit), 0);
    // The value is stored low byte first, 0x37 then 0x7A, which is how the unit begins.
    type.AddSignature16(0x7A37, 0, 0);
    EXPECT_EQ(type.Match(unit), 1);
    EXPECT_EQ(+type.image().SignatureCount, 2);

    CFileType wide;
    // At offset 2 the unit holds BC AF 27 1C, which reads little-endian as this value; the 64-bit
    // value likewise covers bytes 10 to 17.
    wide.AddSignature32(0x1C27AFBC, 2, 0);
    wide.AddSignature64(0x0807060504030201, 10, 0);
    EXPECT_EQ(wide.MatchSignature(unit, wide.signatures()[0]), 1);
    EXPECT_EQ(wide.MatchSignature(unit, wide.signatures()[1]), 1);
}

TEST(FileTypeStoredForm, SerializeNeedsRoomForTheWholeForm) {
    CFileType type = sampleType();
    std::vector<std::uint8_t> buffer(1000, 0xEE);
    // A buffer that is too small gets nothing written, and the call returns the size needed: 530
    // for the bare image.
    EXPECT_EQ(type.Serialize(buffer.data(), 100), 530);
    EXPECT_EQ(buffer[0], 0xEE);
    type.AddSignature(kConditionBytes, "%PDF-1.", 0, 7, 0);
    // One bytes signature adds 59: a 20-byte header, a 32-byte condition header and seven value
    // bytes. Exactly 530 bytes of room is now too small.
    EXPECT_EQ(type.Serialize(buffer.data(), 530), 530 + 59);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(type.Serialize(buffer.data(), 1000), 530 + 59);
    // With enough room the form is written, replacing the fill byte at 0.
    EXPECT_EQ(buffer[0], 1);
}

TEST(FileTypeStoredForm, RoundTripKeepsSignatures) {
    CFileType type = sampleType();
    CFileSignature* riff = type.AddSignature32(0x46464952, 0, 0);
    riff->AddCondition(kConditionBytes, "WAVEfmt", 8, 7, 0);
    riff->AddCondition(kConditionUint8, "\0", 40, 0, 3);
    type.AddSignature16(0x8B1F, 0, 0);

    std::vector<std::uint8_t> stored = type.StoredForm();
    std::unique_ptr<CFileType> loaded = CFileType::FromStoredForm(stored);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->signatures().size(), 2u);
    EXPECT_EQ(loaded->signatures()[0].conditionCount(), 3u);
    // The adder's own value is the first condition, so there are three: 20 header bytes, 36 for
    // the uint32 (32 + 4), 39 for the seven-byte string and 33 for the one-byte uint8.
    EXPECT_EQ(loaded->signatures()[0].totalSize(), 20u + 36 + 39 + 33);
    EXPECT_EQ(loaded->StoredForm(), stored);
}

TEST(FileTypeStoredForm, DamagedSignaturesAreDroppedSafely) {
    CFileType type = sampleType();
    type.AddSignature(kConditionBytes, "first", 0, 5, 0);
    type.AddSignature(kConditionBytes, "second", 0, 6, 0);
    type.AddSignature(kConditionBytes, "third", 0, 5, 0);
    const std::vector<std::uint8_t> stored = type.StoredForm();
    // The second signature starts after the first, which takes 20 + 37 bytes because its value is
    // five bytes long.
    const std::size_t second = kFileTypeImageSize + 20 + 37;

    // One byte short of the image, nothing loads.
    EXPECT_EQ(CFileType::FromStoredForm(std::span(stored).first(529)), nullptr);

    // Cut inside the third signature: the first two stay.
    auto loaded = CFileType::FromStoredForm(std::span(stored).first(stored.size() - 3));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->signatures().size(), 2u);
    EXPECT_EQ(+loaded->image().SignatureCount, 2);

    // A broken condition inside the second: skipped by its record size, the third stays.
    auto corrupt = stored;
    // A wrong length makes the second signature unreadable. The loader steps past it by its record
    // size, so the third still loads, as its five-byte value shows.
    corrupt[second + 20 + 14] = 200;  // value length disagrees with the condition's size
    loaded = CFileType::FromStoredForm(corrupt);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->signatures().size(), 2u);
    EXPECT_EQ(loaded->signatures()[1].conditions()[0].valueLength(), 5u);

    // A count far beyond the bytes present reads only what is there; a negative one, none.
    corrupt = stored;
    // Bytes 526 to 529, the last four of the image, hold the signature count as a little-endian
    // int32.
    engine::storeLittleEndian(corrupt.data() + 526, std::int32_t{0x7FFFFFFF});
    loaded = CFileType::FromStoredForm(corrupt);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->signatures().size(), 3u);
    engine::storeLittleEndian(corrupt.data() + 526, std::int32_t{-5});
    EXPECT_EQ(CFileType::FromStoredForm(corrupt)->signatures().size(), 0u);
}

}  // namespace
