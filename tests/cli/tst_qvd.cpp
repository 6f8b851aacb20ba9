// The command line `qvd` on generated saves whose general block, knight 0 and city 0 hold list positions outside their
// lists: what it shows and exports, what it writes (exactly the fields asked for, through a backup), what it refuses
// (with the file, line and column, writing nothing), and its backups, which are the window's. Most cases run its
// command line in this process (cli/qvd.h) with streams of their own; those about the program itself (its exit
// statuses, its locale, a shell, several writers at once, its memory, its standard output) start the built program.

#include "BulkRuleCases.h"
#include "OtherPrograms.h"
#include "WindowFixture.h"

#include "cli/qvd.h"
#include "platform/system/SaveFolderLocation.h"
#include "platform/system/SystemFiles.h"
#include "platform/toolkit/CodePage949.h"
#include "platform/toolkit/Translatable.h"
#include "save/SaveFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>

#include <sstream>
#include <string_view>
#include <tuple>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

SampleSaveOptions outOfListSample(std::uint32_t seed = 5)
{
    SampleSaveOptions options;
    options.seed = seed;
    options.statusOutOfList = true;
    options.nationOutOfList = true;
    options.sizeOutOfList = true;
    options.monthOutOfList = true;
    return options;
}

// The save's bytes with one field set, as the format stores it.
void setField(QByteArray& bytes, RecordKind kind, const char* key, int index, int value)
{
    writeField(SaveBytes { reinterpret_cast<unsigned char*>(bytes.data()), std::int32_t(bytes.size()) },
               fieldNamed(kind, key), index, value);
}

int fieldOf(const QByteArray& bytes, RecordKind kind, const char* key, int index)
{
    QByteArray copy = bytes;
    return readField(SaveBytes { reinterpret_cast<unsigned char*>(copy.data()), std::int32_t(copy.size()) },
                     fieldNamed(kind, key), index);
}

// How many fields of all records differ between the two saves.
int changedFields(const QByteArray& a, const QByteArray& b)
{
    int count = 0;
    for (const RecordField& field : Fields) {
        for (int index = 0; index < recordTable(field.record).count; ++index)
            count += fieldOf(a, field.record, field.key, index) != fieldOf(b, field.record, field.key, index);
    }
    return count;
}

// A knight after the first four whose name no other knight has, and which is not empty.
int uniquelyNamedKnight(const std::vector<std::string>& names)
{
    for (int knight = 4; knight < int(names.size()); ++knight) {
        if (!names[std::size_t(knight)].empty()
            && std::count(names.begin(), names.end(), names[std::size_t(knight)]) == 1)
            return knight;
    }
    return -1;
}

// Terminal columns as a terminal counts them for what `show` prints: two for a Hangul syllable or jamo and for the
// other wide East Asian blocks, one for anything else (ASCII, the replacement character).
int terminalColumns(const QString& text)
{
    int columns = 0;
    for (const uint c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
            || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
        columns += wide ? 2 : 1;
    }
    return columns;
}

// The cells of a line of a table, with the terminal columns where each begins and ends; cells are apart by two
// blanks or more.
struct ShownCell
{
    QString text;
    int begin;
    int end;
};

QList<ShownCell> cellsOf(const QString& line)
{
    QList<ShownCell> cells;
    int at = 0;
    int column = 0;
    while (at < line.size()) {
        if (line[at] == QLatin1Char(' ')) {
            ++at;
            ++column;
            continue;
        }
        int end = at;
        while (end < line.size()
               && !(line[end] == QLatin1Char(' ') && (end + 1 >= line.size() || line[end + 1] == QLatin1Char(' '))))
            ++end;
        const QString text = line.mid(at, end - at);
        cells.append({ text, column, column + terminalColumns(text) });
        column += terminalColumns(text);
        at = end;
    }
    return cells;
}

// Starts the built qvd. Under Wine a program now and then fails to start while the emulator is busy: that is tried
// again, a few times, before the test is told.
bool startQvd(QProcess& process, const QStringList& arguments)
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        process.start(QStringLiteral(QVD_PROGRAM), arguments);
        if (process.waitForStarted(60000))
            return true;
        qWarning("qvd did not start (%s)%s", qPrintable(process.errorString()), attempt < 3 ? ", trying again" : "");
    }
    return false;
}

// A CSV export as rows of cells (the sample's names hold no comma or quote), its byte order mark kept aside.
struct CsvSheet
{
    QByteArray byteOrderMark;
    QList<QStringList> rows;

    static CsvSheet parse(QByteArray text)
    {
        CsvSheet sheet;
        if (text.startsWith("\xEF\xBB\xBF")) {
            sheet.byteOrderMark = text.left(3);
            text = text.mid(3);
        }
        for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            sheet.rows << line.split(QLatin1Char(','));
        return sheet;
    }
    QByteArray text() const
    {
        QByteArray out = byteOrderMark;
        for (const QStringList& row : rows)
            out += row.join(QLatin1Char(',')).toUtf8() + "\r\n";
        return out;
    }
    void set(const QString& record, int index, const QString& column, const QString& value)
    {
        const int c = rows[0].indexOf(column);
        QVERIFY2(c >= 0, qPrintable(column));
        for (QStringList& row : rows) {
            if (row[0] == record && row[1] == QString::number(index)) {
                row[c] = value;
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no row %1 %2").arg(record).arg(index)));
    }
};

// What a spreadsheet program may do to a CSV it opened and saved again.
enum Respelling {
    QuotedText = 1, // every cell that is not a number in quotes
    NoByteOrderMark = 2,
    LineFeeds = 4, // LF line ends rather than CR LF
    NoLeadingZeros = 8, // a cell of digits as the number it is: "05" as 5
    TrailingCellsDropped = 16, // the empty cells at a row's end left out
    EmptyColumnAdded = 32, // one more empty cell at every row's end
    // As LibreOffice Calc saves CSV (tests/cli/spreadsheet_round_trip.sh sends the exports through it).
    AsLibreOffice = QuotedText | NoByteOrderMark | LineFeeds | NoLeadingZeros,
};

QByteArray respelt(const CsvSheet& sheet, int how)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QByteArray out = how & NoByteOrderMark ? QByteArray() : sheet.byteOrderMark;
    for (QStringList row : sheet.rows) {
        while ((how & TrailingCellsDropped) && !row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        if (how & EmptyColumnAdded)
            row << QString();
        for (QString& cell : row) {
            const bool number = digits.match(cell).hasMatch();
            if (number && (how & NoLeadingZeros))
                cell = QString::number(cell.toLongLong());
            else if (!number && !cell.isEmpty() && (how & QuotedText))
                cell = QLatin1Char('"') + cell + QLatin1Char('"');
        }
        out += row.join(QLatin1Char(',')).toUtf8() + (how & LineFeeds ? "\n" : "\r\n");
    }
    return out;
}

} // namespace

class TestQvd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyCommandDocumentsItsExitStatus_data();
    void everyCommandDocumentsItsExitStatus();
    void argumentsReachQvdAsWritten_data();
    void argumentsReachQvdAsWritten();
#ifndef Q_OS_WIN
    void failedOutputFailsTheCommand_data();
    void failedOutputFailsTheCommand();
#endif
    void controlCharactersReachNoTerminalRaw();
    void exportThenImportLeavesTheSlotAsItWas_data();
    void exportThenImportLeavesTheSlotAsItWas();
    void exportThenImportCarriesEveryListValue_data();
    void exportThenImportCarriesEveryListValue();
    void spreadsheetsSpellingImportsAsExported_data();
    void spreadsheetsSpellingImportsAsExported();
    void windowAndSetReadTheSameText_data();
    void windowAndSetReadTheSameText();
    void namesLikeFormulasAreExportedAsText_data();
    void namesLikeFormulasAreExportedAsText();
    void editedExportChangesExactlyThoseFields_data();
    void editedExportChangesExactlyThoseFields();
    void setByIndexAndByName();
    void setByRule_data();
    void setByRule();
    void setRulesBesideOlderForms();
#ifndef Q_OS_WIN
    void rulesQuotedForTheShell();
#endif
    void refusedInputWritesNothing_data();
    void refusedInputWritesNothing();
    void unreadableSlotGetsTheWindowsRefusal_data();
    void unreadableSlotGetsTheWindowsRefusal();
    void diffListsExactlyTheEdits();
    void showLinesUpHangulColumns();
    void showsRecordsAsTheWindowDoes();
    void backupsAndRestoreRoundTrip();
    void windowAndQvdShareTheBackups();
    void noBackupMeansNoWriteUnlessAsked_data();
    void noBackupMeansNoWriteUnlessAsked();
    void importReadsBoundedInput();
#ifdef PEAK_MEMORY_PROBE
    void hostileImportsTakeLittleMemory_data();
    void hostileImportsTakeLittleMemory();
#endif
    void twoWritersLoseNoVersion();
    void windowAndQvdWritersLoseNoVersion();
    void qvdWritesWhileTheWindowAsks();
    void exportNeverReplacesASave_data();
    void exportNeverReplacesASave();
    void refusedWriteSaysWhy_data();
    void refusedWriteSaysWhy();
    void refusalsInTheUsersLanguage_data();
    void refusalsInTheUsersLanguage();
    void helpInTheUsersLanguage_data();
    void helpInTheUsersLanguage();
    void dataAlikeInEveryLanguage_data();
    void dataAlikeInEveryLanguage();
    void tablesInTheUsersLanguage();
    void writesTheGamesFirstCopyInTheVirtualStore_data();
    void writesTheGamesFirstCopyInTheVirtualStore();
#ifdef Q_OS_WIN
    void usesTheGamesCopyInTheVirtualStore();
    void oneSlotWhateverItsCase();
#endif

private:
    // qvd's command line run in this process, or with `through` a program that starts the built qvd with the
    // arguments after its own path (peak_memory_probe).
    Run qvd(const QStringList& arguments, const QByteArray& input = QByteArray(), const QString& through = QString());
    // The built qvd run as a process.
    Run qvdProcess(const QStringList& arguments, const QByteArray& input = QByteArray());
    // qvd's command line in this process, its standard output a terminal.
    Run qvdOnTerminal(const QStringList& arguments, const QByteArray& input = QByteArray());
    Run qvdInProcess(const QStringList& arguments, const QByteArray& input, bool outToTerminal);
    // qvd run under the locale LANG=`locale` alone (LANGUAGE, LC_ALL and LC_MESSAGES unset), which also gives the user
    // interface language of a program under Wine.
    Run qvdIn(const QString& locale, const QStringList& arguments);
    QString slot() const
    {
        return fixture->path(QStringLiteral("Olvek01.qvd"));
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = fixture->path(name);
        writeBytes(path, bytes);
        return path;
    }
    // The years of the slot and of each of its backups: which versions of it are kept.
    QSet<int> yearsKept() const
    {
        QSet<int> years { fieldOf(readBytes(slot()), RecordKind::General, "year", 0) };
        for (const QString& name : fixture->backups())
            years << fieldOf(readBytes(fixture->backupFolder() + QLatin1Char('/') + name), RecordKind::General, "year",
                             0);
        return years;
    }
    // Every name in the save folder and in the backup folder.
    QStringList filesAround() const
    {
        return QDir(fixture->folder.path()).entryList(QDir::Files | QDir::Hidden) + fixture->backups();
    }

    std::unique_ptr<WindowFixture> fixture;
    QByteArray original;
    QString runLocale; // qvdIn's, for the run under way
    bool asProcess = false; // qvdProcess's, for the run under way
    std::optional<ProtectedFolders> protectedFolders; // the in-process runs' stand-ins for the system's
};

void TestQvd::init()
{
    fixture = std::make_unique<WindowFixture>();
    original = sampleSaveBytes(outOfListSample());
    QVERIFY(writeBytes(slot(), original));
}

void TestQvd::cleanup()
{
    protectedFolders.reset();
    fixture.reset();
}

// The environment of a qvd run under the locale alone. The tests' own runs have the English they expect on Linux
// whatever the locale of the machine; under Wine that is the build's prefix's, left as it is.
QProcessEnvironment environmentIn(const QString& locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES" })
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("LANG"), locale);
    return environment;
}

Run TestQvd::qvdInProcess(const QStringList& arguments, const QByteArray& input, bool outToTerminal)
{
    std::vector<std::string> words;
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    std::istringstream in(input.toStdString());
    std::ostringstream out;
    std::ostringstream err;
    // In English, as the processes run under C.UTF-8 speak it, whatever language a window of this test put in place.
    const MessageTranslation translation = messageTranslation();
    setMessageTranslation(nullptr);
    const QString current = QDir::currentPath();
    QDir::setCurrent(fixture->folder.path());
    Run run;
    run.exitCode = protectedFolders ? runQvd(words, { in, out, err, outToTerminal }, *protectedFolders)
                                    : runQvd(words, { in, out, err, outToTerminal });
    QDir::setCurrent(current);
    setMessageTranslation(translation);
    run.out = QByteArray::fromStdString(out.str());
    run.err = QByteArray::fromStdString(err.str());
    return run;
}

Run TestQvd::qvdOnTerminal(const QStringList& arguments, const QByteArray& input)
{
    return qvdInProcess(arguments, input, true);
}

Run TestQvd::qvdProcess(const QStringList& arguments, const QByteArray& input)
{
    asProcess = true;
    const Run run = qvd(arguments, input);
    asProcess = false;
    return run;
}

Run TestQvd::qvd(const QStringList& arguments, const QByteArray& input, const QString& through)
{
    if (through.isEmpty() && runLocale.isEmpty() && !asProcess)
        return qvdInProcess(arguments, input, false);
    QProcess process;
    process.setWorkingDirectory(fixture->folder.path());
    if (!runLocale.isEmpty())
        process.setProcessEnvironment(environmentIn(runLocale));
#ifndef Q_OS_WIN
    else
        process.setProcessEnvironment(environmentIn(QStringLiteral("C.UTF-8")));
#endif
    bool started = false;
    if (through.isEmpty()) {
        started = startQvd(process, arguments);
    } else {
        process.start(through, QStringList { QStringLiteral(QVD_PROGRAM) } + arguments);
        started = process.waitForStarted(60000);
    }
    process.write(input);
    process.closeWriteChannel();
    if (started && !process.waitForFinished(60000))
        qWarning("qvd did not finish");
    Run run;
    run.exitCode = started && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

Run TestQvd::qvdIn(const QString& locale, const QStringList& arguments)
{
    runLocale = locale;
    const Run run = qvd(arguments);
    runLocale.clear();
    return run;
}

void TestQvd::everyCommandDocumentsItsExitStatus_data()
{
    QTest::addColumn<QString>("command");
    for (const char* command : { "", "show", "export", "import", "set", "diff", "backups", "restore" })
        QTest::newRow(*command ? command : "qvd") << QString::fromLatin1(command);
}

void TestQvd::everyCommandDocumentsItsExitStatus()
{
    QFETCH(QString, command);
    const QStringList words = command.isEmpty() ? QStringList() : QStringList { command };
    const Run help = qvdProcess(words + QStringList { QStringLiteral("--help") });
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.err.isEmpty());
    for (const char* line : { "Exit status:", "0  success", "1  refused", "2  usage error" })
        QVERIFY2(help.out.contains(line), help.out.constData());

    // A usage error: 2, a message on standard error, nothing on standard output.
    const Run wrong = qvdProcess(words + QStringList { QStringLiteral("--no-such-option") });
    QCOMPARE(wrong.exitCode, 2);
    QVERIFY(wrong.out.isEmpty());
    QVERIFY(!wrong.err.isEmpty());
}

void TestQvd::argumentsReachQvdAsWritten_data()
{
    QTest::addColumn<QStringList>("arguments"); // SLOT stands for the slot
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message"); // a part of what it says on standard error
    QTest::addColumn<bool>("quotedShort"); // whether the argument is quoted, and then cut short
    const QString brackets = QString(65000, QLatin1Char('[')) + QString(65000, QLatin1Char(']'));
    const QString slot = QStringLiteral("SLOT");
    // The option library would read an argument in brackets as a list, recursively: 65,000 brackets overflowed the
    // stack, and an argument in brackets was split into two, each applied.
    QTest::newRow("a rule of 65,000 brackets")
        << QStringList { QStringLiteral("set"), slot, brackets } << 1 << QByteArray("expected KIND[FILTER]") << true;
    QTest::newRow("assignments in brackets")
        << QStringList { QStringLiteral("set"), slot, QStringLiteral("[year=1201,month=04]") } << 1
        << QByteArray("argument 1 ([year=1201,month=04]): expected KIND[FILTER].FIELD=VALUE") << true;
    QTest::newRow("a record of 65,000 brackets")
        << QStringList { QStringLiteral("show"), slot, brackets } << 2 << QByteArray("names nothing to show") << true;
    QTest::newRow("records in brackets") << QStringList { QStringLiteral("show"), slot,
                                                          QStringLiteral("[general,knights]") }
                                         << 2 << QByteArray("'[general,knights]' names nothing to show") << true;
    QTest::newRow("record kinds of 65,000 brackets")
        << QStringList { QStringLiteral("export"), slot, QStringLiteral("--records"), brackets } << 2
        << QByteArray("names no records") << true;
    QTest::newRow("a slot of 65,000 brackets")
        << QStringList { QStringLiteral("backups"), brackets } << 0 << QByteArray("File Open Error") << false;
    // As many as one argument may hold: on Linux 128 KiB, on Windows a whole command line 32,767 characters.
#ifdef Q_OS_WIN
    constexpr int ManyFilters = 10000;
#else
    constexpr int ManyFilters = 40000;
#endif
    QTest::newRow("a rule of many filters")
        << QStringList { QStringLiteral("set"), slot,
                         QStringLiteral("knight") + QStringLiteral("[*]").repeated(ManyFilters)
                             + QStringLiteral(".level=+0") }
        << 0 << QByteArray("nothing to change") << true;
    QTest::newRow("assignments after --")
        << QStringList { QStringLiteral("set"),       slot,
                         QStringLiteral("--dry-run"), QStringLiteral("--"),
                         QStringLiteral("year=1201"), QStringLiteral("month=04") }
        << 0 << QByteArray("2 fields would change; nothing written (--dry-run)") << true;
    QTest::newRow("an unknown option after assignments")
        << QStringList { QStringLiteral("set"), slot, QStringLiteral("year=1201"), QStringLiteral("--bogus") } << 2
        << QByteArray("The following argument was not expected: --bogus") << true;
}

// Every argument reaches qvd's own parsers as it was written, whatever it holds, and ends in an exit status of its
// own, quickly, with nothing written; the built program is run, so that a crash shows as one.
void TestQvd::argumentsReachQvdAsWritten()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QFETCH(bool, quotedShort);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^SLOT$")), slot());
    const QStringList before = filesAround();
    const Run run = qvdProcess(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.left(2000).constData());
    if (quotedShort)
        QVERIFY2(run.err.size() < 4000, "a long argument is not echoed whole");
    QCOMPARE(readBytes(slot()), original);
    QCOMPARE(filesAround(), before);
}

#ifndef Q_OS_WIN
void TestQvd::failedOutputFailsTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments"); // SLOT stands for the slot, OTHER for another save, FILE for a CSV
    QTest::addColumn<bool>("writes"); // whether the command would write the slot
    const QString slot = QStringLiteral("SLOT");
    const QString json = QStringLiteral("--json");
    QTest::newRow("export") << QStringList { QStringLiteral("export"), slot } << false;
    QTest::newRow("export --format json")
        << QStringList { QStringLiteral("export"), slot, QStringLiteral("--format"), QStringLiteral("json") } << false;
    QTest::newRow("show") << QStringList { QStringLiteral("show"), slot } << false;
    QTest::newRow("show knight:0") << QStringList { QStringLiteral("show"), slot, QStringLiteral("knight:0") } << false;
    QTest::newRow("show --json") << QStringList { QStringLiteral("show"), slot, json } << false;
    QTest::newRow("diff") << QStringList { QStringLiteral("diff"), slot, QStringLiteral("OTHER") } << false;
    QTest::newRow("diff --json") << QStringList { QStringLiteral("diff"), slot, QStringLiteral("OTHER"), json }
                                 << false;
    QTest::newRow("backups") << QStringList { QStringLiteral("backups"), QStringLiteral("OTHER") } << false;
    QTest::newRow("set --dry-run") << QStringList { QStringLiteral("set"), slot, QStringLiteral("year=1300"),
                                                    QStringLiteral("--dry-run") }
                                   << false;
    QTest::newRow("set") << QStringList { QStringLiteral("set"), slot, QStringLiteral("year=1300") } << true;
    QTest::newRow("set --json") << QStringList { QStringLiteral("set"), slot, QStringLiteral("year=1300"), json }
                                << true;
    QTest::newRow("import") << QStringList { QStringLiteral("import"), slot, QStringLiteral("FILE") } << true;
    QTest::newRow("--help") << QStringList { QStringLiteral("--help") } << false;
    QTest::newRow("set --help") << QStringList { QStringLiteral("set"), QStringLiteral("--help") } << false;
    QTest::newRow("--version") << QStringList { QStringLiteral("--version") } << false;
}

// Standard output that takes nothing (/dev/full: every write fails for want of space): the command says so and
// fails, and a command that would write the slot, whose changes could not be listed, writes nothing.
void TestQvd::failedOutputFailsTheCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, writes);
    QByteArray other = original;
    setField(other, RecordKind::General, "year", 0, fieldOf(original, RecordKind::General, "year", 0) + 1);
    const QString otherPath = file(QStringLiteral("Olvek02.qvd"), other);
    // A backup of the other save, for `backups` to list.
    QCOMPARE(qvd({ QStringLiteral("set"), otherPath, QStringLiteral("year=1400") }).exitCode, 0);
    const QString csv = file(QStringLiteral("level.csv"), "record,index,level\r\nknight,3,7\r\n");
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^SLOT$")), slot());
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OTHER$")), otherPath);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), csv);
    const QStringList before = filesAround();

    QProcess process;
    process.setWorkingDirectory(fixture->folder.path());
    process.setProcessEnvironment(environmentIn(QStringLiteral("C.UTF-8")));
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    QVERIFY(startQvd(process, arguments));
    QVERIFY(process.waitForFinished(60000));
    const QByteArray err = process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.contains("qvd: standard output could not be written: No space left on device\n"), err.constData());
    if (writes)
        QVERIFY2(err.contains("nothing written to " + slot().toUtf8()), err.constData());
    QCOMPARE(readBytes(slot()), original);
    QCOMPARE(filesAround(), before);
}
#endif

// Control characters of a hostile save or file never reach a terminal raw: refusals and whatever is written to a
// terminal show them escaped ("\x1b"); an export to a file or a pipe keeps the save's bytes as they are.
void TestQvd::controlCharactersReachNoTerminalRaw()
{
    // A name that would set the terminal's title, clear its screen and go back to the start of the line.
    const QByteArray name = "\x1b]0;x\x07\x1b[2J\r가";
    const std::string saved = encodeCp949(name.toStdString());
    const int offset = fileOffset(recordNameField(RecordKind::Knight), 2);
    original.replace(offset, int(saved.size()) + 1, QByteArray(saved.c_str(), int(saved.size()) + 1));
    QVERIFY(writeBytes(slot(), original));
    const auto hasNoControls = [](const QByteArray& text) {
        QByteArray rest = text;
        rest.replace("\r\n", "\n");
        for (int i = 0; i < rest.size(); ++i) {
            const auto byte = static_cast<unsigned char>(rest[i]);
            const bool c1 = byte == 0xC2 && i + 1 < rest.size() && static_cast<unsigned char>(rest[i + 1]) >= 0x80
                && static_cast<unsigned char>(rest[i + 1]) <= 0x9F;
            if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F || c1)
                return false;
        }
        return true;
    };
    const QByteArray escaped = "\\x1b]0;x\\x07\\x1b[2J\\x0d가";

    // The export: escaped on a terminal, its bytes as they are elsewhere and in a file.
    const Run shown = qvdOnTerminal({ QStringLiteral("export"), slot() });
    QCOMPARE(shown.exitCode, 0);
    QVERIFY(hasNoControls(shown.out));
    QVERIFY2(shown.out.contains("\r\nknight,2,\"" + escaped + "\","), shown.out.left(600).constData());
    const Run piped = qvd({ QStringLiteral("export"), slot() });
    QVERIFY(piped.out.contains("\r\nknight,2,\"" + name + "\","));
    QCOMPARE(shown.out.size() - piped.out.size(), escaped.size() - name.size());
    const QString exportFile = fixture->path(QStringLiteral("knights.csv"));
    QCOMPARE(qvdOnTerminal({ QStringLiteral("export"), slot(), QStringLiteral("-o"), exportFile }).exitCode, 0);
    QCOMPARE(readBytes(exportFile), piped.out);
    for (const QStringList& arguments :
         { QStringList { QStringLiteral("show"), slot(), QStringLiteral("knight:2") },
           QStringList { QStringLiteral("show"), slot(), QStringLiteral("knights") },
           QStringList { QStringLiteral("show"), slot(), QStringLiteral("knight:2"), QStringLiteral("--json") } }) {
        const Run run = qvdOnTerminal(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(hasNoControls(run.out), qPrintable(arguments.join(QLatin1Char(' '))));
    }

    // Refusals quote cells, names and arguments escaped, on a terminal or not.
    struct Refused
    {
        QStringList arguments;
        QByteArray shown;
    };
    const QString csv = file(QStringLiteral("hostile.csv"),
                             "record,index,name,level\r\nknight,2,\x1b]0;y\x07,\x1b[2J\r\nknight,3,,\xc2\x9b"
                             "31m\r\n");
    const QString json
        = file(QStringLiteral("hostile.json"), "{\"knights\": [{\"index\": 2, \"name\": \"a\\u0000b\\u009b\"}]}");
    const Refused refusals[] = {
        { { QStringLiteral("import"), slot(), csv }, "'\\x1b[2J'" },
        { { QStringLiteral("import"), slot(), csv }, "not '\\x1b]0;y\\x07'" },
        { { QStringLiteral("import"), slot(), csv }, "'\\u009b31m'" },
        { { QStringLiteral("import"), slot(), json }, "not 'a\\x00b\\u009b'" },
        { { QStringLiteral("set"), slot(), QStringLiteral("knight:2.level=\x1b[2J") },
          "argument 1 (knight:2.level=\\x1b[2J)" },
    };
    for (const Refused& refused : refusals) {
        const Run run = qvd(refused.arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(refused.shown), run.err.constData());
        QVERIFY2(hasNoControls(run.err), run.err.constData());
    }
    QCOMPARE(readBytes(slot()), original);
}

void TestQvd::exportThenImportLeavesTheSlotAsItWas_data()
{
    QTest::addColumn<QStringList>("exportOptions");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("CSV") << QStringList() << QStringLiteral("all.csv");
    QTest::newRow("CSV without byte order mark")
        << QStringList { QStringLiteral("--no-bom") } << QStringLiteral("plain.csv");
    QTest::newRow("CSV of the cities") << QStringList { QStringLiteral("--records"), QStringLiteral("cities") }
                                       << QStringLiteral("cities.csv");
    QTest::newRow("JSON") << QStringList { QStringLiteral("--format"), QStringLiteral("json") }
                          << QStringLiteral("all.json");
}

void TestQvd::exportThenImportLeavesTheSlotAsItWas()
{
    QFETCH(QStringList, exportOptions);
    QFETCH(QString, fileName);
    const Run exported = qvd(QStringList { QStringLiteral("export"), slot() } + exportOptions);
    QCOMPARE(exported.exitCode, 0);
    QVERIFY(exported.err.isEmpty());
    if (fileName.endsWith(QLatin1String(".csv")))
        QCOMPARE(exported.out.startsWith("\xEF\xBB\xBF"), !exportOptions.contains(QStringLiteral("--no-bom")));

    const Run imported = qvd({ QStringLiteral("import"), slot(), file(fileName, exported.out) });
    QCOMPARE(imported.exitCode, 0);
    QVERIFY(imported.out.isEmpty());
    QVERIFY2(imported.err.contains("nothing to change"), imported.err.constData());
    // Nothing written, not even a backup: the out-of-list bytes stay as they were.
    QCOMPARE(readBytes(slot()), original);
    QVERIFY(fixture->backups().isEmpty());
}

void TestQvd::exportThenImportCarriesEveryListValue_data()
{
    QTest::addColumn<QStringList>("exportOptions");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("CSV") << QStringList() << QStringLiteral("every.csv");
    QTest::newRow("JSON") << QStringList { QStringLiteral("--format"), QStringLiteral("json") }
                          << QStringLiteral("every.json");
}

void TestQvd::exportThenImportCarriesEveryListValue()
{
    QFETCH(QStringList, exportOptions);
    QFETCH(QString, fileName);
    // Every byte of every list on some record, with two bytes outside each list and 37 and 255 beside them: knight k
    // has status k and location k, city c nation c and size c, as far as they go.
    struct ListField
    {
        RecordKind kind;
        const char* key;
    };
    const ListField lists[] = { { RecordKind::Knight, "status" },
                                { RecordKind::Knight, "location" },
                                { RecordKind::City, "nation" },
                                { RecordKind::City, "size" } };
    QByteArray every = original;
    for (const ListField& list : lists) {
        const int count = fieldNamed(list.kind, list.key).list->count;
        for (int index = 0; index < recordTable(list.kind).count; ++index) {
            const int value = index < count + 2 ? index : index == count + 2 ? 37 : index == count + 3 ? 255 : 0;
            setField(every, list.kind, list.key, index, value);
        }
    }
    // City 1's name is empty and cities 2 and 3 share one: the knights there are written by their explicit forms.
    every[fileOffset(recordNameField(RecordKind::City), 1)] = '\0';
    const int third = fileOffset(recordNameField(RecordKind::City), 3);
    every.replace(
        third, recordNameField(RecordKind::City).length,
        every.mid(fileOffset(recordNameField(RecordKind::City), 2), recordNameField(RecordKind::City).length));

    for (const int month : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 37, 255 }) {
        setField(every, RecordKind::General, "month", 0, month);
        QVERIFY(writeBytes(slot(), every));
        const Run exported = qvd(QStringList { QStringLiteral("export"), slot() } + exportOptions);
        QCOMPARE(exported.exitCode, 0);
        // The month as the window shows it, or its explicit form.
        const QString shown = month < 12 ? QStringLiteral("%1").arg(month + 1, 2, 10, QLatin1Char('0'))
                                         : QStringLiteral("#%1").arg(month);
        if (exportOptions.isEmpty()) {
            const CsvSheet sheet = CsvSheet::parse(exported.out);
            QCOMPARE(sheet.rows[1][sheet.rows[0].indexOf(QStringLiteral("month"))], shown);
        } else {
            QCOMPARE(QJsonDocument::fromJson(exported.out)[QLatin1String("general")][QLatin1String("month")].toString(),
                     shown);
        }
        // As exported, and (CSV) as a spreadsheet saves it again: "05" as 5.
        QList<QByteArray> spellings { exported.out };
        if (exportOptions.isEmpty())
            spellings << respelt(CsvSheet::parse(exported.out), AsLibreOffice);
        for (const QByteArray& spelling : spellings) {
            const QString path = file(fileName, spelling);
            QVERIFY(writeBytes(slot(), every));

            // Into the slot it came from: nothing to change.
            const Run same = qvd({ QStringLiteral("import"), slot(), path });
            QCOMPARE(same.exitCode, 0);
            QVERIFY2(same.err.contains("nothing to change"), same.err.constData());
            QCOMPARE(readBytes(slot()), every);

            // Into the slot with every list position moved on by one: it comes back byte for byte. (A byte outside
            // its list is taken only by a slot that holds it, so those stay.)
            QByteArray moved = every;
            for (const RecordField& field : Fields) {
                if (field.kind != ValueKind::ListPosition)
                    continue;
                for (int index = 0; index < recordTable(field.record).count; ++index) {
                    const int value = fieldOf(every, field.record, field.key, index);
                    if (value < field.list->count)
                        setField(moved, field.record, field.key, index, (value + 1) % field.list->count);
                }
            }
            QVERIFY(writeBytes(slot(), moved));
            const Run imported = qvd({ QStringLiteral("import"), slot(), path });
            QCOMPARE(imported.exitCode, 0);
            QCOMPARE(readBytes(slot()), every);
        }
    }
}

void TestQvd::spreadsheetsSpellingImportsAsExported_data()
{
    QTest::addColumn<QString>("records"); // export --records
    QTest::addColumn<int>("how"); // Respelling
    const QList<std::pair<const char*, int>> spellings {
        { "text quoted", QuotedText },
        { "no byte order mark", NoByteOrderMark },
        { "LF line ends", LineFeeds },
        { "no leading zeros", NoLeadingZeros },
        { "empty cells at the ends left out", TrailingCellsDropped },
        { "an empty column added", EmptyColumnAdded },
        { "as LibreOffice saves it", AsLibreOffice },
        { "as LibreOffice, empty cells left out", AsLibreOffice | TrailingCellsDropped },
        { "as Excel saves CSV UTF-8", NoLeadingZeros },
    };
    for (const char* records : { "general", "knights", "cities", "general,knights,cities" }) {
        for (const auto& [name, how] : spellings)
            QTest::addRow("%s, %s", records, name) << QString::fromLatin1(records) << how;
    }
}

// An export that a spreadsheet opened and saved again, re-spelt its own way, imports with nothing to change; with one
// cell changed in it, with exactly that change.
void TestQvd::spreadsheetsSpellingImportsAsExported()
{
    QFETCH(QString, records);
    QFETCH(int, how);
    // Names a spreadsheet reads as numbers: knight 4's, which it writes as 7, and city 3's, a knight's location too.
    for (const auto& [kind, index, name] : { std::make_tuple(RecordKind::Knight, 4, QByteArray("007")),
                                             std::make_tuple(RecordKind::City, 3, QByteArray("0012")) }) {
        const NameField& field = recordNameField(kind);
        original.replace(fileOffset(field, index), field.length, name.leftJustified(field.length, '\0'));
    }
    setField(original, RecordKind::Knight, "location", 6, 3);
    QVERIFY(writeBytes(slot(), original));
    const Run exported = qvd({ QStringLiteral("export"), slot(), QStringLiteral("--records"), records });
    QCOMPARE(exported.exitCode, 0);
    const CsvSheet sheet = CsvSheet::parse(exported.out);

    const Run same = qvd({ QStringLiteral("import"), slot(), file(QStringLiteral("same.csv"), respelt(sheet, how)) });
    QCOMPARE(same.exitCode, 0);
    QVERIFY2(same.err.contains("nothing to change"), same.err.constData());
    QCOMPARE(readBytes(slot()), original);

    // One cell changed: the general block's year, or knight 5's health, or city 3's money.
    const bool general = records == QLatin1String("general");
    const bool cities = records == QLatin1String("cities");
    const RecordKind kind = general ? RecordKind::General : cities ? RecordKind::City : RecordKind::Knight;
    const char* key = general ? "year" : cities ? "money" : "health";
    const int index = general ? 0 : cities ? 3 : 5;
    const int value = fieldOf(original, kind, key, index) == 1 ? 2 : 1;
    CsvSheet changed = sheet;
    changed.set(QLatin1String(recordKindName(kind)), index, QLatin1String(key), QString::number(value));
    QByteArray expected = original;
    setField(expected, kind, key, index, value);
    const Run imported
        = qvd({ QStringLiteral("import"), slot(), file(QStringLiteral("changed.csv"), respelt(changed, how)) });
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.out.count('\n'), 2); // a heading, the one change
    QCOMPARE(readBytes(slot()), expected);
}

void TestQvd::windowAndSetReadTheSameText_data()
{
    // The text is typed into the drop-down and saved, and given to set and in a CSV cell to import for the same field
    // of the same record.
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spelt"); // what set and import are given, where it is not `text`: a spreadsheet's
    QTest::addColumn<QByteArray>("city4"); // city 4's name in the save, where it is another (in UTF-8)
    QTest::addColumn<int>("stored"); // by all three
    QTest::addColumn<int>("windowStored"); // by the window, where it differs: -1 for none

    const auto both = [](const char* control, RecordKind kind, const char* key, const QString& text, int stored) {
        QTest::addRow("%s %s", key, qPrintable(text))
            << QByteArray(control) << int(kind) << QByteArray(key) << text << QString() << QByteArray() << stored << -1;
    };
    // The month list is list-only in the window: it takes the entry "05", where a spreadsheet leaves 5.
    for (int month = 0; month < 12; ++month) {
        const QString entry = QStringLiteral("%1").arg(month + 1, 2, 10, QLatin1Char('0'));
        both("MonthData", RecordKind::General, "month", entry, month);
        QTest::addRow("month %s as a spreadsheet leaves it", qPrintable(entry))
            << QByteArray("MonthData") << int(RecordKind::General) << QByteArray("month") << entry
            << QString::number(month + 1) << QByteArray() << month << -1;
    }
    // A city named as a number: the window selects it by its name, and set and import take the number a spreadsheet
    // leaves of it ("07" as 7) for it. (Typed whole, a text that selects no entry leaves the window's list without a
    // selection, 255, as it always did.)
    QTest::newRow("location of a city named 07, as a spreadsheet leaves it")
        << QByteArray("CityData") << int(RecordKind::Knight) << QByteArray("location") << QStringLiteral("07")
        << QStringLiteral("7") << QByteArray("07") << 4 << -1;
    both("KnightStatusData", RecordKind::Knight, "status", QStringLiteral("0"), 0);
    both("KnightStatusData", RecordKind::Knight, "status", QStringLiteral("현역(IDLE)"), 2);
    both("KnightStatusData", RecordKind::Knight, "status", QStringLiteral("현역(idle)"), 2);
    both("KnightStatusData", RecordKind::Knight, "status", QStringLiteral("3"), 3);
    both("KnightStatusData", RecordKind::Knight, "status", QStringLiteral("포로(5)"), 5);
    both("KnightStatusData", RecordKind::Knight, "status", QStringLiteral("20"), 20);
    both("CityNation", RecordKind::City, "nation", QStringLiteral("세르빈왕국"), 0);
    both("CityNation", RecordKind::City, "nation", QStringLiteral("보르케"), 8);
    both("CitySizeData", RecordKind::City, "size", QStringLiteral("0"), 0);
    both("CitySizeData", RecordKind::City, "size", QStringLiteral("8"), 8);
    // A city whose name no name before it begins with, so that typing it whole selects it.
    const std::vector<std::string> cities = sampleCityNames(5);
    for (int city = 21; city > 0; --city) {
        const QString name = QString::fromStdString(cities[std::size_t(city)]);
        const bool first = std::none_of(cities.begin(), cities.begin() + city, [&](const std::string& earlier) {
            return QString::fromStdString(earlier).startsWith(name, Qt::CaseInsensitive);
        });
        if (first && !name.isEmpty()) {
            both("CityData", RecordKind::Knight, "location", name, city);
            break;
        }
    }
    // The window's lists hold only their entries: "#10" is none, so the month list keeps its month (12, outside the
    // list) and the status list is left with no selection (255), where set takes the byte 10.
    QTest::newRow("month #10") << QByteArray("MonthData") << int(RecordKind::General) << QByteArray("month")
                               << QStringLiteral("#10") << QString() << QByteArray() << 10 << 12;
    QTest::newRow("status #10") << QByteArray("KnightStatusData") << int(RecordKind::Knight) << QByteArray("status")
                                << QStringLiteral("#10") << QString() << QByteArray() << 10 << 255;
}

void TestQvd::windowAndSetReadTheSameText()
{
    QFETCH(QByteArray, control);
    QFETCH(int, kind);
    QFETCH(QByteArray, key);
    QFETCH(QString, text);
    QFETCH(QString, spelt);
    QFETCH(QByteArray, city4);
    QFETCH(int, stored);
    QFETCH(int, windowStored);
    const RecordKind record = RecordKind(kind);
    if (spelt.isEmpty())
        spelt = text;
    if (!city4.isEmpty()) {
        const NameField& name = recordNameField(RecordKind::City);
        original.replace(fileOffset(name, 4), name.length, city4.leftJustified(name.length, '\0'));
        QVERIFY(writeBytes(slot(), original));
    }

    fixture->start();
    fixture->open();
    fixture->control<QTabWidget>("PageControl1")
        ->setCurrentIndex(record == RecordKind::General      ? 0
                              : record == RecordKind::Knight ? 1
                                                             : 2);
    auto* box = fixture->control<QComboBox>(control.constData());
    box->setFocus();
    if (box->lineEdit())
        box->lineEdit()->selectAll();
    typeCharacters(QApplication::focusWidget(), text);
    fixture->click("Button2");
    QVERIFY(fixture->boxes.seen.isEmpty());
    const int byWindow = fieldOf(readBytes(slot()), record, key.constData(), 0);
    fixture->click("Button3");

    QVERIFY(writeBytes(slot(), original));
    const QString target = record == RecordKind::General
        ? QString::fromLatin1(key)
        : QStringLiteral("%1:0.%2").arg(QLatin1String(recordKindName(record)), QLatin1String(key));
    const Run set = qvd({ QStringLiteral("set"), slot(), target + QLatin1Char('=') + spelt });
    QCOMPARE(set.exitCode, 0);
    const int bySet = fieldOf(readBytes(slot()), record, key.constData(), 0);

    // In a cell as a spreadsheet writes one: text in quotes, a number as it is.
    QVERIFY(writeBytes(slot(), original));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString cell = digits.match(spelt).hasMatch() ? spelt : QLatin1Char('"') + spelt + QLatin1Char('"');
    const QString sheet = QStringLiteral("\"record\",\"index\",\"%1\"\n\"%2\",0,%3\n")
                              .arg(QLatin1String(key), QLatin1String(recordKindName(record)), cell);
    const Run imported = qvd({ QStringLiteral("import"), slot(), file(QStringLiteral("cell.csv"), sheet.toUtf8()) });
    QVERIFY2(imported.exitCode == 0, imported.err.constData());
    const int byImport = fieldOf(readBytes(slot()), record, key.constData(), 0);

    QCOMPARE(bySet, stored);
    QCOMPARE(byImport, stored);
    QCOMPARE(byWindow, windowStored < 0 ? stored : windowStored);
}

void TestQvd::namesLikeFormulasAreExportedAsText_data()
{
    // The name knight 2, city 1 and the lord are given, its CSV cell, and a cell that is another name (in UTF-8).
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("changed");
    const QByteArray rest = "1+1가";
    for (const char first : { '=', '+', '-', '@' })
        QTest::newRow(QByteArray(1, first).constData())
            << first + rest << QByteArray("'") + first + rest << QByteArray("'") + first + "1+2가";
    QTest::newRow("tab") << '\t' + rest << "'\t" + rest << "'\t" + rest + "1";
    QTest::newRow("carriage return") << '\r' + rest << "\"'\r" + rest + "\""
                                     << "\"'\r" + rest + "1\"";
    // A name that begins otherwise is as it is; an apostrophe before it is a change.
    QTest::newRow("ordinary") << 'x' + rest << 'x' + rest << "'x" + rest;
}

void TestQvd::namesLikeFormulasAreExportedAsText()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, changed);
    const std::string saved = encodeCp949(name.toStdString());
    for (const int offset :
         { fileOffset(recordNameField(RecordKind::Knight), 2), fileOffset(recordNameField(RecordKind::City), 1),
           fileOffset(recordNameField(RecordKind::General)) })
        original.replace(offset, int(saved.size()) + 1, QByteArray(saved.c_str(), int(saved.size()) + 1));
    QVERIFY(writeBytes(slot(), original));

    const Run exported = qvd({ QStringLiteral("export"), slot() });
    QCOMPARE(exported.exitCode, 0);
    for (const QByteArray row : { "\r\ngeneral,0,", "\r\nknight,2,", "\r\ncity,1," })
        QVERIFY2(exported.out.contains(row + cell + ','), exported.out.left(400).constData());
    // JSON is not read as formulas: the name as it is.
    const Run json = qvd({ QStringLiteral("export"), slot(), QStringLiteral("--format"), QStringLiteral("json") });
    QCOMPARE(QJsonDocument::fromJson(json.out)[QLatin1String("knights")][2][QLatin1String("name")].toString(),
             QString::fromUtf8(name));

    // The export as it is, and the names as the save holds them (quoted, for a leading blank), change nothing.
    QByteArray unescaped = exported.out;
    for (const QByteArray row : { "\r\ngeneral,0,", "\r\nknight,2,", "\r\ncity,1," })
        unescaped.replace(row + cell + ',', row + '"' + name + "\",");
    for (const QByteArray& text : { exported.out, unescaped }) {
        const Run imported = qvd({ QStringLiteral("import"), slot(), file(QStringLiteral("names.csv"), text) });
        QCOMPARE(imported.exitCode, 0);
        QVERIFY2(imported.err.contains("nothing to change"), imported.err.constData());
        QCOMPARE(readBytes(slot()), original);
    }

    // Another name is refused, with or without the apostrophe.
    QByteArray edited = exported.out;
    edited.replace("\r\nknight,2," + cell + ',', "\r\nknight,2," + changed + ',');
    const Run refused = qvd({ QStringLiteral("import"), slot(), file(QStringLiteral("changed.csv"), edited) });
    QCOMPARE(refused.exitCode, 1);
    // The name's tab or carriage return is quoted back escaped, as every control character is.
    QByteArray shownName = name;
    shownName.replace('\t', "\\x09").replace('\r', "\\x0d");
    QVERIFY2(refused.err.contains("the name of knight 2 is '" + shownName + "' in the save"), refused.err.constData());
    QVERIFY(refused.err.contains("names cannot be changed"));
    QCOMPARE(readBytes(slot()), original);
    QVERIFY(fixture->backups().isEmpty());
}

void TestQvd::editedExportChangesExactlyThoseFields_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("CSV") << false;
    QTest::newRow("JSON") << true;
}

void TestQvd::editedExportChangesExactlyThoseFields()
{
    QFETCH(bool, json);
    const QStringList format
        = json ? QStringList { QStringLiteral("--format"), QStringLiteral("json") } : QStringList();
    const Run exported = qvd(QStringList { QStringLiteral("export"), slot() } + format);
    QCOMPARE(exported.exitCode, 0);

    // Knight 5's attack and status, city 3's money and nation, the year; the out-of-list bytes are left as exported.
    QByteArray edited;
    if (json) {
        QJsonObject document = QJsonDocument::fromJson(exported.out).object();
        QJsonObject general = document[QLatin1String("general")].toObject();
        general[QLatin1String("year")] = 1999;
        document[QLatin1String("general")] = general;
        QJsonArray knights = document[QLatin1String("knights")].toArray();
        QJsonObject knight = knights[5].toObject();
        knight[QLatin1String("attack")] = 4321;
        knight[QLatin1String("status")] = QStringLiteral("포로(5)");
        knights[5] = knight;
        document[QLatin1String("knights")] = knights;
        QJsonArray cities = document[QLatin1String("cities")].toArray();
        QJsonObject city = cities[3].toObject();
        city[QLatin1String("money")] = 65535;
        city[QLatin1String("nation")] = 8;
        cities[3] = city;
        document[QLatin1String("cities")] = cities;
        edited = QJsonDocument(document).toJson();
    } else {
        CsvSheet sheet = CsvSheet::parse(exported.out);
        sheet.set(QStringLiteral("general"), 0, QStringLiteral("year"), QStringLiteral("1999"));
        sheet.set(QStringLiteral("knight"), 5, QStringLiteral("attack"), QStringLiteral("4321"));
        sheet.set(QStringLiteral("knight"), 5, QStringLiteral("status"), QStringLiteral("5"));
        sheet.set(QStringLiteral("city"), 3, QStringLiteral("money"), QStringLiteral("65535"));
        sheet.set(QStringLiteral("city"), 3, QStringLiteral("nation"), QStringLiteral("8"));
        edited = sheet.text();
    }
    QByteArray expected = original;
    setField(expected, RecordKind::General, "year", 0, 1999);
    setField(expected, RecordKind::Knight, "attack", 5, 4321);
    setField(expected, RecordKind::Knight, "status", 5, 5);
    setField(expected, RecordKind::City, "money", 3, 65535);
    setField(expected, RecordKind::City, "nation", 3, 8);
    QVERIFY(expected != original);

    const QString path = file(json ? QStringLiteral("edited.json") : QStringLiteral("edited.csv"), edited);
    const Run dryRun = qvd({ QStringLiteral("import"), QStringLiteral("--dry-run"), slot(), path });
    QCOMPARE(dryRun.exitCode, 0);
    QCOMPARE(readBytes(slot()), original);
    QCOMPARE(dryRun.out.count('\n'), 1 + changedFields(original, expected)); // a heading, a line per change

    const Run imported = qvd({ QStringLiteral("import"), slot(), path });
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.out, dryRun.out);
    QCOMPARE(readBytes(slot()), expected);
    // The bytes replaced are the first backup.
    QCOMPARE(fixture->backups().size(), 1);
    QCOMPARE(readBytes(fixture->backupFolder() + QLatin1Char('/') + fixture->backups()[0]), original);

    // The window shows them.
    fixture->start();
    fixture->open();
    QCOMPARE(fixture->control<QLineEdit>("YearData")->text(), QStringLiteral("1999"));
    for (int i = 0; i < 5; ++i)
        fixture->click("Button4");
    QCOMPARE(fixture->control<QLineEdit>("AtkData")->text(), QStringLiteral("4321"));
    QCOMPARE(fixture->control<QComboBox>("KnightStatusData")->currentText(), QStringLiteral("포로(5)"));
    for (int i = 0; i < 3; ++i)
        fixture->click("Next");
    QCOMPARE(fixture->control<QLineEdit>("CityMoneyData")->text(), QStringLiteral("65535"));
    QCOMPARE(fixture->control<QComboBox>("CityNation")->currentText(), QStringLiteral("보르케"));
}

void TestQvd::setByIndexAndByName()
{
    const std::vector<std::string> knightNames = sampleKnightNames(5);
    const std::vector<std::string> cityNames = sampleCityNames(5);
    const int knight = uniquelyNamedKnight(knightNames);
    QVERIFY(knight > 3);
    const QString knightName = QString::fromStdString(knightNames[std::size_t(knight)]);
    const QString city7 = QString::fromStdString(cityNames[7]);

    const Run set = qvd({ QStringLiteral("set"), slot(), QStringLiteral("knight:3.attack=200"),
                          QStringLiteral("knight:%1.health=$3E7").arg(knightName),
                          QStringLiteral("knight:%1.location=%2").arg(knightName, city7),
                          QStringLiteral("knight:3.status=현역(IDLE)"),
                          QStringLiteral("city:%1.money=65535").arg(city7), QStringLiteral("month=12") });
    QCOMPARE(set.exitCode, 0);
    QByteArray expected = original;
    setField(expected, RecordKind::Knight, "attack", 3, 200);
    setField(expected, RecordKind::Knight, "health", knight, 999);
    setField(expected, RecordKind::Knight, "location", knight, 7);
    setField(expected, RecordKind::Knight, "status", 3, 2);
    setField(expected, RecordKind::City, "money", 7, 65535);
    setField(expected, RecordKind::General, "month", 0, 11);
    QCOMPARE(readBytes(slot()), expected);
    // Each change on a line of its own on standard output, named by record, name and key.
    QVERIFY2(set.out.contains(QStringLiteral("knight %1").arg(knight).toUtf8()), set.out.constData());
    QVERIFY(set.out.contains(knightName.toUtf8()));
    QCOMPARE(set.out.count('\n'), 1 + changedFields(original, expected));
    // A list field's change is listed as its entries, as show and the exports write them: the city by name, the
    // month as the window shows it.
    const QStringList listed = QString::fromUtf8(set.out).split(QLatin1Char('\n'));
    QVERIFY2(listed.filter(QStringLiteral("location")).value(0).trimmed().endsWith(city7), set.out.constData());
    QVERIFY2(listed.filter(QStringLiteral("month")).value(0).trimmed().endsWith(QStringLiteral("12")),
             set.out.constData());

    // Every knight at once; a value equal to the slot's changes nothing, even a position outside its list.
    const Run all = qvd({ QStringLiteral("set"), slot(), QStringLiteral("knight:*.level=99"),
                          QStringLiteral("knight:0.status=21"), QStringLiteral("--json") });
    QCOMPARE(all.exitCode, 0);
    const QJsonArray changes = QJsonDocument::fromJson(all.out).object()[QLatin1String("changes")].toArray();
    int changed = 0;
    for (int k = 0; k < recordCount(RecordKind::Knight); ++k) {
        QCOMPARE(fieldOf(readBytes(slot()), RecordKind::Knight, "level", k), 99);
        changed += fieldOf(expected, RecordKind::Knight, "level", k) != 99;
    }
    QCOMPARE(changes.size(), changed);
    QCOMPARE(changes[0].toObject().keys(), QStringList({ "field", "index", "name", "new", "old", "record" }));
    QVERIFY(changes[0].toObject()[QLatin1String("new")].isDouble());
    QCOMPARE(fieldOf(readBytes(slot()), RecordKind::Knight, "status", 0), 21);
}

void TestQvd::setByRule_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(BulkRuleCases)); ++row)
        QTest::newRow(BulkRuleCases[row].tag) << row;
}

void TestQvd::setByRule()
{
    // The rules of the save library's table, through the real qvd: the fields it writes, or its refusal once.
    QFETCH(int, row);
    const BulkRuleCase& expected = BulkRuleCases[row];
    const QByteArray before = sampleSaveBytes(bulkRuleSampleOptions());
    QVERIFY(writeBytes(slot(), before));
    const QString rule = QString::fromUtf8(expected.rule);
    const Run run = qvd({ QStringLiteral("set"), slot(), rule });
    const QByteArray after = readBytes(slot());
    if (expected.refusal) {
        QCOMPARE(run.exitCode, 1);
        const QString line = QStringLiteral("argument 1 (%1): %2\n").arg(rule, QString::fromUtf8(expected.refusal));
        // Standard error is text: on Windows its lines end in CR LF.
        QCOMPARE(QString::fromUtf8(run.err).remove(QLatin1Char('\r')),
                 line + QStringLiteral("qvd: nothing written to %1\n").arg(slot()));
        QCOMPARE(after, before);
        // The same refusal in Korean under a Korean locale, at the same place.
        const Run korean = qvdIn(QStringLiteral("ko_KR.UTF-8"), { QStringLiteral("set"), slot(), rule });
        QCOMPARE(korean.exitCode, 1);
        QCOMPARE(QString::fromUtf8(korean.err).remove(QLatin1Char('\r')),
                 QStringLiteral("인수 1 (%1): %2\n").arg(rule, QString::fromUtf8(expected.koreanRefusal))
                     + QStringLiteral("qvd: %1에 아무것도 쓰지 않았습니다\n").arg(slot()));
        QCOMPARE(readBytes(slot()), before);
        return;
    }
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(changedFields(before, after), expected.editCount);
    for (const QString& edit : QString::fromUtf8(expected.firstEdits).split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        // "knight 45 health 1466>1918"
        const QStringList parts = edit.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 4);
        RecordKind kind = RecordKind::General;
        QVERIFY(recordKindNamed(parts[0].toStdString(), kind));
        const QByteArray key = parts[2].toLatin1();
        const int index = parts[1].toInt();
        QCOMPARE(fieldOf(before, kind, key.constData(), index), parts[3].section(QLatin1Char('>'), 0, 0).toInt());
        QCOMPARE(fieldOf(after, kind, key.constData(), index), parts[3].section(QLatin1Char('>'), 1, 1).toInt());
    }
}

void TestQvd::setRulesBesideOlderForms()
{
    const QByteArray before = sampleSaveBytes(bulkRuleSampleOptions());
    QVERIFY(writeBytes(slot(), before));
    // A refused rule is said once, whatever the records it concerns, and stops the others and the older forms too.
    const QString refused = QStringLiteral("knight[*].level=+200");
    const Run run = qvd({ QStringLiteral("set"), slot(), QStringLiteral("city[*].food=30000"), refused,
                          QStringLiteral("knight:3.체력=5") });
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    QCOMPARE(err.count(QStringLiteral("would leave")), 1);
    QVERIFY2(err.startsWith(QStringLiteral("argument 2 (%1): would leave 0-255 for knights ").arg(refused)),
             qPrintable(err));
    QCOMPARE(err.count(QLatin1Char('\n')), 2);
    QCOMPARE(readBytes(slot()), before);

    // Rules and the older forms together; a field by its Korean label in either; a rule and an older form that
    // agree on a field's value are one change.
    const Run set = qvd({ QStringLiteral("set"), slot(), QStringLiteral("knight[name=아드].공격력=1000"),
                          QStringLiteral("knight:17.attack=1000"), QStringLiteral("knight:3.체력=5"),
                          QStringLiteral("년=1250"), QStringLiteral("--json") });
    QCOMPARE(set.exitCode, 0);
    const QByteArray after = readBytes(slot());
    QCOMPARE(fieldOf(after, RecordKind::Knight, "attack", 17), 1000);
    QCOMPARE(fieldOf(after, RecordKind::Knight, "health", 3), 5);
    QCOMPARE(fieldOf(after, RecordKind::General, "year", 0), 1250);
    QCOMPARE(changedFields(before, after), 3);
    QCOMPARE(QJsonDocument::fromJson(set.out).object()[QLatin1String("changes")].toArray().size(), 3);

    // A rule and another argument that give a record's field different values are refused, once for the rule, even
    // where the rule's value is the one the slot holds.
    const Run disagree = qvd({ QStringLiteral("set"), slot(), QStringLiteral("knight:17.attack=5"),
                               QStringLiteral("knight[name=아드].attack=1000") });
    QCOMPARE(disagree.exitCode, 1);
    QVERIFY2(QString::fromUtf8(disagree.err)
                 .remove(QLatin1Char('\r'))
                 .contains(QStringLiteral("argument 2 (knight[name=아드].attack=1000): attack of knight 17 아드 is "
                                          "given another value already, at argument 1 (knight:17.attack=5)\n")),
             disagree.err.constData());
    const Run rules = qvd({ QStringLiteral("set"), slot(), QStringLiteral("knight[*].level=1"),
                            QStringLiteral("knight[level<10].level=2") });
    QCOMPARE(rules.exitCode, 1);
    QCOMPARE(rules.err.count('\n'), 2);
    QVERIFY2(rules.err.contains("argument 2 (knight[level<10].level=2): level of knights "), rules.err.constData());
    QCOMPARE(readBytes(slot()), after);
}

#ifndef Q_OS_WIN
void TestQvd::rulesQuotedForTheShell()
{
    // The rules as the documentation writes them, through a shell: in single quotes, [ ] < > reach qvd as they are.
    const QByteArray before = sampleSaveBytes(bulkRuleSampleOptions());
    QVERIFY(writeBytes(slot(), before));
    QProcess shell;
    shell.setWorkingDirectory(fixture->folder.path());
    shell.start(QStringLiteral("/bin/sh"),
                { QStringLiteral("-c"),
                  QStringLiteral("\"$0\" set \"$1\" 'knight[status=현역(IDLE)][level<10].level=+10' "
                                 "'city[nation=보르케].money=max'"),
                  QStringLiteral(QVD_PROGRAM), slot() });
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.exitCode(), 0);
    const QByteArray after = readBytes(slot());
    // As the save library's table of cases has them: knight 2 and city 1 are the first each changes.
    const auto editsOf = [](std::string_view rule) {
        for (const BulkRuleCase& given : BulkRuleCases) {
            if (rule == given.rule)
                return given.editCount;
        }
        return -1;
    };
    QCOMPARE(changedFields(before, after),
             editsOf("knight[status=현역(IDLE)][level<10].level=+10") + editsOf("city[nation=보르케].money=max"));
    QCOMPARE(fieldOf(after, RecordKind::Knight, "level", 2), fieldOf(before, RecordKind::Knight, "level", 2) + 10);
    QCOMPARE(fieldOf(after, RecordKind::City, "money", 1), 65535);
    // Nothing was taken as a redirection.
    QCOMPARE(QDir(fixture->folder.path()).entryList({ QStringLiteral("10*"), QStringLiteral("level*") }, QDir::Files),
             QStringList());
}
#endif

void TestQvd::refusedInputWritesNothing_data()
{
    QTest::addColumn<QString>("fileName"); // empty: the arguments alone
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments"); // after "set SLOT" when there is no file
    QTest::addColumn<QString>("message"); // the refusal, with its place; %1 is the file's path

    const QStringList none;
    const QByteArray header = "record,index,name,attack,level,status\r\n";
    const QString knight3 = QString::fromStdString(sampleKnightNames(5)[3]);
    // Each file holds a valid change beside the refused one: nothing at all is written.
    const QByteArray valid = "knight,1,,4444,,\r\n";
    QTest::newRow("two-byte field over 65535") << "in.csv" << header + valid + "knight,3,,70000,,\r\n"
                                               << none << "%1:3:11: 70000 is out of range for attack (0-65535)";
    QTest::newRow("one-byte field over 255") << "in.csv" << header + valid + "knight,3,,,300,\r\n"
                                             << none << "%1:3:12: 300 is out of range for level (0-255)";
    QTest::newRow("negative") << "in.csv" << header + valid + "knight,3,,-1,,\r\n"
                              << none << "%1:3:11: -1 is out of range for attack (0-65535)";
    QTest::newRow("position beyond its list") << "in.csv" << header + valid + "knight,3,,,,21\r\n"
                                              << none << "%1:3:13: 21 is not a position in the status list (0-20)";
    QTest::newRow("not a number") << "in.csv" << header + valid + "knight,3,,abc,,\r\n"
                                  << none << "%1:3:11: 'abc' is not a valid integer value";
    QTest::newRow("changed name") << "in.csv" << header + valid + "knight,3,홍길동,,,\r\n"
                                  << none
                                  << QStringLiteral("%1:3:10: the name of knight 3 is '%2' in the save, not '홍길동': "
                                                    "names cannot be changed")
                                         .arg(QStringLiteral("%1"), knight3);
    QTest::newRow("unknown column") << "in.csv" << QByteArray("record,index,atack\r\nknight,1,5\r\n") << none
                                    << "%1:1:14: unknown column 'atack'";
    QTest::newRow("field of another kind") << "in.csv" << header + valid + "city,3,,5,,\r\n"
                                           << none << "%1:3:9: city 3 has no field 'attack'";
    QTest::newRow("row index past the table") << "in.csv" << header + valid + "knight,247,,5,,\r\n"
                                              << none << "%1:3:8: there is no knight 247 (the knights are 0-246)";
    QTest::newRow("row index not a number") << "in.csv" << header + valid + "knight,x,,5,,\r\n"
                                            << none << "%1:3:8: 'x' is not an index (the knights are 0-246)";
    QTest::newRow("record twice") << "in.csv" << header + valid + "knight,1,,4444,,\r\n"
                                  << none << "%1:3:1: knight 1 is on line 2 already";
    QTest::newRow("truncated CSV") << "in.csv" << header + valid + "knight,3,,5" << none
                                   << "%1:3:1: this row has 4 cells; the header has 6";
    QTest::newRow("unclosed quote") << "in.csv" << header + valid + "knight,3,\"abc" << none
                                    << "%1:3:10: a quoted cell is not closed before the end of the file";
    QTest::newRow("not UTF-8") << "in.csv" << header + "knight,3,\xB1\xE6,,,\r\n"
                               << none << "%1:2:10: this is not UTF-8 text";
    QTest::newRow("malformed JSON") << "in.json" << QByteArray("{\"knights\": [{\"index\": 1, \"attack\": 5,]}") << none
                                    << "%1:1:39: syntax error while parsing object key";
    QTest::newRow("JSON out of range")
        << "in.json"
        << QByteArray("{\"knights\": [\n  {\"index\": 1, \"attack\": 5},\n  {\"index\": 2, \"level\": 256}\n]}") << none
        << "%1:3:25: 256 is out of range for level (0-255)";
    // Numbers that no double holds: the parser's own range error, refused at the number like any other.
    QTest::newRow("JSON number past a double") << "in.json" << QByteArray("{\"general\": {\"year\": 1e999}}") << none
                                               << "%1:1:22: the number 1e999 is too large for any field";
    QTest::newRow("JSON integer of 400 digits")
        << "in.json"
        << QByteArray("{\"general\": {\"year\": 5},\n \"knights\": [{\"index\": 1, \"level\": ") + QByteArray(400, '9')
            + "}]}"
        << none << "%1:2:36: the number " + QString(40, QLatin1Char('9')) + "... is too large for any field";
    // Hostile files: refused at their place, within bounds of time and memory.
    QTest::newRow("JSON with a zero byte") << "in.json" << QByteArray("{\"general\": {\"year\": 5}}\0{\"x\": 1}", 34)
                                           << none << "%1:1:25: a zero byte: this is not a text file";
    QTest::newRow("JSON nested too deep")
        << "in.json" << QByteArray("{\"general\": ") + QByteArray(30000, '[') + QByteArray(30000, ']') + "}" << none
        << "%1:1:76: objects and lists are nested more than 64 levels deep here";
    QTest::newRow("CSV row of too many cells") << "in.csv" << header + valid + QByteArray(300, ',') + "\r\n"
                                               << none << "%1:3:1: this row has more than 256 cells";
    QTest::newRow("a long cell is quoted short")
        << "in.csv" << header + valid + "knight,3,," + QByteArray(100000, '7') + "x,,\r\n"
        << none << "%1:3:11: '" + QString(40, QLatin1Char('7')) + "...' is not a valid integer value";
    QByteArray manyRefused = header;
    for (int knight = 0; knight < 150; ++knight)
        manyRefused += "knight," + QByteArray::number(knight) + ",,abc,,\r\n";
    QTest::newRow("a hundred refusals listed, the rest counted")
        << "in.csv" << manyRefused << none << "... and 50 more";
    QTest::newRow("set: a negative number in hexadecimal")
        << QString() << QByteArray() << QStringList { "knight:3.attack=-$FFFFFF01" }
        << "argument 1 (knight:3.attack=-$FFFFFF01): -4294967041 is out of range for attack (0-65535)";
    QTest::newRow("JSON fraction") << "in.json" << QByteArray("{\"cities\": [{\"index\": 0, \"money\": 1.5}]}") << none
                                   << "%1:1:35: 1.5 is not a whole number";
    QTest::newRow("JSON unknown key") << "in.json" << QByteArray("{\"general\": {\"year\": 5}, \"knight\": []}") << none
                                      << "%1:1:26: unknown key 'knight' (general, knights, cities)";
    QTest::newRow("JSON changed label") << "in.json" << QByteArray("{\"general\": {\"label\": \"other\", \"year\": 5}}")
                                        << none << "%1:1:23: the save label is";
    QTest::newRow("set: out of range") << QString() << QByteArray() << QStringList { "year=5", "knight:3.attack=65536" }
                                       << "argument 2 (knight:3.attack=65536): 65536 is out of range for attack";
    QTest::newRow("set: no such name") << QString() << QByteArray() << QStringList { "knight:없는이름.level=1" }
                                       << "argument 1 (knight:없는이름.level=1): no knight is named '없는이름'";
    QTest::newRow("set: no such field") << QString() << QByteArray() << QStringList { "city:0.attack=1" }
                                        << "argument 1 (city:0.attack=1): a city has no field 'attack'";
    QTest::newRow("set: not in the list") << QString() << QByteArray() << QStringList { "city:0.nation=없는나라" }
                                          << "argument 1 (city:0.nation=없는나라): '없는나라' is not a valid integer "
                                             "value, nor an entry of the nation list";
    QTest::newRow("set: two values") << QString() << QByteArray()
                                     << QStringList { "knight:3.level=1", "knight:3.level=2" }
                                     << "argument 2 (knight:3.level=2): knight 3 level is given 1 already";
}

void TestQvd::refusedInputWritesNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString path = fileName.isEmpty() ? QString() : file(fileName, content);
    const QStringList before = filesAround();
    const Run run = fileName.isEmpty() ? qvd(QStringList { QStringLiteral("set"), slot() } + arguments)
                                       : qvd({ QStringLiteral("import"), slot(), path });
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(path.isEmpty() ? message : message.arg(path)), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("nothing written to %1").arg(slot())), qPrintable(err));
    QCOMPARE(readBytes(slot()), original);
    QCOMPARE(filesAround(), before);
}

void TestQvd::unreadableSlotGetsTheWindowsRefusal_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    // In the system's own words where they are its own.
#ifdef Q_OS_WIN
    const QString missing = qt_error_string(ERROR_FILE_NOT_FOUND).trimmed();
    // Any program may hold a file with no sharing there, the game too.
    const QString held
        = QStringLiteral("another program holds it, such as a virus scanner, an indexer, OneDrive or the "
                         "game (%1)")
              .arg(qt_error_string(ERROR_SHARING_VIOLATION).trimmed());
#else
    const QString missing = QStringLiteral("No such file or directory");
    const QString held = QStringLiteral("another program holds it (an editor reading or writing it)");
#endif
    QTest::newRow("missing") << "missing" << missing;
    QTest::newRow("empty") << "empty"
                           << "the file is empty";
    QTest::newRow("short") << "short"
                           << "the file is 156977 bytes long; a save holds at least 156978";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder";
    QTest::newRow("locked") << "locked" << held;
}

void TestQvd::unreadableSlotGetsTheWindowsRefusal()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    const QString target = fixture->path(QStringLiteral("Olvek02.qvd"));
    std::unique_ptr<InputFile> held;
    if (how == QLatin1String("empty"))
        QVERIFY(writeBytes(target, QByteArray()));
    else if (how == QLatin1String("short"))
        QVERIFY(writeBytes(target, original.left(MinimumSaveSize - 1)));
    else if (how == QLatin1String("folder"))
        QVERIFY(QDir(fixture->folder.path()).mkdir(QStringLiteral("Olvek02.qvd")));
    else if (how == QLatin1String("locked")) {
        QVERIFY(writeBytes(target, original));
        // Held as the window holds a slot while it reads it.
        held = openFileForReading(target.toStdString());
        QVERIFY(held);
    }
    const QByteArray before = readBytes(target);
    for (const QStringList& arguments :
         { QStringList { QStringLiteral("show"), target }, QStringList { QStringLiteral("export"), target },
           QStringList { QStringLiteral("set"), target, QStringLiteral("year=1") },
           QStringList { QStringLiteral("diff"), slot(), target } }) {
        const Run run = qvd(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QString::fromUtf8(run.err).trimmed(),
                 QStringLiteral("qvd: %1: File Open Error: %2").arg(target, reason));
    }
    if (how != QLatin1String("folder"))
        QCOMPARE(readBytes(target), before);
    QVERIFY(fixture->backups().isEmpty());
}

void TestQvd::diffListsExactlyTheEdits()
{
    QByteArray second = original;
    setField(second, RecordKind::General, "year", 0, 2024);
    setField(second, RecordKind::Knight, "max_health", 246, 12345);
    setField(second, RecordKind::City, "wights", 21, 7);
    // A name, two bytes no field covers in knight 2 (its bytes 50 and 51), one between the tables, and a longer file.
    const int name = fileOffset(recordNameField(RecordKind::City), 4);
    second.replace(name, 4, encodeCp949("가나").c_str());
    second[recordOffset(RecordKind::Knight, 2) + 50] = char(second[recordOffset(RecordKind::Knight, 2) + 50] ^ 0x5A);
    second[recordOffset(RecordKind::Knight, 2) + 51] = char(second[recordOffset(RecordKind::Knight, 2) + 51] ^ 0x01);
    second[30000] = char(second[30000] ^ 0xFF);
    second.append("tail");
    const QString other = file(QStringLiteral("other.bin"), second);

    const Run run = qvd({ QStringLiteral("diff"), slot(), other, QStringLiteral("--json") });
    QCOMPARE(run.exitCode, 0);
    const QJsonObject differences = QJsonDocument::fromJson(run.out).object();
    QStringList fields;
    for (const QJsonValue& value : differences[QLatin1String("fields")].toArray()) {
        const QJsonObject field = value.toObject();
        fields << QStringLiteral("%1 %2 %3: %4 -> %5")
                      .arg(field[QLatin1String("record")].toString())
                      .arg(field[QLatin1String("index")].toInt())
                      .arg(field[QLatin1String("field")].toString(), field[QLatin1String("old")].toVariant().toString(),
                           field[QLatin1String("new")].toVariant().toString());
    }
    const QString cityName = QString::fromStdString(sampleCityNames(5)[4]);
    QCOMPARE(fields,
             QStringList(
                 { QStringLiteral("general 0 year: %1 -> 2024").arg(fieldOf(original, RecordKind::General, "year", 0)),
                   QStringLiteral("knight 246 max_health: %1 -> 12345")
                       .arg(fieldOf(original, RecordKind::Knight, "max_health", 246)),
                   QStringLiteral("city 4 name: %1 -> 가나%2").arg(cityName, cityName.mid(2)),
                   QStringLiteral("city 21 wights: %1 -> 7").arg(fieldOf(original, RecordKind::City, "wights", 21)) }));
    QStringList bytes;
    for (const QJsonValue& value : differences[QLatin1String("bytes")].toArray()) {
        const QJsonObject run = value.toObject();
        bytes << QStringLiteral("%1-%2 %3: [%4] -> [%5]")
                     .arg(run[QLatin1String("first")].toInt())
                     .arg(run[QLatin1String("last")].toInt())
                     .arg(run[QLatin1String("where")].toString(), run[QLatin1String("old")].toString(),
                          run[QLatin1String("new")].toString());
    }
    const auto hex = [&](const QByteArray& from, int at, int count) {
        return QString::fromLatin1(from.mid(at, count).toHex(' '));
    };
    const int knight2 = recordOffset(RecordKind::Knight, 2);
    QCOMPARE(bytes,
             QStringList({ QStringLiteral("%1-%2 knight 2, bytes 50-51: [%3] -> [%4]")
                               .arg(knight2 + 50)
                               .arg(knight2 + 51)
                               .arg(hex(original, knight2 + 50, 2), hex(second, knight2 + 50, 2)),
                           QStringLiteral("30000-30000 between the tables: [%1] -> [%2]")
                               .arg(hex(original, 30000, 1), hex(second, 30000, 1)),
                           QStringLiteral("%1-%2 after the city table, only in the second: [] -> [%3]")
                               .arg(original.size())
                               .arg(original.size() + 3)
                               .arg(hex(second, original.size(), 4)) }));

    // The same, for a reader: each field on a line, each run on a line, and nothing when the files are the same.
    const Run text = qvd({ QStringLiteral("diff"), slot(), other });
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.out.count('\n'), 1 + 4 + 1 + 1 + 3);
    const Run same = qvd({ QStringLiteral("diff"), slot(), slot() });
    QCOMPARE(same.exitCode, 0);
    QVERIFY(same.out.isEmpty());
}

void TestQvd::showLinesUpHangulColumns()
{
    for (const char* table : { "knights", "cities" }) {
        const Run run = qvd({ QStringLiteral("show"), slot(), QLatin1String(table) });
        QCOMPARE(run.exitCode, 0);
        QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeFirst(); // the table's title
        const RecordKind kind
            = QLatin1String(table) == QLatin1String("knights") ? RecordKind::Knight : RecordKind::City;
        QCOMPARE(lines.size(), 1 + recordTable(kind).count);
        // Numbers end where their heading ends, texts begin where theirs begins.
        QList<bool> rightAligned { true, false };
        for (const RecordField& field : fieldsOf(kind))
            rightAligned << (field.kind != ValueKind::ListPosition);
        const QList<ShownCell> header = cellsOf(lines[0]);
        QCOMPARE(header.size(), rightAligned.size());
        int checked = 0;
        bool sawNineSyllables = false;
        for (int row = 1; row < lines.size(); ++row) {
            const QList<ShownCell> cells = cellsOf(lines[row]);
            if (cells.size() != header.size())
                continue; // an empty name
            ++checked;
            sawNineSyllables |= cells[1].text.size() == 9;
            for (int c = 0; c < cells.size(); ++c) {
                if (rightAligned[c])
                    QCOMPARE(cells[c].end, header[c].end);
                else
                    QCOMPARE(cells[c].begin, header[c].begin);
            }
        }
        QVERIFY(checked > recordTable(kind).count * 9 / 10);
        if (kind == RecordKind::Knight)
            QVERIFY(sawNineSyllables);
    }
}

void TestQvd::showsRecordsAsTheWindowDoes()
{
    // Knight 0's status lies outside its list: shown as #21, which set takes; city 0's nation and size too.
    const Run knight = qvd({ QStringLiteral("show"), slot(), QStringLiteral("knight:0"), QStringLiteral("city:0") });
    QCOMPARE(knight.exitCode, 0);
    const QString shown = QString::fromUtf8(knight.out);
    QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("현 상태 +#21 +status"))), qPrintable(shown));
    QVERIFY(shown.contains(QRegularExpression(QStringLiteral("소속국가 +#9 +nation"))));
    const int location = fieldOf(original, RecordKind::Knight, "location", 0);
    QVERIFY(shown.contains(QRegularExpression(
        QStringLiteral("현 위치 +%1 \\(#%2\\) +location")
            .arg(QRegularExpression::escape(QString::fromStdString(sampleCityNames(5)[std::size_t(location)])))
            .arg(location))));

    // A knight in a city whose name is empty: the city by its explicit form, which set reads back as that city.
    QByteArray nameless = original;
    nameless[fileOffset(recordNameField(RecordKind::City), location)] = '\0';
    QVERIFY(writeBytes(slot(), nameless));
    const Run inNameless = qvd({ QStringLiteral("show"), slot(), QStringLiteral("knight:0") });
    QCOMPARE(inNameless.exitCode, 0);
    QVERIFY2(QString::fromUtf8(inNameless.out)
                 .contains(QRegularExpression(QStringLiteral("\n현 위치 +#%1 +location\n").arg(location))),
             inNameless.out.constData());
    const Run same = qvd({ QStringLiteral("set"), slot(), QStringLiteral("knight:0.location=#%1").arg(location) });
    QCOMPARE(same.exitCode, 0);
    QVERIFY2(same.err.contains("nothing to change"), same.err.constData());
    QVERIFY(writeBytes(slot(), original));

    // JSON: the export's keys, one record.
    const Run json = qvd({ QStringLiteral("show"), slot(), QStringLiteral("knight:3"), QStringLiteral("--json") });
    QCOMPARE(json.exitCode, 0);
    const QJsonObject document = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(document.keys(), QStringList { QStringLiteral("knights") });
    const QJsonObject record = document[QLatin1String("knights")].toArray()[0].toObject();
    QCOMPARE(record[QLatin1String("index")].toInt(), 3);
    QCOMPARE(record[QLatin1String("name")].toString(), QString::fromStdString(sampleKnightNames(5)[3]));
    QCOMPARE(record.size(),
             2 + int(std::distance(fieldsOf(RecordKind::Knight).begin(), fieldsOf(RecordKind::Knight).end())));
    QCOMPARE(record[QLatin1String("attack")].toInt(), fieldOf(original, RecordKind::Knight, "attack", 3));
}

void TestQvd::backupsAndRestoreRoundTrip()
{
    QCOMPARE(qvd({ QStringLiteral("set"), slot(), QStringLiteral("year=1001") }).exitCode, 0);
    const QByteArray first = readBytes(slot());
    QCOMPARE(qvd({ QStringLiteral("set"), slot(), QStringLiteral("year=1002"), QStringLiteral("knight:1.level=1") })
                 .exitCode,
             0);
    const QByteArray second = readBytes(slot());

    const Run listed = qvd({ QStringLiteral("backups"), slot(), QStringLiteral("--json") });
    QCOMPARE(listed.exitCode, 0);
    const QJsonObject document = QJsonDocument::fromJson(listed.out).object();
    QCOMPARE(document[QLatin1String("folder")].toString(), fixture->backupFolder());
    const QJsonArray backups = document[QLatin1String("backups")].toArray();
    QCOMPARE(backups.size(), 2);
    // Newest first: the first set's result, then the slot as it was; each differs from the slot now in the year, and
    // in knight 1's level unless that was 1 already.
    const QJsonObject newest = backups[0].toObject();
    const QJsonObject oldest = backups[1].toObject();
    QCOMPARE(newest[QLatin1String("number")].toInt(), 1);
    QCOMPARE(newest[QLatin1String("name")].toString(), fixture->backups()[1]);
    QCOMPARE(oldest[QLatin1String("name")].toString(), fixture->backups()[0]);
    const int levelChanged = fieldOf(original, RecordKind::Knight, "level", 1) != 1;
    QCOMPARE(newest[QLatin1String("fields_differing")].toInt(), 1 + levelChanged);
    QCOMPARE(oldest[QLatin1String("fields_differing")].toInt(), 1 + levelChanged);
    QCOMPARE(oldest[QLatin1String("bytes_differing")].toInt(), 0);
    QVERIFY(newest[QLatin1String("time")].toString().endsWith(QLatin1Char('Z')));

    // The text list: one line per backup under its heading.
    const Run text = qvd({ QStringLiteral("backups"), slot() });
    QCOMPARE(text.out.count('\n'), 1 + 2);

    // Back to the slot as it was; the bytes it held until then are kept first.
    const Run restored = qvd({ QStringLiteral("restore"), slot(), QStringLiteral("2") });
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(readBytes(slot()), original);
    QCOMPARE(fixture->backups().size(), 3);
    QCOMPARE(readBytes(fixture->backupFolder() + QLatin1Char('/') + fixture->backups()[2]), second);
    // And forward again, by name.
    const QString firstResult = fixture->backups()[1];
    QCOMPARE(qvd({ QStringLiteral("restore"), slot(), firstResult }).exitCode, 0);
    QCOMPARE(readBytes(slot()), first);
    // A backup that is not there.
    const Run missing = qvd({ QStringLiteral("restore"), slot(), QStringLiteral("9") });
    QCOMPARE(missing.exitCode, 1);
    QCOMPARE(readBytes(slot()), first);
}

void TestQvd::windowAndQvdShareTheBackups()
{
    // A Save in the window keeps a backup where qvd lists it, and qvd's writes are kept where the window keeps them.
    fixture->start();
    fixture->open();
    fixture->type("YearData", QStringLiteral("1500"));
    fixture->click("Button2");
    fixture->click("Button3");
    QCOMPARE(fixture->backups().size(), 1);
    const Run listed = qvd({ QStringLiteral("backups"), slot(), QStringLiteral("--json") });
    const QJsonArray backups = QJsonDocument::fromJson(listed.out).object()[QLatin1String("backups")].toArray();
    QCOMPARE(backups.size(), 1);
    QCOMPARE(backups[0].toObject()[QLatin1String("name")].toString(), fixture->backups()[0]);

    QCOMPARE(qvd({ QStringLiteral("set"), slot(), QStringLiteral("year=1600") }).exitCode, 0);
    QCOMPARE(fixture->backups().size(), 2);
    QCOMPARE(fieldOf(readBytes(fixture->backupFolder() + QLatin1Char('/') + fixture->backups()[1]), RecordKind::General,
                     "year", 0),
             1500);
}

void TestQvd::noBackupMeansNoWriteUnlessAsked_data()
{
    QTest::addColumn<QStringList>("command"); // the command and its arguments after the slot
    QTest::newRow("set") << QStringList { QStringLiteral("set"), QStringLiteral("year=1001") };
    QTest::newRow("import") << QStringList { QStringLiteral("import"), QStringLiteral("in.json") };
}

void TestQvd::noBackupMeansNoWriteUnlessAsked()
{
    QFETCH(QStringList, command);
    file(QStringLiteral("in.json"), QByteArray("{\"general\": {\"year\": 1001}}"));
    // A file where the slot's backup folder belongs: no backup can be made there.
    const QString blocker = fixture->backupFolder();
    QVERIFY(QDir().mkpath(QFileInfo(blocker).path()));
    QVERIFY(writeBytes(blocker, QByteArray("not a folder")));
    const QStringList around = filesAround();
    QStringList arguments = command;
    arguments.insert(1, slot());

    const Run refused = qvd(arguments);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("no backup of"), refused.err.constData());
    QVERIFY2(refused.err.contains("nothing written"), refused.err.constData());
    QCOMPARE(readBytes(slot()), original);
    QCOMPARE(filesAround(), around);

    const Run written = qvd(arguments << QStringLiteral("--without-backup"));
    QCOMPARE(written.exitCode, 0);
    QVERIFY2(written.err.contains("without a backup"), written.err.constData());
    QByteArray expected = original;
    setField(expected, RecordKind::General, "year", 0, 1001);
    QCOMPARE(readBytes(slot()), expected);
    QCOMPARE(filesAround(), around);
    QCOMPARE(readBytes(blocker), QByteArray("not a folder"));
}

void TestQvd::exportNeverReplacesASave_data()
{
    QTest::addColumn<QString>("output"); // in the save folder
    QTest::addColumn<QString>("linkTo"); // when not empty, the output is a link to this file of the folder
    QTest::addColumn<QString>("message");
    QTest::newRow("the save itself") << "Olvek01.qvd" << QString() << "is the save being exported";
    QTest::newRow("another slot, there") << "Olvek02.qvd" << QString() << "is a save slot";
    QTest::newRow("a slot not there yet") << "Olvek20.qvd" << QString() << "is a save slot";
    QTest::newRow("a slot's name in upper case") << "OLVEK05.QVD" << QString() << "is a save slot";
#ifndef Q_OS_WIN
    // Windows makes shortcuts, not links, of QFile::link.
    QTest::newRow("a link to the save") << "knights.csv"
                                        << "Olvek01.qvd"
                                        << "is the save being exported";
    QTest::newRow("a link to another slot") << "cities.csv"
                                            << "Olvek02.qvd"
                                            << "is a save slot";
#endif
}

void TestQvd::exportNeverReplacesASave()
{
    QFETCH(QString, output);
    QFETCH(QString, linkTo);
    QFETCH(QString, message);
    const QByteArray second = sampleSaveBytes(SampleSaveOptions());
    file(QStringLiteral("Olvek02.qvd"), second);
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(fixture->path(linkTo), fixture->path(output)));
    const QStringList before = filesAround();

    for (const QString& format : { QStringLiteral("csv"), QStringLiteral("json") }) {
        const Run run = qvd({ QStringLiteral("export"), slot(), QStringLiteral("--format"), format,
                              QStringLiteral("-o"), fixture->path(output) });
        QCOMPARE(run.exitCode, 1);
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(message) && err.contains(QStringLiteral("nothing written")), qPrintable(err));
        QCOMPARE(readBytes(slot()), original);
        QCOMPARE(readBytes(fixture->path(QStringLiteral("Olvek02.qvd"))), second);
        QCOMPARE(filesAround(), before);
    }
}

void TestQvd::importReadsBoundedInput()
{
    const QStringList before = filesAround();
    // Standard input that goes on past anything an export could be: read up to the bound, then refused.
    const QByteArray endless = "record,index,level\r\n" + QByteArray(65 * 1024 * 1024, '\n');
    Run run = qvd(
        { QStringLiteral("import"), slot(), QStringLiteral("-"), QStringLiteral("--format"), QStringLiteral("csv") },
        endless);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("<standard input> holds more than 64 MiB"), run.err.constData());
#ifndef Q_OS_WIN
    // A device is no file to import: /dev/zero would never end.
    run = qvd({ QStringLiteral("import"), slot(), QStringLiteral("/dev/zero") });
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("/dev/zero is not a regular file"), run.err.constData());
#endif
    QCOMPARE(readBytes(slot()), original);
    QCOMPARE(filesAround(), before);
}

#ifdef PEAK_MEMORY_PROBE
void TestQvd::hostileImportsTakeLittleMemory_data()
{
    QTest::addColumn<QString>("input"); // a file's name in the save folder, a path from "/", or "-" for the pipe
    QTest::addColumn<QByteArray>("content"); // of the file, or fed to the pipe
    QTest::addColumn<QString>("message");

    const auto nested = [](int levels) {
        return QByteArray("{\"general\": ") + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
    };
    QTest::newRow("JSON nested 30,000 levels") << "in.json" << nested(30000) << "nested more than 64 levels deep";
    QTest::newRow("JSON nested 100,000 levels") << "in.json" << nested(100000) << "nested more than 64 levels deep";
    // Two million rows, each refused: the text is read and planned a row at a time.
    QByteArray largeCsv = "record,index,name,attack,level,status\r\n";
    const QByteArray refusedRow = "knight,1,,70000,,\r\n";
    largeCsv.reserve(largeCsv.size() + 2000000 * refusedRow.size());
    for (int row = 0; row < 2000000; ++row)
        largeCsv += refusedRow;
    QTest::newRow("CSV of 38 MB") << "in.csv" << largeCsv << "... and ";
    QTest::newRow("/dev/zero") << "/dev/zero" << QByteArray() << "/dev/zero is not a regular file";
    QTest::newRow("endless standard input")
        << "-" << QByteArray("record,index,level\r\n") + QByteArray(65 * 1024 * 1024, '\n')
        << "<standard input> holds more than 64 MiB";
}

void TestQvd::hostileImportsTakeLittleMemory()
{
    // Hostile imports are refused, write nothing, and take memory within a small multiple of what they give qvd to
    // read (64 MiB at most), on top of what qvd takes anyway.
    QFETCH(QString, input);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QStringList before = filesAround();
    // Files to import are made beside the save folder, not in it: the save folder is left as it was.
    const QTemporaryDir inputs;
    QStringList arguments { QStringLiteral("import"), slot(), input };
    if (input == QLatin1String("-")) {
        arguments << QStringLiteral("--format") << QStringLiteral("csv");
    } else if (!input.startsWith(QLatin1Char('/'))) {
        arguments[2] = inputs.filePath(input);
        QVERIFY(writeBytes(arguments[2], content));
    }
    const qint64 given = input == QLatin1String("/dev/zero") ? 0 : content.size();
    const Run run
        = qvd(arguments, input == QLatin1String("-") ? content : QByteArray(), QStringLiteral(PEAK_MEMORY_PROBE));
    const QRegularExpressionMatch peak
        = QRegularExpression(QStringLiteral("\\npeak resident set: (\\d+) KiB\\n$")).match(QString::fromUtf8(run.err));
    QVERIFY2(peak.hasMatch(), run.err.right(2000).constData());
    const qint64 peakKiB = peak.captured(1).toLongLong();
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.left(2000).constData());
    QCOMPARE(readBytes(slot()), original);
    QCOMPARE(filesAround(), before);
    const qint64 boundKiB = 64 * 1024 + 3 * given / 1024;
    qInfo("%s: %lld bytes given, peak memory %lld KiB (bound %lld KiB)", QTest::currentDataTag(),
          static_cast<long long>(given), static_cast<long long>(peakKiB), static_cast<long long>(boundKiB));
#ifndef __SANITIZE_ADDRESS__
    // The sanitizer's own bookkeeping is no measure of qvd's.
    QVERIFY(peakKiB > 0);
    QVERIFY(peakKiB < boundKiB);
#endif
}
#endif

void TestQvd::twoWritersLoseNoVersion()
{
    // Two qvd runs set the year of one slot at once, round after round. Whatever order they take turns in, a run
    // that says it wrote its version left it in the slot or in a backup, and a run that refused wrote nothing.
    constexpr int Rounds = 40;
    int written = 0;
    int found = 0;
    int refused = 0;
    for (int round = 0; round < Rounds; ++round) {
        const int years[2] = { 3000 + 2 * round, 3001 + 2 * round };
        QProcess runs[2];
        for (int i = 0; i < 2; ++i) {
            runs[i].setWorkingDirectory(fixture->folder.path());
            QVERIFY(startQvd(runs[i], { QStringLiteral("set"), slot(), QStringLiteral("year=%1").arg(years[i]) }));
        }
        QList<int> reported;
        for (int i = 0; i < 2; ++i) {
            QVERIFY(runs[i].waitForFinished(60000));
            const QByteArray err = runs[i].readAllStandardError();
            if (runs[i].exitCode() == 0) {
                QVERIFY2(err.contains("1 field changed; the bytes it held are kept in"), err.constData());
                reported << years[i];
                ++written;
            } else {
                QCOMPARE(runs[i].exitCode(), 1);
                // Refused: the other had written the slot since this one read it, or was reading it just then.
                QVERIFY2(err.contains("changed on disk while qvd worked on it: nothing written")
                             || err.contains("File Open Error"),
                         err.constData());
                ++refused;
            }
        }
        QVERIFY(!reported.isEmpty());
        const QSet<int> kept = yearsKept();
        for (const int year : reported) {
            found += kept.contains(year) ? 1 : 0;
            QVERIFY2(kept.contains(year),
                     qPrintable(QStringLiteral("round %1: the version of year %2 is lost").arg(round).arg(year)));
        }
    }
    qInfo("two writers: %d rounds, %d versions reported written, %d of them found in the slot or a backup; %d runs "
          "refused",
          Rounds, written, found, refused);
}

void TestQvd::windowAndQvdWritersLoseNoVersion()
{
    // The window saves its year while a qvd run sets another, round after round. When qvd wrote first, the window
    // asks before overwriting and is told Yes: qvd's version is then kept as a backup. Every version either reported
    // written is in the slot or a backup after the round; a qvd run that refused wrote nothing.
    constexpr int Rounds = 25;
    fixture->start();
    fixture->open();
    fixture->boxes.answerAnyBoxWith(QStringLiteral("저장(&S)"));
    int qvdWritten = 0;
    int qvdRefused = 0;
    int found = 0;
    for (int round = 0; round < Rounds; ++round) {
        const int windowYear = 4000 + 2 * round;
        const int qvdYear = 4001 + 2 * round;
        fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(0);
        fixture->type("YearData", QString::number(windowYear));
        QProcess run;
        run.setWorkingDirectory(fixture->folder.path());
        QVERIFY(startQvd(run, { QStringLiteral("set"), slot(), QStringLiteral("year=%1").arg(qvdYear) }));
        fixture->click("Button2");
        // The window's question runs an event loop of its own, in which qvd's end may already have been seen.
        QVERIFY(run.state() == QProcess::NotRunning || run.waitForFinished(60000));
        const QByteArray err = run.readAllStandardError();
        QList<int> reported { windowYear };
        if (run.exitCode() == 0) {
            QVERIFY2(err.contains("1 field changed; the bytes it held are kept in"), err.constData());
            reported << qvdYear;
            ++qvdWritten;
        } else {
            // Refused: the window had written the slot since qvd read it, or held it just when qvd came to read it.
            QCOMPARE(run.exitCode(), 1);
            QVERIFY2(err.contains("nothing written") || err.contains("File Open Error"), err.constData());
            ++qvdRefused;
        }
        const QSet<int> kept = yearsKept();
        for (const int year : reported) {
            found += kept.contains(year) ? 1 : 0;
            QVERIFY2(kept.contains(year),
                     qPrintable(QStringLiteral("round %1: the version of year %2 is lost").arg(round).arg(year)));
        }
    }
    qInfo("window and qvd: %d rounds, %d versions reported written (%d of them by qvd), %d of them found in the slot "
          "or a backup; %d qvd runs refused, %d questions asked",
          Rounds, Rounds + qvdWritten, qvdWritten, found, qvdRefused, int(fixture->boxes.seen.size()));
}

void TestQvd::qvdWritesWhileTheWindowAsks()
{
    // The window asks before it overwrites a slot changed since Open, and the player may leave that question up for
    // minutes: a qvd run meanwhile does not wait for it. Told Yes, the window sees that qvd wrote the slot since the
    // question came, and asks again; after a second Yes both versions qvd wrote are kept.
    fixture->start();
    fixture->open();
    fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(0);
    fixture->type("YearData", QStringLiteral("4000"));
    QCOMPARE(qvd({ QStringLiteral("set"), slot(), QStringLiteral("year=4001") }).exitCode, 0);
    Run during;
    fixture->boxes.whileShown([&] { during = qvd({ QStringLiteral("set"), slot(), QStringLiteral("year=4002") }); });
    fixture->boxes.answer(QStringLiteral("저장(&S)"));
    fixture->boxes.answer(QStringLiteral("저장(&S)"));
    fixture->click("Button2");
    QVERIFY2(during.exitCode == 0, during.err.constData());
    QCOMPARE(fixture->boxes.seen.size(), 2);
    for (const SeenBox& box : fixture->boxes.seen)
        QVERIFY2(box.text.contains(QStringLiteral("파일이 불러온 뒤에 바뀌었습니다")), qPrintable(box.text));
    QCOMPARE(fieldOf(readBytes(slot()), RecordKind::General, "year", 0), 4000);
    const QSet<int> kept = yearsKept();
    QVERIFY(kept.contains(4001));
    QVERIFY(kept.contains(4002));
}

void TestQvd::refusedWriteSaysWhy_data()
{
    QTest::addColumn<bool>("toSlot"); // set on the slot, else an export over another file
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
#ifdef Q_OS_WIN
    const QString readOnly = QStringLiteral("the file is read-only (clear \"Read-only\" in its Properties to save it)");
#else
    const QString readOnly
        = QStringLiteral("the file is read-only: it has no write permission for this user (chmod u+w gives it one)");
#endif
    QTest::newRow("read-only slot") << true << "read-only" << readOnly;
    QTest::newRow("read-only export file") << false << "read-only" << readOnly;
#ifdef Q_OS_WIN
    // A spreadsheet keeps the file it shows open, sharing its reading but not its removal. (A slot that another
    // program holds is refused when qvd reads it, before any write.)
    QTest::newRow("export file a spreadsheet has open")
        << false << "held"
        << "another program holds it, such as a virus scanner, an indexer, OneDrive or the game (";
#endif
}

void TestQvd::refusedWriteSaysWhy()
{
    QFETCH(bool, toSlot);
    QFETCH(QString, how);
    QFETCH(QString, reason);
    const QString target = toSlot ? slot() : file(QStringLiteral("knights.csv"), "the player's sheet");
    const QByteArray before = readBytes(target);
    if (how == QLatin1String("read-only"))
        QVERIFY(makeReadOnly(target, true));
    Run run;
    {
#ifdef Q_OS_WIN
        std::unique_ptr<FileHeldWithoutDeleteSharing> other;
        if (how == QLatin1String("held")) {
            other = std::make_unique<FileHeldWithoutDeleteSharing>(target);
            QVERIFY(other->held());
        }
#endif
        run = toSlot ? qvd({ QStringLiteral("set"), slot(), QStringLiteral("year=1001") })
                     : qvd({ QStringLiteral("export"), slot(), QStringLiteral("-o"), target });
    }
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(QStringLiteral("qvd: %1 could not be written: %2").arg(target, reason)), qPrintable(err));
    if (toSlot)
        QVERIFY2(err.contains(QStringLiteral("; it is as it was")), qPrintable(err));
    QCOMPARE(readBytes(target), before);
    QCOMPARE(readBytes(slot()), original);
    QVERIFY(makeReadOnly(target, false));
}
// A refusal in the user's language: English under the C locale, Korean under a Korean one, each at the same places
// (FILE:LINE:COLUMN, "argument N (...)") in both, so that tools read them alike.
void TestQvd::refusalsInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("fileName"); // empty: the arguments alone, after "set SLOT"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("english"); // a refusal's line; %1 is the file's path
    QTest::addColumn<QString>("korean");

    const QStringList none;
    const QByteArray header = "record,index,name,attack,level,status\r\n";
    QTest::newRow("out of range") << "in.csv" << header + "knight,3,,70000,,\r\n"
                                  << none << "%1:2:11: 70000 is out of range for attack (0-65535)"
                                  << "%1:2:11: 70000: attack의 범위(0-65535)를 벗어납니다";
    QTest::newRow("not a number") << "in.csv" << header + "knight,3,,abc,,\r\n"
                                  << none << "%1:2:11: 'abc' is not a valid integer value"
                                  << "%1:2:11: 'abc': 올바른 정수 값이 아닙니다";
    QTest::newRow("outside its list") << "in.csv" << header + "knight,3,,,,21\r\n"
                                      << none << "%1:2:13: 21 is not a position in the status list (0-20)"
                                      << "%1:2:13: 21: status 목록 안의 위치가 아닙니다 (0-20)";
    QTest::newRow("no such record") << "in.csv" << header + "knight,247,,5,,\r\n"
                                    << none << "%1:2:8: there is no knight 247 (the knights are 0-246)"
                                    << "%1:2:8: 없는 레코드입니다: 기사 247 (기사는 0-246)";
    QTest::newRow("unknown column") << "in.csv" << QByteArray("record,index,atack\r\nknight,1,5\r\n") << none
                                    << "%1:1:14: unknown column 'atack'"
                                    << "%1:1:14: 알 수 없는 열 'atack'";
    QTest::newRow("JSON nested too deep")
        << "in.json" << QByteArray("{\"general\": ") + QByteArray(100, '[') + QByteArray(100, ']') + "}" << none
        << "%1:1:76: objects and lists are nested more than 64 levels deep here"
        << "%1:1:76: 여기서 객체와 목록이 64단계보다 깊게 중첩되어 있습니다";
    QTest::newRow("set: no such name") << QString() << QByteArray() << QStringList { "knight:없는이름.level=1" }
                                       << "argument 1 (knight:없는이름.level=1): no knight is named '없는이름'"
                                       << "인수 1 (knight:없는이름.level=1): 이름이 '없는이름'인 기사가 없습니다";
    QTest::newRow("set: neither a number nor an entry")
        << QString() << QByteArray() << QStringList { "city:0.nation=없는나라" }
        << "argument 1 (city:0.nation=없는나라): '없는나라' is not a valid integer value, nor an entry of the nation "
           "list"
        << "인수 1 (city:0.nation=없는나라): '없는나라': 올바른 정수 값이 아닙니다. nation 목록의 항목도 아닙니다";
    // A JSON number for a list field is a position, as older exports wrote one.
    QTest::newRow("JSON number: ambiguous")
        << "in.json" << QByteArray("{\"general\": {\"month\": 3}}") << none
        << "%1:1:23: '3' is ambiguous in the month list: the entry '03' (position 2) reads as 3, and position 3 is the "
           "entry '04'; write '03' or '#3'"
        << "%1:1:23: '3': month 목록에서 모호합니다. 항목 '03'(위치 2)도 3(으)로 읽히는데, 위치 3의 항목은 '04'입니다. "
           "'03' 또는 '#3' 중 하나로 쓰십시오";
    QTest::newRow("set: given twice")
        << QString() << QByteArray() << QStringList { "knight:3.level=1", "knight:3.level=2" }
        << "argument 2 (knight:3.level=2): knight 3 level is given 1 already, at argument 1 (knight:3.level=1)"
        << "인수 2 (knight:3.level=2): 기사 3 level: 이미 인수 1 (knight:3.level=1)에서 주어졌습니다(값 1)";
    QTest::newRow("set: a rule out of range") << QString() << QByteArray() << QStringList { "knight[*].level=+300" }
                                              << "argument 1 (knight[*].level=+300): would leave 0-255 for knights 0 "
                                              << "(247명): 범위(0-255)를 벗어납니다";
    QTest::newRow("set: a rule's filter of no field")
        << QString() << QByteArray() << QStringList { "city[foo=1].money=1" }
        << "argument 1 (city[foo=1].money=1): [foo=1]: a city has no field 'foo'"
        << "인수 1 (city[foo=1].money=1): [foo=1]: 도시에는 'foo' 필드가 없습니다";
    QTest::newRow("set: no assignment") << QString() << QByteArray() << QStringList { "year" }
                                        << "argument 1 (year): expected FIELD=VALUE"
                                        << "인수 1 (year): FIELD=VALUE, KIND:INDEX.FIELD=VALUE 또는";
}

void TestQvd::refusalsInTheUsersLanguage()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(QString, english);
    QFETCH(QString, korean);
    const QString path = fileName.isEmpty() ? QString() : file(fileName, content);
    const QStringList command = path.isEmpty() ? QStringList { QStringLiteral("set"), slot() } + arguments
                                               : QStringList { QStringLiteral("import"), slot(), path };
    // Where each refusal is: its line up to the first ": " after the place; an argument's place named in English
    // ("argument 2 (…)"), as Korean names it "인수 2 (…)".
    const auto places = [&path](const QString& said) {
        QStringList found;
        for (QString line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("qvd")))
                continue;
            if (line.startsWith(QStringLiteral("인수 ")))
                line.replace(0, 3, QStringLiteral("argument "));
            const int end = line.startsWith(QLatin1String("argument")) ? line.indexOf(QLatin1String("): ")) + 1
                                                                       : line.indexOf(QLatin1String(": "), path.size());
            found << line.left(end);
        }
        return found;
    };
    QStringList placesSaid;
    for (const auto& [locale, expected, nothingWritten] :
         { std::make_tuple(QStringLiteral("C"), english, QStringLiteral("qvd: nothing written to %1")),
           std::make_tuple(QStringLiteral("ko_KR.UTF-8"), korean,
                           QStringLiteral("qvd: %1에 아무것도 쓰지 않았습니다")) }) {
        const Run run = qvdIn(locale, command);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(path.isEmpty() ? expected : expected.arg(path)), qPrintable(locale + ": " + err));
        QVERIFY2(err.contains(nothingWritten.arg(slot())), qPrintable(locale + ": " + err));
        const QStringList placesHere = places(err);
        QVERIFY2(!placesHere.isEmpty(), qPrintable(err));
        if (placesSaid.isEmpty())
            placesSaid = placesHere;
        QCOMPARE(placesHere, placesSaid);
    }
    QCOMPARE(readBytes(slot()), original);
}

// qvd's help and its refusals of a command line (CLI11's) in Korean under a Korean locale, with the same exit status.
void TestQvd::helpInTheUsersLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("english"); // on standard output for --help, else on standard error
    QTest::addColumn<QStringList>("korean");

    for (const char* command : { "", "show", "import", "set", "restore" }) {
        const QStringList words = *command ? QStringList { QString::fromLatin1(command) } : QStringList();
        QTest::addRow("%s --help", *command ? command : "qvd")
            << words + QStringList { QStringLiteral("--help") } << 0
            << QStringList { "Usage: qvd", "Options:", "Print this help message and exit", "Exit status:" }
            << QStringList { "사용법: qvd", "옵션:", "이 도움말을 보여 주고 끝냅니다", "종료 상태:", "2  사용법 오류" };
    }
    QTest::newRow("subcommands listed") << QStringList { "--help" } << 0
                                        << QStringList { "Subcommands:", "Puts a backup back in the slot's place" }
                                        << QStringList { "명령:", "백업을 슬롯 자리에 되돌려 놓습니다" };
    QTest::newRow("positionals") << QStringList { "show", "--help" } << 0
                                 << QStringList { "Positionals:", "slot TEXT REQUIRED", "the save file" }
                                 << QStringList { "위치 인수:", "slot 텍스트 필수", "세이브 파일" };
    QTest::newRow("unknown option") << QStringList { "show", "x", "--no-such-option" } << 2
                                    << QStringList { "The following argument was not expected: --no-such-option",
                                                     "Run with --help for more information." }
                                    << QStringList { "예상하지 않은 인수입니다: --no-such-option",
                                                     "자세한 내용은 --help로 보십시오." };
    QTest::newRow("no command") << QStringList() << 2 << QStringList { "A subcommand is required" }
                                << QStringList { "명령이 필요합니다: show, export" };
    QTest::newRow("missing argument") << QStringList { "export" } << 2 << QStringList { "slot is required" }
                                      << QStringList { "slot 인수가 필요합니다" };
    QTest::newRow("value not allowed") << QStringList { "export", "x", "--format", "xml" } << 2
                                       << QStringList { "--format: xml not in {csv,json}" }
                                       << QStringList { "--format: xml 값은 쓸 수 없습니다 ({csv,json} 중 하나)" };
}

void TestQvd::helpInTheUsersLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, english);
    QFETCH(QStringList, korean);
    for (const auto& [locale, expected, unexpected] :
         { std::make_tuple(QStringLiteral("C"), english, korean),
           std::make_tuple(QStringLiteral("ko_KR.UTF-8"), korean, english) }) {
        const Run run = qvdIn(locale, arguments);
        QCOMPARE(run.exitCode, exitCode);
        const QString said = QString::fromUtf8(exitCode == 0 ? run.out : run.err);
        QVERIFY2((exitCode == 0 ? run.err : run.out).isEmpty(), qPrintable(locale));
        for (const QString& text : expected)
            QVERIFY2(said.contains(text), qPrintable(locale + ": " + text + "\n" + said));
        for (const QString& text : unexpected)
            QVERIFY2(!said.contains(text), qPrintable(locale + ": " + text + "\n" + said));
    }
}

// What qvd writes as data (shown values, exports, the changes it lists) is the same in every language: tools read it.
void TestQvd::dataAlikeInEveryLanguage_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the slot
    QTest::newRow("show --json") << QStringList { "show", "--json" };
    QTest::newRow("export") << QStringList { "export" };
    QTest::newRow("set --dry-run --json") << QStringList { "set", "--dry-run", "--json", "knight:3.level=7" };
}

void TestQvd::dataAlikeInEveryLanguage()
{
    QFETCH(QStringList, arguments);
    QStringList command = arguments;
    command.insert(1, slot());
    const Run english = qvdIn(QStringLiteral("C"), command);
    const Run korean = qvdIn(QStringLiteral("ko_KR.UTF-8"), command);
    QCOMPARE(english.exitCode, 0);
    QCOMPARE(korean.exitCode, 0);
    QVERIFY(!english.out.isEmpty());
    QCOMPARE(korean.out, english.out);
}

// What qvd shows for people to read (its tables and the records in them) is in the user's language; the values in the
// tables are the same.
void TestQvd::tablesInTheUsersLanguage()
{
    const auto lines = [](const Run& run) {
        return QString::fromUtf8(run.out).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const auto words = [](const QString& line) {
        return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    const QStringList show { QStringLiteral("show"), slot() };
    const QStringList englishShow = lines(qvdIn(QStringLiteral("C"), show));
    const QStringList koreanShow = lines(qvdIn(QStringLiteral("ko_KR.UTF-8"), show));
    QVERIFY(englishShow.size() > 1 && englishShow.front().endsWith(QLatin1String(" bytes")));
    QCOMPARE(koreanShow.front(), englishShow.front().chopped(6) + QStringLiteral("바이트"));
    QCOMPARE(koreanShow.mid(1), englishShow.mid(1));

    const QStringList dryRun { QStringLiteral("set"), slot(), QStringLiteral("--dry-run"),
                               QStringLiteral("knight:3.level=7"), QStringLiteral("month=#3") };
    const QStringList english = lines(qvdIn(QStringLiteral("C"), dryRun));
    const QStringList korean = lines(qvdIn(QStringLiteral("ko_KR.UTF-8"), dryRun));
    QCOMPARE(words(english.front()), QStringList({ "record", "name", "field", "label", "old", "new" }));
    QCOMPARE(korean.front().simplified(), QStringLiteral("번호 이름 키 항목 이전 값 새 값"));
    QCOMPARE(korean.size(), english.size());
    for (int row = 1; row < english.size(); ++row) {
        QString expected = english[row].simplified();
        expected.replace(QLatin1String("knight 3"), QStringLiteral("기사 3"))
            .replace(QLatin1String("general"), QStringLiteral("일반 정보"));
        QCOMPARE(korean[row].simplified(), expected);
    }

    const Run set = qvd({ QStringLiteral("set"), slot(), QStringLiteral("knight:3.level=7") });
    QCOMPARE(set.exitCode, 0);
    const QStringList backups = lines(qvdIn(QStringLiteral("ko_KR.UTF-8"), { QStringLiteral("backups"), slot() }));
    QVERIFY(!backups.isEmpty());
    QCOMPARE(backups.front().simplified(), QStringLiteral("# 만든 시각 다른 항목 기타 바이트 차이 백업"));

    // Where two saves' bytes differ, in the user's words on the terminal, in the same words for scripts in JSON.
    const QString longer = file(QStringLiteral("longer.qvd"), readBytes(slot()) + QByteArray(1, '\x7f'));
    const QStringList diff { QStringLiteral("diff"), slot(), longer };
    QVERIFY(
        QString::fromUtf8(qvdIn(QStringLiteral("C"), diff).out).contains("after the city table, only in the second"));
    QVERIFY(QString::fromUtf8(qvdIn(QStringLiteral("ko_KR.UTF-8"), diff).out)
                .contains(QStringLiteral("도시 표 뒤, 두 번째에만 있음")));
    const QStringList diffJson = diff + QStringList { QStringLiteral("--json") };
    const QByteArray json = qvdIn(QStringLiteral("C"), diffJson).out;
    QVERIFY(json.contains("after the city table, only in the second"));
    QCOMPARE(qvdIn(QStringLiteral("ko_KR.UTF-8"), diffJson).out, json);
}

// A slot that only a protected game folder holds (here the test's folder stands for Program Files), which refuses us
// a new file: each command that writes it writes where the game will read it, the copy in the VirtualStore folder,
// made there as Windows makes it for the game, and says so; the folder's own file is left as it was. From then on the
// copy is the slot, for the next command as for the game.
void TestQvd::writesTheGamesFirstCopyInTheVirtualStore_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("set") << "set";
    QTest::newRow("import") << "import";
    QTest::newRow("restore") << "restore";
}

void TestQvd::writesTheGamesFirstCopyInTheVirtualStore()
{
    QFETCH(QString, command);
    const QString game = fixture->folder.path();
    // A backup of the slot to restore, made while the folder still let us write: the slot's bytes before a change.
    const int year = fieldOf(original, RecordKind::General, "year", 0);
    const int other = year == 2001 ? 2002 : 2001;
    if (command == QLatin1String("restore"))
        QVERIFY(qvd({ QStringLiteral("set"), slot(), QStringLiteral("year=%1").arg(other) }).exitCode == 0);
    const QByteArray inFolder = readBytes(slot());
    // What the copy is to hold: the backup's bytes, or the slot's with the year changed.
    QByteArray expected = command == QLatin1String("restore") ? original : inFolder;
    if (command != QLatin1String("restore"))
        setField(expected, RecordKind::General, "year", 0, other);
    QTemporaryDir elsewhere;
    QString input;
    if (command == QLatin1String("import")) {
        const QString changed = QDir(elsewhere.path()).filePath(QStringLiteral("changed.qvd"));
        QVERIFY(writeBytes(changed, expected));
        input = QDir(elsewhere.path()).filePath(QStringLiteral("changed.json"));
        QCOMPARE(qvd({ QStringLiteral("export"), changed, QStringLiteral("--format"), QStringLiteral("json"),
                       QStringLiteral("-o"), input })
                     .exitCode,
                 0);
    }

    QTemporaryDir virtualStore;
    ProtectedFolders folders;
    folders.folders = QStringList { game };
    folders.virtualStore = virtualStore.path();
    folders.refusesNewFiles = [game](const QString& folder) {
        return QDir(folder).canonicalPath() == QDir(game).canonicalPath();
    };
    protectedFolders = folders;
    const QString store = virtualStoreFolderOf(game, folders);
    QVERIFY(store.startsWith(virtualStore.path()));
    const QString copy = QDir(store).filePath(QStringLiteral("Olvek01.qvd"));
    const QStringList arguments = command == QLatin1String("set")
        ? QStringList { command, slot(), QStringLiteral("year=%1").arg(other) }
        : command == QLatin1String("import") ? QStringList { command, slot(), input }
                                             : QStringList { command, slot(), QStringLiteral("1") };
    const QStringList backupsBefore = fixture->backups();
    const Run written = qvd(arguments);
    QVERIFY2(written.exitCode == 0, written.err.constData());
    QCOMPARE(readBytes(copy), expected);
    QCOMPARE(readBytes(slot()), inFolder);
    const QString said = QString::fromUtf8(written.err);
    QVERIFY2(said.contains(QDir::toNativeSeparators(copy)) && said.contains(QStringLiteral("protects")),
             qPrintable(said));
    // Nothing was there to keep: the folder's own file, untouched, stays the copy's past.
    QCOMPARE(fixture->backups(), backupsBefore);

    // The copy is the slot now: the next write goes to it, with a backup of what it held, and makes no other copy.
    const Run again = qvd({ QStringLiteral("set"), slot(), QStringLiteral("year=%1").arg(year == 1999 ? 1998 : 1999) });
    QVERIFY2(again.exitCode == 0, again.err.constData());
    QCOMPARE(fieldOf(readBytes(copy), RecordKind::General, "year", 0), year == 1999 ? 1998 : 1999);
    QCOMPARE(readBytes(slot()), inFolder);
    const QStringList kept = folderEntries(QString::fromStdString(backupFolderFor(store.toStdString())));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readBytes(QString::fromStdString(backupFolderFor(store.toStdString())) + QLatin1Char('/') + kept.front()),
             expected);
}

#ifdef Q_OS_WIN
// A slot under a folder Windows protects (ProgramData here) whose game wrote it through the VirtualStore: qvd reads
// and writes the VirtualStore's copy, the one the game reads, and says so; a slot without a copy there is its own.
void TestQvd::usesTheGamesCopyInTheVirtualStore()
{
    // The fixture's data folder is the user's local application data, where the VirtualStore folder is.
    const ProtectedFolders system = ProtectedFolders::ofSystem();
    QString programData;
    for (const QString& folder : system.folders) {
        if (QFileInfo(folder).fileName().compare(QLatin1String("ProgramData"), Qt::CaseInsensitive) == 0)
            programData = folder;
    }
    QVERIFY2(!programData.isEmpty(), qPrintable(system.folders.join(", ")));
    const QString game = QDir(programData)
                             .filePath(QStringLiteral("qvd-test-%1/%2")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QString::fromUtf8("세이브")));
    const QString store = virtualStoreFolderOf(game, system);
    QVERIFY(!store.isEmpty());
    struct Cleanup
    {
        QStringList folders;
        ~Cleanup()
        {
            for (const QString& folder : folders)
                QDir(folder).removeRecursively();
        }
    } cleanup { { QFileInfo(game).absolutePath(), QFileInfo(store).absolutePath() } };
    QVERIFY(QDir().mkpath(game));
    QVERIFY(QDir().mkpath(store));
    const QByteArray stale = sampleSaveBytes();
    QVERIFY(writeBytes(QDir(game).filePath("Olvek01.qvd"), stale));
    QVERIFY(writeBytes(QDir(game).filePath("Olvek02.qvd"), stale));
    QVERIFY(writeBytes(QDir(store).filePath("Olvek01.qvd"), original));

    const QString slotPath = QDir::toNativeSeparators(QDir(game).filePath("Olvek01.qvd"));
    const QString copy = QDir::toNativeSeparators(QDir(store).filePath("Olvek01.qvd"));
    const Run shown = qvd({ QStringLiteral("show"), slotPath, QStringLiteral("--json") });
    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(shown.out, qvd({ QStringLiteral("show"), copy, QStringLiteral("--json") }).out);
    const QString said = QString::fromUtf8(shown.err);
    QVERIFY2(said.contains(copy, Qt::CaseInsensitive) && said.contains(QStringLiteral("protects")), qPrintable(said));

    const Run set = qvd({ QStringLiteral("set"), slotPath, QStringLiteral("year=2001") });
    QCOMPARE(set.exitCode, 0);
    QCOMPARE(fieldOf(readBytes(QDir(store).filePath("Olvek01.qvd")), RecordKind::General, "year", 0), 2001);
    QCOMPARE(readBytes(QDir(game).filePath("Olvek01.qvd")), stale);

    const Run own = qvd({ QStringLiteral("show"), QDir(game).filePath("Olvek02.qvd"), QStringLiteral("general") });
    QCOMPARE(own.exitCode, 0);
    QCOMPARE(own.err, QByteArray());

    // A slot only the VirtualStore holds is found by its game-folder path too, in any letters.
    QVERIFY(writeBytes(QDir(store).filePath("Olvek05.qvd"), original));
    const Run onlyThere = qvd({ QStringLiteral("show"), QDir(game).filePath("OLVEK05.QVD"), QStringLiteral("--json") });
    QCOMPARE(onlyThere.exitCode, 0);
    QCOMPARE(onlyThere.out, shown.out);
}

// One slot typed in three cases is one file on Windows: one history of backups, one writers' lock, and the file's
// name on disk kept as it was.
void TestQvd::oneSlotWhateverItsCase()
{
    const QDir folder(fixture->folder.path());
    // The slot as a game that names it in capitals keeps it (made so, not renamed: Wine may keep a name's old case
    // on a rename that changes only its case).
    const QByteArray bytes = readBytes(slot());
    QVERIFY(QFile::remove(slot()));
    QVERIFY(writeBytes(folder.filePath("OLVEK01.QVD"), bytes));
    int year = 1001;
    for (const char* typed : { "olvek01.qvd", "Olvek01.qvd", "OLVEK01.QVD" }) {
        const Run set = qvd({ QStringLiteral("set"), folder.filePath(typed), QStringLiteral("year=%1").arg(year++) });
        QVERIFY2(set.exitCode == 0, set.err.constData());
    }
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList { "OLVEK01.QVD" });
    QCOMPARE(fieldOf(readBytes(folder.filePath("OLVEK01.QVD")), RecordKind::General, "year", 0), 1003);
    // Each save kept the bytes before it, under the slot's own name; one lock file beside them.
    const QStringList backups = fixture->backups();
    QCOMPARE(backups.size(), 3);
    for (const QString& name : backups)
        QVERIFY2(name.startsWith(QLatin1String("Olvek01.qvd.")), qPrintable(name));
    QCOMPARE(folderEntries(fixture->backupFolder() + QStringLiteral(".locks")), QStringList { "Olvek01.qvd.lock" });
    // Listed alike whatever case asks.
    for (const char* typed : { "olvek01.qvd", "OLVEK01.QVD" }) {
        const Run listed = qvd({ QStringLiteral("backups"), folder.filePath(typed), QStringLiteral("--json") });
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(listed.out).object()[QLatin1String("backups")].toArray().size(), 3);
    }
}
#endif

QTEST_MAIN(TestQvd)
#include "tst_qvd.moc"
