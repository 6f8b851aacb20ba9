// Where the game keeps its saves, found for the folder question: on a home of the test's own (never the real one),
// with Wine prefixes of every kind the search knows, their drive_c and their VirtualStore, a loop of links, a link out
// of the prefix, a save too deep to be searched and ten thousand folders; bounded by the time it is given.

#include "platform/system/SaveFolderSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList SlotNames = [] {
    QStringList names;
    for (int slot = 1; slot <= 20; ++slot)
        names << QStringLiteral("Olvek%1.qvd").arg(slot, 2, 10, QLatin1Char('0'));
    return names;
}();

// A file at `path` under `root`, its folders made.
void plant(const QString& root, const QString& path, const QByteArray& bytes = "save")
{
    const QString full = QDir(root).filePath(path);
    QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
    QFile file(full);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString folderOf(const QString& root, const QString& path)
{
    return QDir::cleanPath(QFileInfo(QDir(root).filePath(path)).absolutePath());
}

SaveFolderSearch searchFor()
{
    SaveFolderSearch search;
    search.slotNames = SlotNames;
    return search;
}

} // namespace

class TestSaveFolderSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsTheGamesSavesInWinePrefixes();
    void stopsWhenTheTimeIsUp();
};

void TestSaveFolderSearch::findsTheGamesSavesInWinePrefixes()
{
#ifdef Q_OS_WIN
    QSKIP("the Wine prefixes of a Linux home");
#else
    QTemporaryDir home;
    QTemporaryDir elsewhere; // $WINEPREFIX, and what the links lead to
    const QString h = home.path();
    // The save folders, one in each kind of prefix.
    const QStringList saves = {
        ".wine/drive_c/users/player/AppData/Local/VirtualStore/Program Files (x86)/Quorvald/save/Olvek02.qvd",
        ".wine/drive_c/Program Files (x86)/Quorvald/save/Olvek01.qvd",
        ".local/share/wineprefixes/quorvald/drive_c/Games/Quorvald/Olvek03.qvd",
        ".steam/steam/steamapps/compatdata/424242/pfx/drive_c/Quorvald/save/Olvek04.qvd",
        "Games/quorvald/drive_c/GOG Games/Quorvald/Olvek05.qvd",
        ".local/share/bottles/bottles/Quorvald/drive_c/Program Files/Quorvald/save/Olvek06.qvd",
    };
    for (const QString& save : saves)
        plant(h, save);
    plant(elsewhere.path(), "prefix/drive_c/Quorvald/Olvek07.qvd");
    // Not saves: a folder of a slot's name, a file of another name, a slot deeper than the search goes, a slot that
    // is a link.
    QVERIFY(QDir().mkpath(QDir(h).filePath(".wine/drive_c/empty/Olvek08.qvd")));
    plant(h, ".wine/drive_c/other/olvek08.qvd");
    plant(h, ".wine/drive_c/a/b/c/d/e/f/g/Olvek09.qvd");
    plant(elsewhere.path(), "outside/Olvek10.qvd");
    QVERIFY(QDir().mkpath(QDir(h).filePath(".wine/drive_c/linked")));
    QVERIFY(QFile::link(QDir(elsewhere.path()).filePath("outside/Olvek10.qvd"),
                        QDir(h).filePath(".wine/drive_c/linked/Olvek11.qvd")));
    // A loop of links, and a link out of the prefix to a folder of saves, neither followed.
    QVERIFY(QFile::link(QDir(h).filePath(".wine/drive_c"), QDir(h).filePath(".wine/drive_c/Program Files (x86)/loop")));
    QVERIFY(QFile::link(QDir(elsewhere.path()).filePath("outside"), QDir(h).filePath(".wine/drive_c/outside")));
    // Wine links a user's folders to the home: never followed either.
    QVERIFY(QFile::link(h, QDir(h).filePath(".wine/drive_c/users/player/Documents")));
    // Ten thousand folders beside the saves.
    const QDir many(QDir(h).filePath(".wine/drive_c/many"));
    QVERIFY(QDir().mkpath(many.path()));
    for (int i = 0; i < 10000; ++i)
        QVERIFY(many.mkdir(QStringLiteral("folder%1").arg(i)));

    const QString prefix = QDir(elsewhere.path()).filePath("prefix");
    const QStringList places = saveFolderSearchPlaces(h, prefix);
    // $WINEPREFIX first; in each prefix its VirtualStore before its drive_c.
    QCOMPARE(places.value(0), QDir(prefix).filePath("drive_c"));
    QCOMPARE(places.value(1), QDir(h).filePath(".wine/drive_c/users/player/AppData/Local/VirtualStore"));
    QCOMPARE(places.value(2), QDir(h).filePath(".wine/drive_c"));
    QCOMPARE(places.size(), 7);

    const FoundSaveFolders found = findSaveFolders(places, searchFor());
    QVERIFY(found.complete);
    QStringList expected { folderOf(elsewhere.path(), "prefix/drive_c/Quorvald/Olvek07.qvd") };
    for (const QString& save : saves)
        expected << folderOf(h, save);
    QCOMPARE(found.folders, expected);

    // Nothing to search in a home without prefixes.
    QTemporaryDir bare;
    QCOMPARE(saveFolderSearchPlaces(bare.path(), QString()), QStringList());
#endif
}

void TestSaveFolderSearch::stopsWhenTheTimeIsUp()
{
    QTemporaryDir home;
    plant(home.path(), "drive_c/a/Olvek01.qvd");
    plant(home.path(), "drive_c/b/c/Olvek02.qvd");
    const QString place = QDir(home.path()).filePath("drive_c");

    // Out of time at once: nothing searched, and the search says it did not finish.
    SaveFolderSearch search = searchFor();
    search.timeUp = [] {
        return true;
    };
    FoundSaveFolders found = findSaveFolders({ place }, search);
    QVERIFY(!found.complete);
    QVERIFY(found.folders.isEmpty());

    // Out of time after three folders (drive_c, a, b): the shallow save is found, the deeper one is not.
    int asked = 0;
    search.timeUp = [&asked] {
        return ++asked > 3;
    };
    found = findSaveFolders({ place }, search);
    QVERIFY(!found.complete);
    QCOMPARE(found.folders, QStringList { folderOf(home.path(), "drive_c/a/Olvek01.qvd") });

    // With time enough, both; and a depth of 1 keeps the search above the deeper one.
    search.timeUp = [] {
        return false;
    };
    QCOMPARE(findSaveFolders({ place }, search).folders.size(), 2);
    search.depth = 1;
    found = findSaveFolders({ place }, search);
    QVERIFY(found.complete);
    QCOMPARE(found.folders, QStringList { folderOf(home.path(), "drive_c/a/Olvek01.qvd") });
}

QTEST_MAIN(TestSaveFolderSearch)
#include "tst_savefoldersearch.moc"
