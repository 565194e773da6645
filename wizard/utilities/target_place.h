#pragma once
// Where a destination folder really is. The kernel resolves a path as typed, through its
// links and "..", so it is judged that way too, never by its cleaned text: with link ->
// /etc, "out/link/.." is "/", not "out".

#include <string>
#include <vector>

#include "wizard/recovery/unique_fd.h"

struct TargetPlace {
    // The last folder of the path that exists now, walked to as the kernel walks (links
    // followed, ".." of the folder reached) and open for looking only (O_PATH); invalid
    // when the walk fails, `error` then saying why (a file in the way, no permission).
    UniqueFd existing;
    // The plain names of the folders still to be made below it, outermost first; empty
    // when the path names `existing` itself.
    std::vector<std::string> toMake;
    int error = 0;
};

TargetPlace LocateTarget(const std::string& path);

// Opens or makes the folder `name` of `parent` without following a link.
UniqueFd OpenOrMakeFolder(int parent, const std::string& name);

// Makes the folders still to be made, each below the last, and gives the target folder
// open; invalid, with errno set, when one of them cannot be made or opened.
UniqueFd MakeTarget(TargetPlace place);
