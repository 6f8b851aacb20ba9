#pragma once

#include <string>

// Where the backups of the slots of one save folder are kept: in the user's own data folder (QStandardPaths: on
// Linux $XDG_DATA_HOME, by default ~/.local/share; on Windows the local application data folder), under
// "qvd-editor/backups", one folder for each save folder, never inside the save folder itself. The folder's name is the
// save folder's own name followed by a hash of its full canonical path, so that two game installations never mix
// and a player can still tell which is which: "save-1f0c3a9d2b7e4c65". The hash is of the path's bytes as the system
// has them (on Linux a folder's name need not be UTF-8: "\xff" and "\xfe" are two folders, and keep two backup
// folders), which for a name in UTF-8 are the bytes of its text, so that the backups made before are found. The same
// for every program of ours, whatever it calls itself. Empty when the system gives the user no data folder. Needs Qt
// Core alone.
std::string backupFolderFor(const std::string& saveFolder);

// The backup folder of the save folder that holds the file at `filePath` (a slot), from the path's bytes.
std::string backupFolderOfFile(const std::string& filePath);
