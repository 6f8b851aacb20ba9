/*
 * Works out which copy of a file the game reads, the folder's own or the one in the VirtualStore,
 * and where a write has to land to be read back. gameFilesOf() matches the names against both
 * listings, the store's first, and its GameFile then goes through gameWritePathOf() to
 * slotWritePlaceOf(), which adds the backup folder. The same ProtectedFolders has to be given at
 * each step, since the mapping is worked out afresh from it.
 */
#include "platform/system/SaveFolderLocation.h"

#include "platform/system/BackupFolder.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// Windows compares its paths without regard to case.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity PathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity PathCase = Qt::CaseSensitive;
#endif

bool isInFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (path.compare(folder, PathCase) == 0)
        return true;
    // The closing slash keeps a sibling out: "C:/Program Files (x86)" starts with "C:/Program
    // Files" but not with "C:/Program Files/".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix, PathCase);
}

// The path without its drive ("C:/") or root ("/"): "Program Files (x86)/Quorvald".
QString withoutRoot(const QString& path)
{
    QString rest = path;
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':'))
        rest.remove(0, 2);
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return rest;
}

} // namespace

QString virtualStoreFolderOf(const QString& folder, const ProtectedFolders& protectedFolders)
{
    if (protectedFolders.virtualStore.isEmpty())
        return {};
    // The folder test compares text alone, so both sides are cleaned first: "C:/Games/../Windows"
    // is found only as "C:/Windows".
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    for (const QString& protectedFolder : protectedFolders.folders) {
        if (isInFolder(path, QDir::cleanPath(QDir::fromNativeSeparators(protectedFolder))))
            return QDir::cleanPath(QDir::fromNativeSeparators(protectedFolders.virtualStore) + QLatin1Char('/')
                                   + withoutRoot(path));
    }
    return {};
}

bool ProtectedFolders::refusesNewFilesIn(const QString& folder) const
{
    return refusesNewFiles ? refusesNewFiles(folder) : systemRefusesNewFiles(folder);
}

namespace {

// The name on disk of the file `name` of `folder`: the name itself, or the one entry spelled in other letters that
// the file system takes for the same file; empty when the folder holds no such file.
QString nameOnDisk(const QDir& folder, const QStringList& entries, const QString& name)
{
    if (entries.contains(name))
        return name;
    // Other letters make an entry a candidate only; where case counts, the asked name does not
    // exist, the check below fails through `error` without throwing, and the search goes on.
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Qt's own paths for the system: on Windows in UTF-16, so that a folder named in any script is found.
        std::error_code error;
        if (std::filesystem::equivalent(QFileInfo(folder, entry).filesystemAbsoluteFilePath(),
                                        QFileInfo(folder, name).filesystemAbsoluteFilePath(), error))
            return entry;
    }
    return {};
}

QStringList filesOf(const QDir& folder)
{
    // Without these flags a hidden or system file would be missing from the list and count as
    // absent.
    return folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

std::vector<GameFile> gameFilesOf(const QString& folder, const QStringList& names,
                                  const ProtectedFolders& protectedFolders)
{
    const QDir own(QDir::cleanPath(QDir(folder).absolutePath()));
    const QString virtualStore = virtualStoreFolderOf(own.path(), protectedFolders);
    // An empty path makes this the working directory, so storeEntries stays empty then and the
    // store is not searched.
    const QDir store(virtualStore);
    const QStringList ownEntries = filesOf(own);
    const QStringList storeEntries = virtualStore.isEmpty() ? QStringList() : filesOf(store);
    std::vector<GameFile> files;
    for (const QString& name : names) {
        // Chosen name by name: with slot 1 in both places and slot 2 in the folder alone, the
        // result mixes the store's 1 with the folder's 2.
        const QString inStore = storeEntries.isEmpty() ? QString() : nameOnDisk(store, storeEntries, name);
        if (!inStore.isEmpty()) {
            files.push_back({ name, store.filePath(inStore), true });
            continue;
        }
        const QString inFolder = nameOnDisk(own, ownEntries, name);
        if (!inFolder.isEmpty())
            files.push_back({ name, own.filePath(inFolder), false });
    }
    return files;
}

QString gameWritePathOf(const GameFile& file, const ProtectedFolders& protectedFolders)
{
    if (file.inVirtualStore)
        return file.path;
    const QFileInfo info(file.path);
    const QString virtualStore = virtualStoreFolderOf(info.absolutePath(), protectedFolders);
    // A protected folder that does accept new files is written directly.
    if (virtualStore.isEmpty() || !protectedFolders.refusesNewFilesIn(info.absolutePath()))
        return file.path;
    return QDir(virtualStore).filePath(info.fileName());
}

SlotWritePlace slotWritePlaceOf(const GameFile& file, const ProtectedFolders& protectedFolders)
{
    const QString path = gameWritePathOf(file, protectedFolders);
    // The backup folder follows the place written, not the one read. A path that is not redirected
    // comes back unchanged, so a difference means a new copy.
    return { QDir::toNativeSeparators(path).toStdString(),
             backupFolderFor(QFileInfo(path).absolutePath().toStdString()), path != file.path };
}

GameFile gameFileAt(const QString& path, const ProtectedFolders& protectedFolders)
{
    const QFileInfo info(path);
    const std::vector<GameFile> found = gameFilesOf(info.absolutePath(), { info.fileName() }, protectedFolders);
    if (!found.empty())
        return found.front();
    // Held in neither place: the path names a file yet to be made, which gameWritePathOf() can
    // still redirect.
    return { info.fileName(), QDir::cleanPath(info.absoluteFilePath()), false };
}
