#include "platform/system/SaveFolderSearch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

#include <deque>
#include <memory>

namespace {

constexpr qint64 SearchMilliseconds = 2000;

// The folders matching `pattern` (a path whose last part may hold a wildcard) that are there.
QStringList foldersMatching(const QString& parent, const QString& wildcard = QString())
{
    if (wildcard.isEmpty())
        return QFileInfo(parent).isDir() ? QStringList { parent } : QStringList();
    QStringList found;
    const QDir folder(parent);
    for (const QString& name :
         folder.entryList({ wildcard }, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        found << folder.filePath(name);
    return found;
}

#ifdef Q_OS_WIN
// The install folders named by the game's uninstall entries under one registry key, read through `format` (the 64-bit
// or the 32-bit view: the game's own installer, a 32-bit program, writes the machine's entry into the latter).
QStringList installFoldersOfUninstallEntries(const QString& key, QSettings::Format format)
{
    QStringList folders;
    QSettings entries(key, format);
    for (const QString& entry : entries.childGroups()) {
        // The editor's own entry names the game too, but holds no slot.
        if (entry == QLatin1String("Quorvald Editor"))
            continue;
        entries.beginGroup(entry);
        const QString name = entries.value(QStringLiteral("DisplayName")).toString();
        QString location = entries.value(QStringLiteral("InstallLocation")).toString().trimmed();
        entries.endGroup();
        if (!name.contains(QLatin1String("Quorvald"), Qt::CaseInsensitive)
            && !name.contains(QStringLiteral("쿼르발드")))
            continue;
        // Some installers write the folder in quotes.
        if (location.size() > 1 && location.startsWith(QLatin1Char('"')) && location.endsWith(QLatin1Char('"')))
            location = location.mid(1, location.size() - 2);
        if (!location.isEmpty())
            folders << QDir::fromNativeSeparators(location);
    }
    return folders;
}
#else
// The prefix's VirtualStore folders, one for each of its users, then its drive_c.
QStringList placesOfPrefix(const QString& prefix)
{
    const QString driveC = QDir(prefix).filePath(QStringLiteral("drive_c"));
    if (!QFileInfo(driveC).isDir())
        return {};
    QStringList places;
    for (const QString& user : foldersMatching(QDir(driveC).filePath(QStringLiteral("users")), QStringLiteral("*"))) {
        for (const QString& store : { QStringLiteral("AppData/Local/VirtualStore"),
                                      QStringLiteral("Local Settings/Application Data/VirtualStore") })
            places << foldersMatching(QDir(user).filePath(store));
    }
    places << driveC;
    return places;
}
#endif

} // namespace

QStringList saveFolderSearchPlaces(const QString& home, const QString& winePrefix)
{
    QStringList places;
#ifdef Q_OS_WIN
    Q_UNUSED(winePrefix);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString localData = environment.value(QStringLiteral("LOCALAPPDATA"));
    if (!localData.isEmpty())
        places << foldersMatching(QDir(QDir::fromNativeSeparators(localData)).filePath(QStringLiteral("VirtualStore")));
    for (const char* variable : { "ProgramFiles(x86)", "ProgramFiles", "ProgramW6432" }) {
        const QString folder = environment.value(QLatin1String(variable));
        if (!folder.isEmpty())
            places << foldersMatching(QDir::fromNativeSeparators(folder));
    }
    Q_UNUSED(home);
#else
    const QDir homeFolder(home);
    QStringList prefixes;
    if (!winePrefix.isEmpty())
        prefixes << winePrefix;
    prefixes << homeFolder.filePath(QStringLiteral(".wine"));
    const auto under = [&](const QString& parent, const QString& within = QString()) {
        for (const QString& folder : foldersMatching(homeFolder.filePath(parent), QStringLiteral("*")))
            prefixes << (within.isEmpty() ? folder : QDir(folder).filePath(within));
    };
    under(QStringLiteral(".local/share/wineprefixes"));
    // Steam's Proton: one prefix for each game, in every library Steam keeps (the native and the Flatpak Steam).
    for (const QString& steam : { QStringLiteral(".steam/steam"), QStringLiteral(".local/share/Steam"),
                                  QStringLiteral(".var/app/com.valvesoftware.Steam/.local/share/Steam") })
        under(steam + QStringLiteral("/steamapps/compatdata"), QStringLiteral("pfx"));
    // Lutris makes a prefix for each game under ~/Games; Bottles one for each bottle.
    under(QStringLiteral("Games"));
    under(QStringLiteral(".local/share/bottles/bottles"));
    under(QStringLiteral(".var/app/com.usebottles.bottles/data/bottles/bottles"));
    for (const QString& prefix : prefixes)
        places << placesOfPrefix(prefix);
#endif
    // Each once, even where one path is a link to another.
    QStringList unique;
    QSet<QString> seen;
    for (const QString& place : places) {
        const QString canonical = QFileInfo(place).canonicalFilePath();
        if (!canonical.isEmpty() && !seen.contains(canonical)) {
            seen.insert(canonical);
            unique << QDir::cleanPath(place);
        }
    }
    return unique;
}

QStringList saveFolderSearchPlacesOfSystem()
{
    return saveFolderSearchPlaces(QDir::homePath(),
                                  QProcessEnvironment::systemEnvironment().value(QStringLiteral("WINEPREFIX")));
}

QStringList gameInstallFoldersOfSystem()
{
    QStringList candidates;
#ifdef Q_OS_WIN
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : { "ProgramFiles(x86)", "ProgramFiles" }) {
        const QString folder = environment.value(QLatin1String(variable));
        if (!folder.isEmpty())
            candidates << QDir(QDir::fromNativeSeparators(folder)).filePath(QStringLiteral("Quorvald"));
    }
    const QString uninstall = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    candidates << installFoldersOfUninstallEntries(QStringLiteral("HKEY_CURRENT_USER") + uninstall,
                                                   QSettings::NativeFormat);
    for (const QSettings::Format view : { QSettings::Registry64Format, QSettings::Registry32Format })
        candidates << installFoldersOfUninstallEntries(QStringLiteral("HKEY_LOCAL_MACHINE") + uninstall, view);
#endif
    QStringList folders;
    QSet<QString> seen;
    for (const QString& folder : candidates) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (QFileInfo(folder).isDir() && !canonical.isEmpty() && !seen.contains(canonical)) {
            seen.insert(canonical);
            folders << QDir::cleanPath(folder);
        }
    }
    return folders;
}

FoundSaveFolders findSaveFolders(const QStringList& places, const SaveFolderSearch& search)
{
    std::function<bool()> timeUp = search.timeUp;
    if (!timeUp) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        timeUp = [clock] {
            return clock->elapsed() >= SearchMilliseconds;
        };
    }
    FoundSaveFolders found;
    const QSet<QString> slotNames(search.slotNames.begin(), search.slotNames.end());
    QSet<QString> listed;
    for (const QString& place : places) {
        // Breadth first: the shallow folders, where saves are, come before the deep ones.
        std::deque<std::pair<QString, int>> waiting { { place, 0 } };
        while (!waiting.empty()) {
            if (timeUp()) {
                found.complete = false;
                return found;
            }
            const auto [folder, depth] = waiting.front();
            waiting.pop_front();
            bool holdsSlot = false;
            const QFileInfoList entries = QDir(folder).entryInfoList(
                QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
            for (const QFileInfo& entry : entries) {
                // A link, to a folder or to a file, is never followed: it may lead out of the place, or round.
                if (entry.isSymLink() || entry.isJunction())
                    continue;
                if (entry.isFile()) {
                    holdsSlot = holdsSlot || slotNames.contains(entry.fileName());
                } else if (entry.isDir() && depth < search.depth) {
                    // Wine's own Windows folder holds thousands of the system's files and no save.
                    if (depth == 0 && entry.fileName().compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0
                        && QFileInfo(folder).fileName() == QLatin1String("drive_c"))
                        continue;
                    waiting.emplace_back(entry.filePath(), depth + 1);
                }
            }
            if (holdsSlot && !listed.contains(folder)) {
                listed.insert(folder);
                found.folders << folder;
            }
        }
    }
    return found;
}
