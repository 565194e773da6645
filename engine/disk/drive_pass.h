#pragma once
// A sector pass (engine/disk/sector_pass.h) over a drive's own sectors, read through its
// ReadSectors: for the passes that walk a drive (the lost-partition search, imaging) and
// for reads that several callers repeat on one drive, so that what a pass learnt about a
// dead region is not paid for again. Callers read whole sectors, at most a few MiB at once.

#include "engine/disk/sector_pass.h"

class CDrive;

namespace engine::disk {

SectorPass drivePass(CDrive& drive);

}  // namespace engine::disk
