/*
 * Builds NTFS images byte by byte. put writes little-endian fields, growing the buffer when
 * needed, and encodeRuns produces mapping pairs. RecordBuilder lays out one file record attribute
 * by attribute and stamps its update sequence. VolumeBuilder writes the boot sector, $MFT,
 * $Bitmap, the root and the mirror, then places further records and clusters. A test edits a
 * VolumeBuilder and hands a copy of image() to MemoryDrive; photoArchive fills a volume with many
 * photo records.
 */
#pragma once
// Synthetic NTFS records and volumes for the reader tests and fuzz seeds, and a drive
// that reads from memory.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../../support/memory_drive.h"
#include "engine/byte_order.h"
#include "engine/disk/drive.h"
#include "engine/fs/ntfs/ntfs_layout.h"

namespace ntfs_test {

using Buffer = std::vector<std::uint8_t>;

template <typename T>
void put(Buffer& buffer, std::size_t offset, T value) {
    // Grows the buffer to hold the field, so even an empty buffer can be written at any offset.
    if (buffer.size() < offset + sizeof(T)) buffer.resize(offset + sizeof(T));
    engine::storeLittleEndian(buffer.data() + offset, value);
}

inline Buffer utf16Bytes(const std::u16string& text) {
    Buffer bytes(text.size() * 2);
    // Copies the code units in host byte order. The empty case skips memcpy, whose pointers must
    // not be null even for zero bytes.
    if (!text.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// Mapping pairs for runs of (length, lcn) with lcn -1 for a sparse run.
inline Buffer encodeRuns(const std::vector<std::pair<std::uint64_t, std::int64_t>>& runs) {
    Buffer out;
    std::int64_t previous = 0;
    // Returns the smallest byte count, 1 to 8, that holds the value: unsigned for lengths, two's
    // complement for offsets. Example: an offset of 127 needs 1 byte and 128 needs 2, while −16
    // fits one.
    auto bytesFor = [](std::uint64_t value, bool isSigned) {
        unsigned count = 1;
        for (; count < 8; ++count) {
            const std::int64_t half = std::int64_t{1} << (8 * count - 1);
            const auto asSigned = static_cast<std::int64_t>(value);
            if (isSigned ? asSigned >= -half && asSigned < half : value >> (8 * count) == 0) break;
        }
        return count;
    };
    for (auto [length, lcn] : runs) {
        unsigned lengthBytes = bytesFor(length, false);
        unsigned offsetBytes = 0;
        std::int64_t delta = 0;
        // Any negative lcn makes a sparse run, which writes no offset bytes and leaves previous
        // unchanged.
        if (lcn >= 0) {
            delta = lcn - previous;
            offsetBytes = bytesFor(static_cast<std::uint64_t>(delta), true);
            previous = lcn;
        }
        // Length bytes go in the low nibble and offset bytes in the high one. Example: {{8, 4}}
        // encodes as 0x11 0x08 0x04, then the 0 terminator.
        out.push_back(static_cast<std::uint8_t>(lengthBytes | (offsetBytes << 4)));
        for (unsigned i = 0; i < lengthBytes; ++i) out.push_back(std::uint8_t(length >> (8 * i)));
        for (unsigned i = 0; i < offsetBytes; ++i) out.push_back(std::uint8_t(std::uint64_t(delta) >> (8 * i)));
    }
    out.push_back(0);
    return out;
}

// One attribute list entry: the attribute type, the record holding it, its name length and the
// first VCN it covers.
struct ListEntry {
    std::uint32_t type;
    std::uint64_t record;
    std::uint8_t nameLength = 0;
    std::uint64_t startVcn = 0;
};

// Builds one file record attribute by attribute; finish() adds the end marker and the
// update sequence.
class RecordBuilder {
public:
    // Header: magic, update array at 48 with size / 512 + 1 entries (3 for 1024 bytes), first
    // attribute at 72, flags, allocated size and record number. Attributes are appended from
    // position_.
    explicit RecordBuilder(std::uint32_t number, std::uint16_t flags = ntfs::kRecordInUse,
                           std::uint32_t size = 1024)
        : bytes_(size, 0), size_(size) {
        put<std::uint32_t>(bytes_, 0, ntfs::kFileMagic);
        put<std::uint16_t>(bytes_, 4, 48);
        put<std::uint16_t>(bytes_, 6, static_cast<std::uint16_t>(size / 512 + 1));
        put<std::uint16_t>(bytes_, 20, 72);
        put<std::uint16_t>(bytes_, 22, flags);
        put<std::uint32_t>(bytes_, 28, size);
        put<std::uint32_t>(bytes_, 44, number);
        position_ = 72;
    }

    // A nonzero base record number at offset 32 makes this record an extension of that one.
    RecordBuilder& baseRecord(std::uint64_t base) {
        put<std::uint64_t>(bytes_, 32, base);
        return *this;
    }

    RecordBuilder& standardInfo(std::uint64_t created, std::uint64_t modified,
                                std::uint64_t accessed, std::uint32_t attributes) {
        // Value layout: creation time at 0, modification time at 8 and 16, access time at 24, file
        // attributes at 32.
        Buffer value(72, 0);
        put(value, 0, created);
        put(value, 8, modified);
        put(value, 16, modified);
        put(value, 24, accessed);
        put(value, 32, attributes);
        return resident(0x10, value);
    }

    RecordBuilder& fileName(std::uint64_t parent, const std::u16string& name,
                            std::uint8_t nameSpace = 1, std::uint64_t size = 0) {
        // The fixed 66-byte part holds the parent at 0, the size at 48, the name length in
        // characters at 64 and the namespace at 65. The UTF-16 name follows.
        Buffer value(66, 0);
        put(value, 0, parent);
        put(value, 48, size);
        value[64] = static_cast<std::uint8_t>(name.size());
        value[65] = nameSpace;
        Buffer text = utf16Bytes(name);
        value.insert(value.end(), text.begin(), text.end());
        return resident(0x30, value);
    }

    RecordBuilder& residentData(const Buffer& value, const std::u16string& stream = u"") {
        return resident(0x80, value, stream);
    }

    RecordBuilder& nonResidentData(const Buffer& pairs, std::uint64_t realSize,
                                   std::uint64_t initializedSize, std::uint64_t lowestVcn = 0,
                                   const std::u16string& stream = u"") {
        // The 64-byte non-resident header is followed by the stream name. The mapping pairs start
        // at the next multiple of 8 after the name.
        std::size_t nameOffset = 64;
        std::size_t pairsOffset = align(nameOffset + stream.size() * 2);
        Buffer attribute(pairsOffset, 0);
        put<std::uint32_t>(attribute, 0, 0x80);
        attribute[8] = 1;
        attribute[9] = static_cast<std::uint8_t>(stream.size());
        put<std::uint16_t>(attribute, 10, static_cast<std::uint16_t>(nameOffset));
        put<std::uint64_t>(attribute, 16, lowestVcn);
        put<std::uint16_t>(attribute, 32, static_cast<std::uint16_t>(pairsOffset));
        // The allocated size is the real size rounded up to 4096 whatever the cluster size: 5000
        // becomes 8192.
        put<std::uint64_t>(attribute, 40, (realSize + 4095) / 4096 * 4096);
        put<std::uint64_t>(attribute, 48, realSize);
        put<std::uint64_t>(attribute, 56, initializedSize);
        Buffer name = utf16Bytes(stream);
        std::copy(name.begin(), name.end(), attribute.begin() + nameOffset);
        attribute.insert(attribute.end(), pairs.begin(), pairs.end());
        return raw(attribute);
    }

    RecordBuilder& attributeList(const std::vector<ListEntry>& entries) {
        Buffer value;
        for (const ListEntry& entry : entries) {
            // Each entry is 32 bytes: type, length 32, name length, name offset 26, start VCN at 8
            // and record number at 16.
            Buffer item(32, 0);
            put<std::uint32_t>(item, 0, entry.type);
            put<std::uint16_t>(item, 4, 32);
            item[6] = entry.nameLength;
            item[7] = 26;
            put<std::uint64_t>(item, 8, entry.startVcn);
            put<std::uint64_t>(item, 16, entry.record);
            value.insert(value.end(), item.begin(), item.end());
        }
        return resident(0x20, value);
    }

    // An attribute with its header, its length field set to the padded size.
    RecordBuilder& raw(Buffer attribute) {
        // Pads to 8 bytes before writing the length, so the next attribute starts aligned. All
        // attributes plus the 4-byte end marker must fit the record.
        attribute.resize(align(attribute.size()), 0);
        put<std::uint32_t>(attribute, 4, static_cast<std::uint32_t>(attribute.size()));
        std::copy(attribute.begin(), attribute.end(), bytes_.begin() + position_);
        position_ += attribute.size();
        return *this;
    }

    // Raw bytes at an offset, for hostile records.
    RecordBuilder& poke(std::size_t offset, const Buffer& data) {
        // Bytes poked at a sector's last two bytes are moved into the update array by finish() and
        // come back only through fixups.
        std::copy(data.begin(), data.end(), bytes_.begin() + offset);
        return *this;
    }

    Buffer finish(std::uint16_t sequence = 0x0101) const {
        Buffer out = bytes_;
        put<std::uint32_t>(out, position_, 0xFFFFFFFF);
        put<std::uint16_t>(out, 48, sequence);
        // Each 512-byte sector's last two bytes go to entry i and are replaced by the sequence
        // number. For 1024 bytes, tails 510 and 1022 go to offsets 50 and 52.
        for (std::uint32_t i = 1; i <= size_ / 512; ++i) {
            std::size_t tail = i * 512 - 2;
            out[48 + 2 * i] = out[tail];
            out[48 + 2 * i + 1] = out[tail + 1];
            put<std::uint16_t>(out, tail, sequence);
        }
        return out;
    }

private:
    static std::size_t align(std::size_t value) { return (value + 7) / 8 * 8; }

    RecordBuilder& resident(std::uint32_t type, const Buffer& value,
                            const std::u16string& stream = u"") {
        // The resident header is 24 bytes and the name follows it. The value starts at the next
        // multiple of 8: 24 with no name, 32 for a two-character stream.
        std::size_t valueOffset = align(24 + stream.size() * 2);
        Buffer attribute(valueOffset, 0);
        put<std::uint32_t>(attribute, 0, type);
        attribute[9] = static_cast<std::uint8_t>(stream.size());
        put<std::uint16_t>(attribute, 10, 24);
        put<std::uint32_t>(attribute, 16, static_cast<std::uint32_t>(value.size()));
        put<std::uint16_t>(attribute, 20, static_cast<std::uint16_t>(valueOffset));
        Buffer name = utf16Bytes(stream);
        std::copy(name.begin(), name.end(), attribute.begin() + 24);
        attribute.insert(attribute.end(), value.begin(), value.end());
        return raw(attribute);
    }

    Buffer bytes_;
    std::uint32_t size_;
    std::size_t position_;
};

// A drive over an NTFS image in memory.
class MemoryDrive : public test_support::MemoryDrive {
public:
    explicit MemoryDrive(Buffer image, char letter = 'N')
        : test_support::MemoryDrive(std::move(image), kFileSystemNtfs, letter) {}
};

// A volume: boot sector, $MFT at cluster 4 with `records` records, $Bitmap in the
// cluster after the MFT, then $MFTMirr (kept equal to records 0-3), files added record
// by record.
class VolumeBuilder {
public:
    // Defaults: 32 × 1024 bytes take clusters 4..11, $Bitmap is 12, the four mirrored records take
    // 13, and the first data cluster is 14.
    VolumeBuilder(std::uint32_t clusterSize = 4096, std::uint32_t recordSize = 1024,
                  std::uint64_t clusters = 256, std::uint32_t records = 32)
        : clusterSize_(clusterSize), recordSize_(recordSize), image_(clusters * clusterSize, 0) {
        mftClusters_ = (std::uint64_t{records} * recordSize + clusterSize - 1) / clusterSize;
        bitmapCluster_ = kMftCluster + mftClusters_;
        mirrorCluster_ = bitmapCluster_ + 1;
        firstDataCluster_ = mirrorCluster_ + (4 * recordSize + clusterSize - 1) / clusterSize;
        Buffer& b = image_;
        std::memcpy(b.data() + 3, "NTFS    ", 8);
        put<std::uint16_t>(b, 11, 512);
        std::uint32_t sectorsPerCluster = clusterSize / 512;
        // Up to 128 sectors the byte is the count itself; above that it is 256 − log2(count), so
        // 131072-byte clusters (256 sectors) give 248. Cluster sizes are powers of two from 512.
        b[13] = sectorsPerCluster <= 128 ? std::uint8_t(sectorsPerCluster)
                                         : std::uint8_t(256 - __builtin_ctz(sectorsPerCluster));
        put<std::uint64_t>(b, 40, clusters * sectorsPerCluster);
        put<std::uint64_t>(b, 48, kMftCluster);
        put<std::uint64_t>(b, 56, mirrorCluster_);
        // A record of at least a cluster is stored as a cluster count; a smaller one as −log2 of
        // its size, so 1024 gives −10.
        std::int8_t perRecord = recordSize >= clusterSize
                                    ? std::int8_t(recordSize / clusterSize)
                                    : std::int8_t(-__builtin_ctz(recordSize));
        put<std::int8_t>(b, 64, perRecord);
        put<std::uint16_t>(b, 510, 0xAA55);

        putRecord(0, RecordBuilder(0, ntfs::kRecordInUse, recordSize)
                         .standardInfo(1, 2, 3, 6)
                         .fileName(5, u"$MFT", 3)
                         .nonResidentData(encodeRuns({{mftClusters_, kMftCluster}}),
                                          std::uint64_t{records} * recordSize,
                                          std::uint64_t{records} * recordSize));
        // One bit per cluster, set from cluster 0 up to the first data cluster. The whole bitmap
        // goes into the single $Bitmap cluster, so clusters / 8 bytes must fit in one cluster.
        Buffer bitmap((clusters + 7) / 8, 0);
        for (std::uint64_t c = 0; c < firstDataCluster_; ++c) bitmap[c / 8] |= 1 << (c % 8);
        std::copy(bitmap.begin(), bitmap.end(), b.begin() + bitmapCluster_ * clusterSize);
        putRecord(6, RecordBuilder(6, ntfs::kRecordInUse, recordSize)
                         .fileName(5, u"$Bitmap", 3)
                         .nonResidentData(encodeRuns({{1, std::int64_t(bitmapCluster_)}}),
                                          bitmap.size(), bitmap.size()));
        // The root is a directory named . whose parent is itself.
        putRecord(5, RecordBuilder(5, ntfs::kRecordInUse | ntfs::kRecordDirectory, recordSize)
                         .fileName(5, u".", 3));
    }

    RecordBuilder record(std::uint32_t number, std::uint16_t flags = ntfs::kRecordInUse) const {
        return RecordBuilder(number, flags, recordSize_);
    }

    VolumeBuilder& putRecord(std::uint64_t number, const RecordBuilder& builder) {
        return putRaw(number, builder.finish());
    }

    VolumeBuilder& putRaw(std::uint64_t number, const Buffer& bytes) {
        // Record n lies at kMftCluster × clusterSize + n × recordSize; with the defaults record 16
        // is at 16384 + 16384 = 32768.
        std::size_t offset = kMftCluster * clusterSize_ + number * recordSize_;
        std::copy(bytes.begin(), bytes.end(), image_.begin() + offset);
        // Records 0-3 are copied to the mirror as well, so the MFT and mirror stay equal as long
        // as they are written through putRaw. Edits made directly to image() are not mirrored.
        if (number < 4) {
            std::copy(bytes.begin(), bytes.end(),
                      image_.begin() + mirrorCluster_ * clusterSize_ + number * recordSize_);
        }
        return *this;
    }

    VolumeBuilder& putCluster(std::uint64_t lcn, const Buffer& bytes) {
        std::copy(bytes.begin(), bytes.end(), image_.begin() + lcn * clusterSize_);
        return *this;
    }

    // Marks `count` clusters from `lcn` in use in $Bitmap.
    VolumeBuilder& markInUse(std::uint64_t lcn, std::uint64_t count) {
        // Sets bit c % 8 of byte c / 8 in the $Bitmap cluster, the same layout the constructor
        // uses.
        for (std::uint64_t c = lcn; c < lcn + count; ++c) image_[bitmapCluster_ * clusterSize_ + c / 8] |= 1 << (c % 8);
        return *this;
    }

    // The first cluster free for file data.
    std::uint64_t firstDataCluster() const { return firstDataCluster_; }
    std::uint64_t mirrorCluster() const { return mirrorCluster_; }
    std::uint32_t clusterSize() const { return clusterSize_; }
    std::uint32_t recordSize() const { return recordSize_; }
    const Buffer& image() const { return image_; }
    Buffer& image() { return image_; }

    static constexpr std::uint64_t kMftCluster = 4;

private:
    std::uint32_t clusterSize_;
    std::uint32_t recordSize_;
    std::uint64_t mftClusters_;
    std::uint64_t bitmapCluster_;
    std::uint64_t mirrorCluster_;
    std::uint64_t firstDataCluster_;
    Buffer image_;
};

// A photo archive: a volume of `clusters` 4 KiB clusters whose $MFT holds `records`
// records, those from 16 on photos in the root of `clustersPerPhoto` clusters each, one
// after another, every fifth deleted.
inline VolumeBuilder photoArchive(std::uint64_t clusters, std::uint32_t records, std::uint32_t clustersPerPhoto) {
    // Each photo follows the previous one on disk. Records numbered 20, 25 and every fifth after
    // that get flags 0 and so are deleted; the others are in use.
    VolumeBuilder volume(4096, 1024, clusters, records);
    std::uint64_t lcn = volume.firstDataCluster();
    for (std::uint32_t n = 16; n < records; ++n, lcn += clustersPerPhoto) {
        const std::string name = "IMG_" + std::to_string(n) + ".JPG";
        volume.putRecord(n, volume.record(n, n % 5 == 0 ? 0 : ntfs::kRecordInUse)
                                .standardInfo(1, 2, 3, 0x20)
                                .fileName(5, std::u16string(name.begin(), name.end()))
                                .nonResidentData(encodeRuns({{clustersPerPhoto, std::int64_t(lcn)}}),
                                                 std::uint64_t{clustersPerPhoto} * 4096,
                                                 std::uint64_t{clustersPerPhoto} * 4096));
    }
    return volume;
}

}  // namespace ntfs_test
