#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Where a player's game keeps its saves, found for the folder question when the program starts in a folder that holds
// no slot. On Linux the game runs under Wine: its saves sit in a Wine prefix's drive_c, or in the VirtualStore of the
// prefix's user when the game is installed under Program Files. The search is bounded: it goes at most `depth`
// folders below each place it searches, follows no link (so it never leaves those places, nor goes round a loop of
// links), and stops when `timeUp` says so, with what it found by then.

// The places to search, in the order they are searched, for a user whose home folder is `home`: on Linux the
// VirtualStore folders, then drive_c, of each Wine prefix there is (`winePrefix`, the value of $WINEPREFIX when set;
// ~/.wine;
// ~/.local/share/wineprefixes/*; Steam's steamapps/compatdata/*/pfx; Lutris' ~/Games/*; Bottles' bottles/*); on
// Windows the user's VirtualStore and the Program Files folders. Only folders that are there, each once.
QStringList saveFolderSearchPlaces(const QString& home, const QString& winePrefix);

// The system's own: the user's home, $WINEPREFIX, the Windows folders.
QStringList saveFolderSearchPlacesOfSystem();

// The folders the game may be installed in, where it keeps its slots, in the order they are tried: on Windows
// `Quorvald` in the Program Files folders (%ProgramFiles(x86)%, then %ProgramFiles%), then the install folder
// (InstallLocation) of each uninstall entry of the user's, then of the machine's, whose DisplayName names the game
// ("Quorvald" in any case, or "쿼르발드"). Only folders that are there, each once; none on other systems, where the
// search of the Wine prefixes finds the game's folders.
QStringList gameInstallFoldersOfSystem();

struct SaveFolderSearch
{
    // The file names that make a folder a save folder: the slots' (save/SlotNames.h), compared as written.
    QStringList slotNames;
    // Folders below a place that are searched: a game's save folder lies a few below drive_c
    // (drive_c/Program Files/Quorvald/save).
    int depth = 6;
    // Asked between folders: true ends the search. By default, two seconds after it began.
    std::function<bool()> timeUp;
};

struct FoundSaveFolders
{
    QStringList folders; // absolute, each holding at least one slot, in the order found
    bool complete = true; // false when the search ran out of time
};

// The folders in or below `places` that hold a slot (a regular file of one of the slot names).
FoundSaveFolders findSaveFolders(const QStringList& places, const SaveFolderSearch& search = SaveFolderSearch());
