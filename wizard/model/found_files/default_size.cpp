/*
 * Gives a file of unknown size the default size its format declares, cut to the bytes left between
 * its data position and the drive's end.
 */
#include "wizard/model/found_files/default_size.h"

#include <algorithm>
#include <limits>

#include "engine/sector_size.h"
#include "wizard/model/formats/data_storage.h"

namespace {

// The drive's length in bytes; nothing when it is not known.
std::optional<std::uint64_t> DriveBytes(const TBaseElement& element) {
    if (!element.Drive()) return std::nullopt;
    const std::uint64_t sectors = element.Drive()->Info().TotalSectors;
    if (sectors == 0) return std::nullopt;
    // A sector count too large to express in bytes saturates at the largest value instead of
    // wrapping.
    if (sectors > std::numeric_limits<std::uint64_t>::max() / kSectorSize) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return sectors * kSectorSize;
}

}  // namespace

std::optional<std::uint64_t> DefaultSizeOf(const TBaseElement& element) {
    if (!DataStorage) return std::nullopt;
    const auto size = DataStorage->ReadBySignatureId(element.Record().TypeCode,
                                                     [](const TFormat& format) { return format.DefaultSizeBytes(); });
    if (!size || !*size) return std::nullopt;
    const std::optional<std::uint64_t> driveBytes = DriveBytes(element);
    if (!driveBytes) return **size;
    const std::uint64_t position = element.Record().DataPosition;
    // A start at or past the drive's end gives nothing. With a 1,000,000-byte drive, start 990,000
    // and default 50,000, the result is 10,000.
    if (position >= *driveBytes) return std::nullopt;
    return std::min(**size, *driveBytes - position);
}
