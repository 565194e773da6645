#pragma once
// The private folder for the copies the viewer makes of previewed files. It is made at the
// first preview, not at every start, and named to the viewer in the environment; at the end
// of the program it is removed with every copy in it.

void PreviewFolderInit();
void PreviewFolderDone();
// Makes the folder, at the first call only, and names it to the viewer.
void MakePreviewFolder();
