// A save killed (SIGKILL) at random moments, many times, on the ordinary file system and on NTFS through ntfs-3g (a
// file system without unnamed temporary files, as a game folder shared with Windows is): every time the slot is
// whole, with its old bytes or its new ones, and after the next save the folder holds only what it held before. The
// same for the backups each save writes first: each one whole, and no temporary file left after the next save.
// On the ordinary file system (ext4, with unnamed temporary files) a kill leaves a temporary file only when it falls
// between the two calls that name the slot's new file and rename it, and that file is whole. A save killed while it
// flushes a file's bytes, the moment that takes the longest, leaves nothing at all there, and on NTFS its named
// temporary file.
// The NTFS file system is an image file that the test formats and mounts itself; without FUSE or ntfs-3g it fails.

#include "SaveFixtures.h"

#include "platform/system/SystemFileServices.h"
#include "platform/system/SystemFiles.h"
#include "save/SlotBackups.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr int KillsPerFileSystem = 50;
// The moment of each kill: up to this long after the loop has begun saving, some saves' time.
constexpr int LongestDelayMicroseconds = 30000;
constexpr long FuseMagic = 0x65735546;

QString findProgram(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, { "/usr/sbin", "/sbin", "/usr/bin", "/bin" });
    return found;
}

// Runs a program to its end; the empty string when it succeeded, else what went wrong.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 %2 failed: %3")
            .arg(program, arguments.join(' '), QString::fromLocal8Bit(process.readAll()));
    return QString();
}

} // namespace

class TestKilledSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void slotStaysWholeAndFolderClean_data();
    void slotStaysWholeAndFolderClean();
    void killedWhileFlushingLeavesOnlyNamedFiles_data();
    void killedWhileFlushingLeavesOnlyNamedFiles();
    void cleanupTestCase();

private:
    // Formats an NTFS image and mounts it through ntfs-3g; the empty string when it is mounted, else the reason.
    QString mountNtfs();
    // The folder the test's files go in on the ordinary file system or on NTFS; the empty string when NTFS cannot be
    // mounted, with the reason in `failure`.
    QString rootOf(bool ntfs, QString* failure);

    QTemporaryDir work { QCoreApplication::applicationDirPath() + QStringLiteral("/killed-save-XXXXXX") };
    QString ntfsMount;
    QString fusermount;
    QStringList figures;
};

void TestKilledSave::initTestCase()
{
    QVERIFY(work.isValid());
}

QString TestKilledSave::mountNtfs()
{
    if (!ntfsMount.isEmpty())
        return QString();
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("FUSE is missing: there is no /dev/fuse (the kernel's fuse module; in a container, "
                              "--device /dev/fuse --cap-add SYS_ADMIN)");
    const QString mkntfs = findProgram(QStringLiteral("mkntfs"));
    const QString ntfs3g = findProgram(QStringLiteral("ntfs-3g"));
    fusermount = findProgram(QStringLiteral("fusermount3"));
    if (mkntfs.isEmpty() || ntfs3g.isEmpty())
        return QStringLiteral("mkntfs or ntfs-3g is missing: install the package ntfs-3g (tools/setup.sh)");
    if (fusermount.isEmpty())
        return QStringLiteral("fusermount3 is missing: install the package fuse3 (tools/setup.sh)");

    const QString image = work.filePath(QStringLiteral("ntfs.img"));
    const QString mount = work.filePath(QStringLiteral("ntfs"));
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(48 * 1024 * 1024))
        return QStringLiteral("cannot make the image file %1").arg(image);
    file.close();
    if (!QDir().mkpath(mount))
        return QStringLiteral("cannot make the mount point %1").arg(mount);
    if (QString failed = run(mkntfs, { "-F", "-f", "-q", image }); !failed.isEmpty())
        return failed;
    if (QString failed = run(ntfs3g, { image, mount }); !failed.isEmpty())
        return failed;
    ntfsMount = mount;
    struct statfs info;
    if (::statfs(mount.toLocal8Bit().constData(), &info) != 0 || info.f_type != FuseMagic)
        return QStringLiteral("ntfs-3g said it mounted %1, but it is not a FUSE file system").arg(mount);
    return QString();
}

QString TestKilledSave::rootOf(bool ntfs, QString* failure)
{
    if (!ntfs)
        return work.filePath(QStringLiteral("ordinary"));
    *failure = mountNtfs();
    return failure->isEmpty() ? ntfsMount : QString();
}

void TestKilledSave::slotStaysWholeAndFolderClean_data()
{
    QTest::addColumn<bool>("ntfs");
    QTest::newRow("ordinary file system") << false;
    QTest::newRow("NTFS through ntfs-3g") << true;
}

void TestKilledSave::slotStaysWholeAndFolderClean()
{
    QFETCH(bool, ntfs);
    QString failed;
    const QString root = rootOf(ntfs, &failed);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString folder = root + QStringLiteral("/save");
    const QString backups = root + QStringLiteral("/backups");
    QVERIFY(QDir().mkpath(folder));
    const QString slot = folder + QStringLiteral("/Olvek03.qvd");
    SampleSaveOptions options;
    const QByteArray first = sampleSaveBytes(options);
    options.seed = 2;
    const QByteArray second = sampleSaveBytes(options);
    QVERIFY(writeBytes(slot, first));
    // What else the folder holds, which no save may touch: the player's file, and one of ours for another slot.
    const QString notes = folder + QStringLiteral("/notes.txt");
    const QString otherSlots = folder + QStringLiteral("/Olvek04.qvd.qvd-editor-save-AAAAAAAA.tmp");
    QVERIFY(writeBytes(notes, "the player's notes"));
    QVERIFY(writeBytes(otherSlots, "another slot's"));
    const QStringList before = folderEntries(folder);

    SystemFileServices files;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int strays = 0;
    int backupStrays = 0;
    // Every file in the backup folder is a whole backup of the slot; the others, temporary files of ours, are counted.
    const auto checkBackups = [&](const QString& where, int* temporaries) {
        for (const QString& name : folderEntries(backups)) {
            if (isTemporaryFileName(name.toStdString(), std::string())) {
                QVERIFY2(temporaries, qPrintable(where + ": a temporary file is left among the backups: " + name));
                ++*temporaries;
                continue;
            }
            QVERIFY2(name.startsWith(QStringLiteral("Olvek03.qvd.")) && name.endsWith(QStringLiteral(".bak")),
                     qPrintable(where + ": not a backup of the slot: " + name));
            const QByteArray bytes = readBytes(backups + QLatin1Char('/') + name);
            QVERIFY2(bytes == first || bytes == second, qPrintable(where + ": a backup is not whole: " + name));
        }
    };
    for (int kill = 1; kill <= KillsPerFileSystem; ++kill) {
        const QString where = QStringLiteral("kill %1 (random seed %2)").arg(kill).arg(seed);
        QProcess loop;
        loop.start(QStringLiteral(SAVE_LOOP_PROGRAM), { slot, backups, "--loop" });
        QVERIFY2(loop.waitForReadyRead(20000), qPrintable(where + ": the loop never began saving"));
        ::usleep(random.bounded(LongestDelayMicroseconds));
        loop.kill();
        QVERIFY(loop.waitForFinished(20000));
        QVERIFY2(loop.exitStatus() == QProcess::CrashExit,
                 qPrintable(where + ": the loop had ended by itself: " + QString::fromLocal8Bit(loop.readAll())));

        const QByteArray bytes = readBytes(slot);
        QVERIFY2(bytes == first || bytes == second,
                 qPrintable(QStringLiteral("%1: the slot is not whole (%2 bytes)").arg(where).arg(bytes.size())));
        const QStringList left = folderEntries(folder);
        for (const QString& name : before)
            QVERIFY2(left.contains(name), qPrintable(where + ": " + name + " is gone"));
        for (const QString& name : left) {
            if (before.contains(name))
                continue;
            QVERIFY2(isTemporaryFileName(name.toStdString(), "Olvek03.qvd"),
                     qPrintable(where + ": a file that is not a temporary file of the slot: " + name));
            // Where the file system has unnamed files, one is named only once its bytes are flushed, just before
            // its rename: a kill in between leaves it whole.
            if (!ntfs) {
                const QByteArray left = readBytes(folder + QLatin1Char('/') + name);
                QVERIFY2(left == first || left == second, qPrintable(where + ": a temporary file named unwhole"));
            }
            ++strays;
        }
        checkBackups(where, &backupStrays);
        if (QTest::currentTestFailed())
            return;

        // The next save leaves the folder as it was before, the slot with its new bytes.
        const QString failed = run(QStringLiteral(SAVE_LOOP_PROGRAM), { slot, backups, "--once" });
        QVERIFY2(failed.isEmpty(), qPrintable(where + ": " + failed));
        QCOMPARE(folderEntries(folder), before);
        QCOMPARE(readBytes(slot), first);
        QCOMPARE(readBytes(notes), QByteArray("the player's notes"));
        QCOMPARE(readBytes(otherSlots), QByteArray("another slot's"));
        checkBackups(where, nullptr);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(listSlotBackups(files, backups.toStdString(), "Olvek03.qvd").size() <= 1 + NewestBackupsKept);
    }
    figures << QStringLiteral("%1: %2 kills; %3 left a temporary file of ours beside the slot, %4 one among the "
                              "backups; the slot and every backup were whole every time, and the next save left both "
                              "folders without a temporary file")
                   .arg(QString::fromLatin1(QTest::currentDataTag()))
                   .arg(KillsPerFileSystem)
                   .arg(strays)
                   .arg(backupStrays);
}

void TestKilledSave::killedWhileFlushingLeavesOnlyNamedFiles_data()
{
    QTest::addColumn<bool>("ntfs");
    // The flushes let through before the kill. On the ordinary file system the backup's bytes go to the disk while the
    // new bytes are written: the new file is flushed first, then the backup, before the slot is replaced. On NTFS,
    // whose files have a name from the start, the backup is written whole first.
    QTest::addColumn<int>("flushesBefore");
    QTest::newRow("ordinary file system, flushing the new bytes") << false << 0;
    QTest::newRow("ordinary file system, flushing the backup") << false << 1;
    QTest::newRow("NTFS through ntfs-3g, flushing the backup") << true << 0;
    QTest::newRow("NTFS through ntfs-3g, flushing the slot") << true << 1;
}

void TestKilledSave::killedWhileFlushingLeavesOnlyNamedFiles()
{
    QFETCH(bool, ntfs);
    QFETCH(int, flushesBefore);
    QString failed;
    const QString root = rootOf(ntfs, &failed);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString folder = root + QStringLiteral("/flushing-%1/save").arg(flushesBefore);
    const QString backups = root + QStringLiteral("/flushing-%1/backups").arg(flushesBefore);
    QVERIFY(QDir().mkpath(folder));
    const QString slot = folder + QStringLiteral("/Olvek03.qvd");
    const QByteArray first = sampleSaveBytes();
    QVERIFY(writeBytes(slot, first));
    const QStringList before = folderEntries(folder);

    QProcess loop;
    loop.start(QStringLiteral(SAVE_LOOP_PROGRAM), { slot, backups, "--stop-at-flushes" });
    QVERIFY(loop.waitForStarted());
    const QString status = QStringLiteral("/proc/%1/stat").arg(loop.processId());
    // Stopped at the flush: its state, the field after the name in parentheses, is "T".
    const auto stopped = [&] {
        const QByteArray line = readBytes(status);
        const qsizetype end = line.lastIndexOf(')');
        return end >= 0 && line.mid(end + 2, 1) == "T";
    };
    // It says so before each stop.
    for (int flush = 0; flush <= flushesBefore; ++flush) {
        if (flush > 0)
            ::kill(static_cast<pid_t>(loop.processId()), SIGCONT);
        while (!loop.canReadLine())
            QVERIFY2(loop.waitForReadyRead(20000), "the save never reached its flush");
        QCOMPARE(loop.readLine(), QByteArray("flushing\n"));
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 20000);
    }

    // The file being flushed: unnamed on the ordinary file system, so that neither folder shows it; named on NTFS.
    QStringList temporaries;
    for (const QString& where : { folder, backups }) {
        for (const QString& name : folderEntries(where)) {
            if (isTemporaryFileName(name.toStdString(), std::string()))
                temporaries << name;
        }
    }
    QCOMPARE(temporaries.size(), ntfs ? 1 : 0);
    loop.kill();
    QVERIFY(loop.waitForFinished(20000));

    // Killed there, the slot keeps its old bytes; on the ordinary file system nothing of the save is left, not even
    // before the next save.
    QCOMPARE(readBytes(slot), first);
    if (!ntfs) {
        QCOMPARE(folderEntries(folder), before);
        for (const QString& name : folderEntries(backups))
            QVERIFY2(!isTemporaryFileName(name.toStdString(), std::string()), qPrintable(name));
    }
    const QString next = run(QStringLiteral(SAVE_LOOP_PROGRAM), { slot, backups, "--once" });
    QVERIFY2(next.isEmpty(), qPrintable(next));
    QCOMPARE(folderEntries(folder), before);
    for (const QString& name : folderEntries(backups))
        QVERIFY2(!isTemporaryFileName(name.toStdString(), std::string()), qPrintable(name));
}

void TestKilledSave::cleanupTestCase()
{
    for (const QString& line : figures)
        qInfo("%s", qPrintable(line));
    if (!ntfsMount.isEmpty() && !run(fusermount, { "-u", ntfsMount }).isEmpty())
        run(QStringLiteral("umount"), { "-l", ntfsMount });
}

QTEST_GUILESS_MAIN(TestKilledSave)
#include "tst_killedsave.moc"
