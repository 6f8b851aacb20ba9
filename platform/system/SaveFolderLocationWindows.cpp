#include "platform/system/SaveFolderLocation.h"

#include <QDir>
#include <QFileInfo>

// The known folders' identifiers are defined here, rather than taken from a library of them.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <windows.h>

namespace {

// The known folder's path with '/' separators; empty when the system has none (a 32-bit Windows has no Program
// Files (x86)).
QString knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
}

} // namespace

// Qt's check of a file's access list rather than of its read-only attribute alone, while this is above zero.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;

ProtectedFolders ProtectedFolders::ofSystem()
{
    ProtectedFolders system;
    for (const KNOWNFOLDERID* id :
         { &FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_Windows, &FOLDERID_ProgramData }) {
        const QString folder = knownFolder(*id);
        if (!folder.isEmpty() && !system.folders.contains(folder, Qt::CaseInsensitive))
            system.folders << folder;
    }
    const QString localAppData = knownFolder(FOLDERID_LocalAppData);
    if (!localAppData.isEmpty())
        system.virtualStore = localAppData + QStringLiteral("/VirtualStore");
    return system;
}

bool systemRefusesNewFiles(const QString& folder)
{
    ++qt_ntfs_permission_lookup;
    const bool writable = QFileInfo(folder).isWritable();
    --qt_ntfs_permission_lookup;
    return !writable;
}
