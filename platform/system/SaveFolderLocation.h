#pragma once

#include <QString>
#include <QStringList>

// Where the game really keeps its files. Windows keeps a program without administrator rights from writing under the
// folders it protects (Program Files, Program Files (x86), Windows, ProgramData); an old 32-bit program such as the
// game, which Windows does not know to be aware of this, has its writes there redirected instead, to the same path
// under the user's VirtualStore folder (%LOCALAPPDATA%\VirtualStore\<the path without its drive>), and reads a file
// from there where one is. The editor, a 64-bit program, is never redirected, so it looks there itself.

struct ProtectedFolders
{
    // The protected folders, absolute, with '/' separators.
    QStringList folders;
    // The user's VirtualStore folder; empty where the system has none.
    QString virtualStore;

    // The system's own: Windows' known folders; none on the other systems, which redirect nothing.
    static ProtectedFolders ofSystem();
};

// The folder of the VirtualStore that stands for `folder` (absolute), when it is in a protected folder or is one;
// empty when it is not.
QString virtualStoreFolderOf(const QString& folder, const ProtectedFolders& protectedFolders);

// The folder the game keeps the files named `names` of `folder` in: the folder's VirtualStore folder when that holds
// any of them as a file, else `folder` itself.
QString gameFolderOf(const QString& folder, const QStringList& names, const ProtectedFolders& protectedFolders);
