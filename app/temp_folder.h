#pragma once
// The "temp" folder in the program folder, where the edit dialog's watermark pages and its preview
// keep their pictures while the program runs. Every running instance shares it: the application
// clears it only when no other instance runs (instance_lock.h).

// Creates the folder. False when the program folder is unknown or lies where nothing can be
// created (it does not exist, or its file system is read-only); every other failure (the folder
// exists already, access denied) counts as success.
bool CreateTempFolder();

// Deletes the ".bmp" and ".png" files in the folder, then the folder when it is empty. False only
// when the program folder is unknown; a folder that still holds other files stays, silently.
bool RemoveTempFolder();
