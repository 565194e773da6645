#pragma once
// Where the fields of a volume's boot sector stand: the parameter block that FAT and NTFS
// share, then each family's own fields. Every parser of a boot sector reads them by
// these names.

#include <cstddef>
#include <cstdint>

namespace boot {

// The fields below and the signature fill one sector of this size.
inline constexpr std::size_t kBootSectorSize = 512;
inline constexpr std::size_t kSignatureOffset = 510;  // 0x55 0xAA

// The parameter block.
inline constexpr std::size_t kOemNameOffset = 3;
inline constexpr std::size_t kOemNameLength = 8;
inline constexpr std::size_t kBytesPerSectorOffset = 11;
inline constexpr std::size_t kSectorsPerClusterOffset = 13;
inline constexpr std::size_t kReservedSectorsOffset = 14;
inline constexpr std::size_t kFatCountOffset = 16;
inline constexpr std::size_t kRootEntryCountOffset = 17;
inline constexpr std::size_t kTotalSectors16Offset = 19;
inline constexpr std::size_t kMediaOffset = 21;
inline constexpr std::size_t kFatSectors16Offset = 22;
inline constexpr std::size_t kTotalSectors32Offset = 32;
// The sector sizes a parameter block may give.
inline constexpr std::uint32_t kMinBytesPerSector = 512;
inline constexpr std::uint32_t kMaxBytesPerSector = 4096;

// FAT12 and FAT16.
inline constexpr std::size_t kFat1216SerialOffset = 39;
inline constexpr std::size_t kFat1216LabelOffset = 43;
inline constexpr std::size_t kFat1216TypeOffset = 54;

// FAT32.
inline constexpr std::size_t kFat32FatSectorsOffset = 36;
inline constexpr std::size_t kFat32RootClusterOffset = 44;
inline constexpr std::size_t kFat32SerialOffset = 67;
inline constexpr std::size_t kFat32LabelOffset = 71;
inline constexpr std::size_t kFat32TypeOffset = 82;

inline constexpr std::size_t kLabelLength = 11;

// NTFS; its name stands in the OEM name.
inline constexpr std::size_t kNtfsTypeOffset = kOemNameOffset;
inline constexpr std::size_t kNtfsTotalSectorsOffset = 40;
inline constexpr std::size_t kNtfsMftClusterOffset = 48;
inline constexpr std::size_t kNtfsMirrorClusterOffset = 56;
inline constexpr std::size_t kNtfsClustersPerRecordOffset = 64;
inline constexpr std::size_t kNtfsSerialOffset = 72;

}  // namespace boot
