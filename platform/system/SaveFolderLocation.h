#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// Where the game really keeps its files. Windows keeps a program without administrator rights from writing under the
// folders it protects (Program Files, Program Files (x86), Windows, ProgramData); an old 32-bit program such as the
// game, which Windows does not know to be aware of this, has its writes there redirected instead, to the same path
// under the user's VirtualStore folder (%LOCALAPPDATA%\VirtualStore\<the path without its drive>), and reads a file
// from there where one is, else the folder's own. The editor, a 64-bit program, is never redirected, so it looks
// there itself, file by file.

struct ProtectedFolders
{
    // The protected folders, absolute, with '/' separators.
    QStringList folders;
    // The user's VirtualStore folder; empty where the system has none.
    QString virtualStore;
    // Whether the system refuses us a new file in a folder (the protection itself); unset: ask the system.
    std::function<bool(const QString& folder)> refusesNewFiles;

    // The system's own: Windows' known folders; none on the other systems, which redirect nothing.
    static ProtectedFolders ofSystem();
    // Whether a new file in `folder` would be refused to us.
    bool refusesNewFilesIn(const QString& folder) const;
};

// Whether the system refuses us a new file in `folder`: its access list (Windows), its permissions (POSIX).
bool systemRefusesNewFiles(const QString& folder);

// The folder of the VirtualStore that stands for `folder` (absolute), when it is in a protected folder or is one;
// empty when it is not.
QString virtualStoreFolderOf(const QString& folder, const ProtectedFolders& protectedFolders);

// One file of a save folder as the game reads it.
struct GameFile
{
    QString name; // as asked for: "Olvek03.qvd"
    QString path; // the file the game reads: absolute, '/' separators, its name spelled as it is on disk
    bool inVirtualStore = false;
};

// The files named `names` of `folder` as the game reads each one: the VirtualStore folder's where that holds it, else
// the folder's own; a name held neither way is left out. In the order of `names`. Where the file system takes a name
// in other letters for the same file (Windows), "OLVEK03.QVD" on disk is the file "Olvek03.qvd", and keeps its
// spelling in `path`; where it does not, only the name itself is that file.
std::vector<GameFile> gameFilesOf(const QString& folder, const QStringList& names,
                                  const ProtectedFolders& protectedFolders);

// Where a write of `file` goes so that the game reads what is written: the file the game reads, except that a file
// that only the folder itself holds, in a protected folder that refuses us new files, gets its copy in the
// VirtualStore folder, as Windows would make it for the game.
QString gameWritePathOf(const GameFile& file, const ProtectedFolders& protectedFolders);

// Where a save or a restore of `file` writes (gameWritePathOf), in the system's separators, with the backup folder of
// that place (platform/system/BackupFolder.h). A new copy is the VirtualStore's first copy of the slot: nothing is
// there yet, and the file the game read until then is left as it was.
struct SlotWritePlace
{
    std::string path;
    std::string backupFolder;
    bool newCopy = false;
};
SlotWritePlace slotWritePlaceOf(const GameFile& file, const ProtectedFolders& protectedFolders);

// The same for a path given (qvd's slot argument): the file the game reads for a name of that folder.
GameFile gameFileAt(const QString& path, const ProtectedFolders& protectedFolders);
