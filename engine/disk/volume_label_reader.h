#pragma once
// A volume's label lies in its file system, which only the readers above this layer
// understand. The library hands the function that reads it down to this layer once, as
// it loads, and drives and volumes read their labels through it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace engine::disk {

// Reads `count` 512-byte sectors of the volume from sector `first` into `buffer`; the
// bytes read.
using VolumeSectors = std::function<std::uint64_t(std::uint64_t first, std::uint64_t count, void* buffer)>;

// The label, UTF-8 with trailing blanks cut, of the volume whose boot sector announces
// `fileSystemCode` and that holds `volumeBytes` (0: unknown); empty when it has none or
// it cannot be read.
using VolumeLabelReader = std::string (*)(std::span<const std::uint8_t> bootSector, std::int32_t fileSystemCode,
                                          std::uint64_t volumeBytes, const VolumeSectors& read);

inline std::atomic<VolumeLabelReader> handedDownLabelReader{nullptr};

inline void setVolumeLabelReader(VolumeLabelReader reader) { handedDownLabelReader.store(reader); }

// Empty while no reader was handed down.
inline std::string readVolumeLabel(std::span<const std::uint8_t> bootSector, std::int32_t fileSystemCode,
                                   std::uint64_t volumeBytes, const VolumeSectors& read) {
    const VolumeLabelReader reader = handedDownLabelReader.load();
    return reader ? reader(bootSector, fileSystemCode, volumeBytes, read) : std::string();
}

}  // namespace engine::disk
