#pragma once
// The engine's sector: drives are read, their sizes counted and searched units and found
// files placed in steps of this many bytes, whatever sector size the device reports.

#include <cstdint>

inline constexpr std::uint64_t kSectorSize = 512;
