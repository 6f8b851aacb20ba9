/*
 * Finds where a game folder's files really lie when Windows redirects writes from protected
 * folders into the user's virtual store. gameFolderOf() chooses the store's counterpart only if it
 * holds one of the wanted files.
 */
#include "platform/system/SaveFolderLocation.h"

#include <QDir>
#include <QFileInfo>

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
    // The closing slash keeps "C:/Program Files" from matching "C:/Program Files (x86)".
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
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    for (const QString& protectedFolder : protectedFolders.folders) {
        // Both sides are brought to clean forward-slash form before comparing. With a store at
        // "D:/Store", "C:/Program Files/Game" becomes "D:/Store/Program Files/Game".
        if (isInFolder(path, QDir::cleanPath(QDir::fromNativeSeparators(protectedFolder))))
            return QDir::cleanPath(QDir::fromNativeSeparators(protectedFolders.virtualStore) + QLatin1Char('/')
                                   + withoutRoot(path));
    }
    return {};
}

QString gameFolderOf(const QString& folder, const QStringList& names, const ProtectedFolders& protectedFolders)
{
    const QString virtualStore = virtualStoreFolderOf(folder, protectedFolders);
    if (virtualStore.isEmpty())
        return folder;
    const QDir store(virtualStore);
    // One name found as a file is enough; a folder of that name does not count.
    for (const QString& name : names) {
        if (QFileInfo(store.filePath(name)).isFile())
            return virtualStore;
    }
    return folder;
}
