// The program's start: its arguments, the folder question of the menu's start, and the window's first step, run in
// the order the program unit runs them.

#include "OtherPrograms.h"
#include "WindowFixture.h"

#include "editor/ProgramStart.h"
#include "editor/RecentFolders.h"
#include "platform/system/SaveFolderSearch.h"
#include "save/SaveFormat.h"
#include "save/SlotNames.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

constexpr int YearOffset = fileOffset(generalField("year"));

QStringList entries(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The program's arguments, its name first, with "@" in each standing for `folder`.
QStringList programArguments(const QStringList& arguments, const QString& folder)
{
    QStringList given { QStringLiteral("QVD_Editor") };
    for (QString argument : arguments)
        given << argument.replace(QLatin1Char('@'), folder);
    return given;
}

// Answers the folder dialog from a timer, as a player would: chooses a folder, or cancels. A dialog that comes with
// no answer queued is recorded and cancelled, so that a test never hangs; the test then fails on what it saw.
class FolderAnswerer : public QObject
{
public:
    static constexpr const char* Cancel = "<Cancel>";

    FolderAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, &FolderAnswerer::poll);
        timer.start(5);
    }

    void answer(const QString& folderOrCancel) { answers.push_back(folderOrCancel); }
    // Where each dialog started.
    QStringList startedAt;

private:
    void poll()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        startedAt << dialog->directory().absolutePath();
        const QString reply = answers.empty() ? QString(Cancel) : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (reply == QLatin1String(Cancel)) {
            dialog->reject();
            return;
        }
        // The folder opened in the dialog, then its Choose button.
        dialog->setDirectory(reply);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        buttons->button(QDialogButtonBox::Open)->click();
    }

    QTimer timer;
    std::deque<QString> answers;
};

// A player's machine: a save folder of generated slots, another folder the program is started in, the program's
// settings in a file of the test's own, and the message boxes and the folder dialog answered by the test.
class StartFixture
{
public:
    StartFixture()
    {
        titleLikeTheProgram();
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(startFolder.path());
    }
    ~StartFixture() { QDir::setCurrent(previousDirectory); }

    QString save(const QString& name) const { return saves.filePath(name); }
    void writeSlot(const QString& name, const QByteArray& bytes = sampleSaveBytes())
    {
        QVERIFY(writeBytes(save(name), bytes));
    }
    QString settingsFile() const { return settingsFolder.filePath(QStringLiteral("settings.ini")); }

    // Runs the start as the program does with these arguments ("@": the save folder); false when they refused it.
    bool start(const QStringList& arguments)
    {
        const CommandLine commandLine = readCommandLine(programArguments(arguments, saves.path()), protectedFolders);
        if (!commandLine.start)
            return false;
        QSettings settings(settingsFile(), QSettings::IniFormat);
        // The folder question searches only where a test puts it, never the real home's Wine prefixes.
        if (!enterWorkingFolder(*commandLine.start, files, settings, protectedFolders, &searchPlaces).isEmpty())
            return false;
        window = std::make_unique<TForm1>(files);
        window->setProtectedFolders(protectedFolders);
        showWindow(*window, *commandLine.start);
        return true;
    }

    QString rememberedFolder() const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value(QLatin1String(LastSaveFolderKey)).toString();
    }

    template<typename T = QWidget> T* control(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QStringList listed() const { return entries(control<QComboBox>("ComboBox1")); }
    void click(const char* button) const { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }
    QString status() const { return control<QLabel>("StatusPanel")->text(); }

    // The backups of a Save go into a data folder of the test's own.
    TemporaryDataFolder data;
    QTemporaryDir saves;
    QTemporaryDir startFolder;
    QTemporaryDir settingsFolder;
    SystemFileServices files;
    BoxAnswerer boxes;
    FolderAnswerer folders;
    // The folders the start takes for those Windows protects: the system's own unless a test lays out its own.
    ProtectedFolders protectedFolders = ProtectedFolders::ofSystem();
    // Where the folder question looks for the game's saves: nowhere unless a test lays out a home of its own.
    QStringList searchPlaces;
    std::unique_ptr<TForm1> window;

private:
    QString previousDirectory;
};

} // namespace

class TestProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsArguments_data();
    void readsArguments();
    void refusesArguments_data();
    void refusesArguments();
    void refusalsShownInABox_data();
    void refusalsShownInABox();
    void severalPathsShowTheFirstOnesFolder_data();
    void severalPathsShowTheFirstOnesFolder();
    void answersOnTheTerminal_data();
    void answersOnTheTerminal();
    void opensTheSlotGiven();
    void slotGivenThatCannotBeOpened_data();
    void slotGivenThatCannotBeOpened();
    void fileThatIsNotASlot_data();
    void fileThatIsNotASlot();
    void worksOnTheFolderGiven();
    void menuStartAsksForTheFolderAndRemembersIt();
    void menuStartCancelledWorksOnTheStartFolder();
    void menuStartOffersTheSaveFoldersFound_data();
    void menuStartOffersTheSaveFoldersFound();
    void menuStartOpensInTheGameFolder_data();
    void menuStartOpensInTheGameFolder();
    void recentFoldersSwitchTheFolder();
    void noFolderQuestion_data();
    void noFolderQuestion();
    void findsTheVirtualStoreFolder_data();
    void findsTheVirtualStoreFolder();
    void worksOnTheGameFolderInTheVirtualStore_data();
    void worksOnTheGameFolderInTheVirtualStore();
#ifdef Q_OS_WIN
    void worksOnTheVirtualStoreOfTheSystem();
#endif
};

void TestProgramStart::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvald Editor"));
}

// Arguments name files of this folder, whose name is in Hangul: the slots Olvek03.qvd and Olvek05.qvd, "OLVEK05.QVD"
// (another name of Olvek05.qvd's own file, as a file system that ignores case gives), "olvek04.qvd" (a file of its
// own, where names keep case; on Windows, whose names ignore case, it is slot 4 itself), Olvek21.qvd, notes.txt and
// the folder saves/. "@" stands for the folder.
void TestProgramStart::readsArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder"); // "@": the folder; empty: none given
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("otherFile");
    QTest::addColumn<bool>("chooseFolder");

    QTest::newRow("nothing: the working folder") << QStringList {} << ""
                                                 << ""
                                                 << "" << false;
    QTest::newRow("a folder") << QStringList { "@/saves" } << "@/saves"
                              << ""
                              << "" << false;
    QTest::newRow("a folder, relative") << QStringList { "saves" } << "@/saves"
                                        << ""
                                        << "" << false;
    QTest::newRow("a folder, with a final slash") << QStringList { "@/saves/" } << "@/saves"
                                                  << ""
                                                  << "" << false;
    QTest::newRow("a slot") << QStringList { "@/Olvek03.qvd" } << "@"
                            << "Olvek03.qvd"
                            << "" << false;
    QTest::newRow("a slot, relative") << QStringList { "Olvek03.qvd" } << "@"
                                      << "Olvek03.qvd"
                                      << "" << false;
    QTest::newRow("a slot under another name of its own file") << QStringList { "@/OLVEK05.QVD" } << "@"
                                                               << "Olvek05.qvd"
                                                               << "" << false;
#ifdef Q_OS_WIN
    QTest::newRow("a slot's name in other letters, the slot's own file") << QStringList { "@/olvek04.qvd" } << "@"
                                                                         << "Olvek04.qvd"
                                                                         << "" << false;
#else
    QTest::newRow("a slot's name in other letters, a file of its own") << QStringList { "@/olvek04.qvd" } << "@"
                                                                       << ""
                                                                       << "olvek04.qvd" << false;
#endif
    QTest::newRow("slot number 21") << QStringList { "@/Olvek21.qvd" } << "@"
                                    << ""
                                    << "Olvek21.qvd" << false;
    QTest::newRow("another file") << QStringList { "@/notes.txt" } << "@"
                                  << ""
                                  << "notes.txt" << false;
    QTest::newRow("the menu's start, no file") << QStringList { "--choose-folder" } << ""
                                               << ""
                                               << "" << true;
    QTest::newRow("the menu's start with a slot") << QStringList { "--choose-folder", "@/Olvek03.qvd" } << "@"
                                                  << "Olvek03.qvd"
                                                  << "" << true;
    // A shortcut's target "...\saves\" arrives with a quote at its end.
    QTest::newRow("a folder with a stray quote") << QStringList { "@/saves\"" } << "@/saves"
                                                 << ""
                                                 << "" << false;
    QTest::newRow("a slot with a stray quote") << QStringList { "@/Olvek03.qvd\"" } << "@"
                                               << "Olvek03.qvd"
                                               << "" << false;
}

void TestProgramStart::readsArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, slot);
    QFETCH(QString, otherFile);
    QFETCH(bool, chooseFolder);

    QTemporaryDir temporary;
    QVERIFY(QDir(temporary.path()).mkdir(QString::fromUtf8("세이브")));
    // The folder's path goes through no narrow code page: on Windows, one without Hangul would lose it.
    const QDir dir(QDir(temporary.path()).filePath(QString::fromUtf8("세이브")));
    for (const char* name : { "Olvek03.qvd", "Olvek05.qvd", "olvek04.qvd", "Olvek21.qvd", "notes.txt" })
        QVERIFY(writeBytes(dir.filePath(QLatin1String(name)), "x"));
#ifndef Q_OS_WIN
    // On Windows the two names are one file's already.
    QVERIFY(QFile::link(dir.filePath("Olvek05.qvd"), dir.filePath("OLVEK05.QVD")));
#endif
    QVERIFY(dir.mkdir("saves"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const CommandLine commandLine = readCommandLine(programArguments(arguments, dir.path()));
    QDir::setCurrent(previous);

    QVERIFY2(commandLine.start, qPrintable(commandLine.error));
    QCOMPARE(commandLine.exitStatus, 0);
    QCOMPARE(commandLine.output, QString());
    QCOMPARE(commandLine.error, QString());
    QCOMPARE(commandLine.start->folder, QString(folder).replace(QLatin1Char('@'), dir.path()));
    QCOMPARE(commandLine.start->slot, slot);
    QCOMPARE(commandLine.start->otherFile, otherFile);
    QCOMPARE(commandLine.start->chooseFolder, chooseFolder);
}

void TestProgramStart::refusesArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("message");

    QTest::newRow("a missing slot") << QStringList { "@/Olvek09.qvd" } << ExitRefusedPath
                                    << "QVD_Editor: no such file or folder: @/Olvek09.qvd\n";
    QTest::newRow("a missing folder") << QStringList { "@/nowhere/" } << ExitRefusedPath
                                      << "QVD_Editor: no such file or folder: @/nowhere/\n";
    QTest::newRow("an empty path") << QStringList { "" } << ExitRefusedPath << "QVD_Editor: no such file or folder: \n";
    QTest::newRow("the first of two paths missing")
        << QStringList { "@/nowhere", "@" } << ExitRefusedPath << "QVD_Editor: no such file or folder: @/nowhere\n";
    QTest::newRow("a missing folder with a stray quote")
        << QStringList { "@/nowhere\"" } << ExitRefusedPath << "QVD_Editor: no such file or folder: @/nowhere\"\n";
    QTest::newRow("an unknown option") << QStringList { "--save-folder=@" } << ExitUsage
                                       << "QVD_Editor: Unknown option 'save-folder'.\n";
}

void TestProgramStart::refusesArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitStatus);
    QFETCH(QString, message);

    QTemporaryDir here;
    const CommandLine commandLine = readCommandLine(programArguments(arguments, here.path()));
    QVERIFY(!commandLine.start);
    QCOMPARE(commandLine.exitStatus, exitStatus);
    QCOMPARE(commandLine.output, QString());
    QCOMPARE(commandLine.error,
             message.replace(QLatin1Char('@'), here.path()) + "Try 'QVD_Editor --help' for more information.\n");
}

// A refusal before the window reaches a player who started the program from a file manager or a shortcut too: in a
// box, in Korean, with the exit status a terminal sees.
void TestProgramStart::refusalsShownInABox_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("a missing slot") << QStringList { "@/Olvek09.qvd" } << ExitRefusedPath
                                    << QString::fromUtf8("@/Olvek09.qvd 파일이나 폴더가 없습니다.");
    QTest::newRow("a missing folder, from a shortcut") << QStringList { "@/nowhere\"" } << ExitRefusedPath
                                                       << QString::fromUtf8("@/nowhere\" 파일이나 폴더가 없습니다.");
    QTest::newRow("an unknown option") << QStringList { "--save-folder=@" } << ExitUsage
                                       << QString::fromUtf8("프로그램에 주어진 인수를 알 수 없습니다: --save-folder.");
    QTest::newRow("unknown short options")
        << QStringList { "-qz" } << ExitUsage << QString::fromUtf8("프로그램에 주어진 인수를 알 수 없습니다: -q, -z.");
    QTest::newRow("a value for an option that takes none")
        << QStringList { "--choose-folder=@" } << ExitUsage
        << QString::fromUtf8("프로그램에 주어진 인수를 알 수 없습니다. (Unexpected value after '--choose-folder'.)");
}

void TestProgramStart::refusalsShownInABox()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitStatus);
    QFETCH(QString, refusal);

    QTemporaryDir here;
    const CommandLine commandLine = readCommandLine(programArguments(arguments, here.path()));
    QVERIFY(!commandLine.start);
    // The box names the path in the system's own separators.
    refusal = QDir::toNativeSeparators(refusal.replace(QLatin1Char('@'), here.path()));
    QCOMPARE(commandLine.refusal, refusal);

    titleLikeTheProgram();
    BoxAnswerer boxes;
    boxes.answer("OK");
    QCOMPARE(refuseStart(commandLine.error, commandLine.refusal, commandLine.exitStatus), exitStatus);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].text, refusal);
    QCOMPARE(boxes.seen[0].buttons, QStringList { "OK" });
}

// Several files dropped on the program: the window shows the first one's folder, opens none, and says why.
void TestProgramStart::severalPathsShowTheFirstOnesFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("count");
    QTest::newRow("two slots") << QStringList { "@/Olvek02.qvd", "@/Olvek11.qvd" } << 2;
    QTest::newRow("a slot and a missing file") << QStringList { "@/Olvek11.qvd", "@/nowhere" } << 2;
    QTest::newRow("the folder and two slots, the menu's start")
        << QStringList { "--choose-folder", "@", "@/Olvek02.qvd", "@/Olvek11.qvd" } << 3;
}

void TestProgramStart::severalPathsShowTheFirstOnesFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, count);
    StartFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    fixture.writeSlot("Olvek11.qvd");
    fixture.boxes.answer("OK");
    QVERIFY(fixture.start(arguments));

    QCOMPARE(fixture.boxes.seen.size(), 1);
    const QString folder = QDir::toNativeSeparators(QDir(fixture.saves.path()).canonicalPath());
    QCOMPARE(fixture.boxes.seen[0].text, severalPathsNotice(count, QDir::currentPath()));
    QVERIFY(fixture.boxes.seen[0].text.contains(folder));
    QCOMPARE(fixture.boxes.seen[0].icon, QMessageBox::NoIcon);
    QCOMPARE(fixture.listed(), QStringList({ "Olvek02.qvd", "Olvek11.qvd" }));
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(0));
    QCOMPARE(fixture.folders.startedAt, QStringList {});
}

void TestProgramStart::answersOnTheTerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");

    const QStringList help {
        "Usage: ",        "[FOLDER | FOLDER/OlvekNN.qvd]", "Olvek01.qvd … Olvek20.qvd", "-h, --help", "-v, --version",
        "--choose-folder"
    };
    QTest::newRow("--help") << QStringList { "--help" } << help;
    QTest::newRow("-h, among other arguments") << QStringList { "a", "-h", "b" } << help;
    QTest::newRow("--version") << QStringList { "--version" } << QStringList { "Quorvald Editor " };
}

void TestProgramStart::answersOnTheTerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);

    const CommandLine commandLine = readCommandLine(QStringList { QStringLiteral("QVD_Editor") } + arguments);
    QVERIFY(!commandLine.start);
    QCOMPARE(commandLine.exitStatus, 0);
    QCOMPARE(commandLine.error, QString());
    for (const QString& line : lines)
        QVERIFY2(commandLine.output.contains(line), qPrintable(commandLine.output));
    if (arguments == QStringList { "--version" })
        QVERIFY2(QRegularExpression("^Quorvald Editor [0-9]+\\.[0-9]+\n$").match(commandLine.output).hasMatch(),
                 qPrintable(commandLine.output));
}

void TestProgramStart::opensTheSlotGiven()
{
    StartFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    fixture.writeSlot("Olvek03.qvd");
    fixture.writeSlot("Olvek07.qvd");
    QVERIFY(fixture.start({ fixture.save("Olvek03.qvd") }));

    QVERIFY(fixture.boxes.seen.isEmpty());
    QCOMPARE(QDir::currentPath(), QDir(fixture.saves.path()).canonicalPath());
    QCOMPARE(fixture.listed(), QStringList({ "Olvek01.qvd", "Olvek03.qvd", "Olvek07.qvd" }));
    QCOMPARE(fixture.control<QComboBox>("ComboBox1")->currentText(), QStringLiteral("Olvek03.qvd"));
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(1));
    QCOMPARE(fixture.status(), QStringLiteral("Filename: Olvek03.qvd, Size: 292 KBytes"));
    QVERIFY(!fixture.control("ComboBox1")->isEnabled());
    QVERIFY(!fixture.control("Button1")->isEnabled());
    QVERIFY(fixture.control("Button2")->isEnabled());
    QVERIFY(fixture.control("PageControl1")->isEnabled());
    QCOMPARE(fixture.control<QComboBox>("ComboBox3")->count(), 247);
}

void TestProgramStart::slotGivenThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("an empty slot") << "empty";
    QTest::newRow("a slot another program holds") << "held";
#ifndef Q_OS_WIN
    // Windows has no fifos (and a folder given is taken as the save folder).
    QTest::newRow("a slot that is not a regular file") << "fifo";
#endif
}

void TestProgramStart::slotGivenThatCannotBeOpened()
{
    QFETCH(QString, kind);
    StartFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    std::unique_ptr<SlotHeldByAnotherEditor> other;
    if (kind == QLatin1String("empty")) {
        fixture.writeSlot("Olvek04.qvd", QByteArray());
    } else if (kind == QLatin1String("held")) {
        fixture.writeSlot("Olvek04.qvd");
        other = std::make_unique<SlotHeldByAnotherEditor>(fixture.save("Olvek04.qvd"));
        QVERIFY(other->held());
    } else {
#ifndef Q_OS_WIN
        QCOMPARE(::mkfifo(QFile::encodeName(fixture.save("Olvek04.qvd")).constData(), 0600), 0);
#endif
    }
    fixture.boxes.answer("OK");
    QVERIFY(fixture.start({ fixture.save("Olvek04.qvd") }));
    other.reset();

    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(fixture.boxes.seen[0].text, QStringLiteral("File Open Error"));
    QCOMPARE(fixture.boxes.seen[0].icon, QMessageBox::NoIcon);
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(0));
    QVERIFY(fixture.control("ComboBox1")->isEnabled());
    QVERIFY(fixture.control("Button1")->isEnabled());
    QVERIFY(!fixture.control("PageControl1")->isEnabled());
    const QStringList listed = fixture.listed();
    QCOMPARE(listed.first(), QStringLiteral("Olvek01.qvd"));
    // An empty or a held slot is listed, and stays selected for another try; a fifo is not a slot file and is not
    // listed.
    QCOMPARE(fixture.control<QComboBox>("ComboBox1")->currentText(), listed.last());
    QCOMPARE(listed.size(), kind == QLatin1String("fifo") ? 1 : 2);
}

void TestProgramStart::fileThatIsNotASlot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint"); // the line that names the slot in the right letters, if any
    QTest::newRow("another file") << "notes.txt"
                                  << "";
    QTest::newRow("slot number 00") << "Olvek00.qvd"
                                    << "";
    QTest::newRow("a backup of a slot") << "Olvek02.qvd.bak"
                                        << "";
#ifndef Q_OS_WIN
    // On Windows, whose names ignore case, it is the slot's own file.
    QTest::newRow("a slot's name in small letters")
        << "olvek02.qvd" << QString::fromUtf8("\n파일 이름의 대문자와 소문자도 똑같아야 합니다: Olvek02.qvd");
#endif
}

void TestProgramStart::fileThatIsNotASlot()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    StartFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    fixture.writeSlot("Olvek11.qvd");
    fixture.writeSlot(name);
    fixture.boxes.answer("OK");
    QVERIFY(fixture.start({ fixture.save(name) }));

    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.title, QStringLiteral("Quorvald Editor"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList { "OK" });
    const QString folder = QDir::toNativeSeparators(QDir(fixture.saves.path()).canonicalPath());
    QCOMPARE(box.text,
             QString::fromUtf8("%1은(는) 저장 슬롯이 아닙니다. 저장 슬롯은 Olvek01.qvd … Olvek20.qvd "
                               "파일입니다.%2\n%3 폴더의 저장 슬롯을 보여 줍니다.")
                 .arg(name, hint, folder));
    // The window then works on the file's folder, nothing opened.
    QCOMPARE(fixture.listed(), QStringList({ "Olvek02.qvd", "Olvek11.qvd" }));
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(0));
    QVERIFY(fixture.control("Button1")->isEnabled());
}

void TestProgramStart::worksOnTheFolderGiven()
{
    StartFixture fixture;
    fixture.writeSlot("Olvek12.qvd");
    fixture.writeSlot("Olvek20.qvd");
    QVERIFY(writeBytes(QDir(fixture.startFolder.path()).filePath("Olvek01.qvd"), sampleSaveBytes()));
    QVERIFY(fixture.start({ fixture.saves.path() }));

    QVERIFY(fixture.boxes.seen.isEmpty());
    QCOMPARE(fixture.listed(), QStringList({ "Olvek12.qvd", "Olvek20.qvd" }));
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(0));
    // Open and Save work on the folder's slots, as when started there.
    QTest::mouseClick(fixture.control<QAbstractButton>("Button1"), Qt::LeftButton);
    QCOMPARE(fixture.status(), QStringLiteral("Filename: Olvek12.qvd, Size: 292 KBytes"));
    QTest::mouseClick(fixture.control<QAbstractButton>("Button2"), Qt::LeftButton);
    QVERIFY(fixture.boxes.seen.isEmpty());
    QCOMPARE(readBytes(fixture.save("Olvek12.qvd")), sampleSaveBytes());
}

void TestProgramStart::menuStartAsksForTheFolderAndRemembersIt()
{
    StartFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    fixture.folders.answer(fixture.saves.path());
    QVERIFY(fixture.start({ "--choose-folder" }));

    // The first question opens in the player's documents, never in the folder the menu started the program in.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    QCOMPARE(fixture.folders.startedAt, QStringList { QDir(documents).absolutePath() });
    QCOMPARE(QDir::currentPath(), QDir(fixture.saves.path()).canonicalPath());
    QCOMPARE(fixture.listed(), QStringList { "Olvek02.qvd" });
    QCOMPARE(fixture.rememberedFolder(), fixture.saves.path());
    fixture.window.reset();

    // The next start from the menu goes there at once.
    QDir::setCurrent(fixture.startFolder.path());
    QVERIFY(fixture.start({ "--choose-folder" }));
    QCOMPARE(fixture.folders.startedAt.size(), 1);
    QCOMPARE(QDir::currentPath(), QDir(fixture.saves.path()).canonicalPath());
    QCOMPARE(fixture.listed(), QStringList { "Olvek02.qvd" });
    fixture.window.reset();

    // Once it holds no slot, the menu's start asks again, starting there; Cancel keeps what was remembered.
    QVERIFY(QFile::remove(fixture.save("Olvek02.qvd")));
    QDir::setCurrent(fixture.startFolder.path());
    fixture.folders.answer(FolderAnswerer::Cancel);
    QVERIFY(fixture.start({ "--choose-folder" }));
    QCOMPARE(fixture.folders.startedAt.size(), 2);
    QCOMPARE(fixture.folders.startedAt[1], fixture.saves.path());
    QCOMPARE(QDir::currentPath(), QDir(fixture.startFolder.path()).canonicalPath());
    QCOMPARE(fixture.listed(), QStringList {});
    QCOMPARE(fixture.rememberedFolder(), fixture.saves.path());
    QVERIFY(fixture.boxes.seen.isEmpty());
}

void TestProgramStart::menuStartCancelledWorksOnTheStartFolder()
{
    StartFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    // A folder remembered that has gone since: the dialog starts in the player's documents.
    QSettings(fixture.settingsFile(), QSettings::IniFormat)
        .setValue(QLatin1String(LastSaveFolderKey), fixture.save("gone"));
    fixture.folders.answer(FolderAnswerer::Cancel);
    QVERIFY(fixture.start({ "--choose-folder" }));

    QCOMPARE(fixture.folders.startedAt.size(), 1);
    QVERIFY(fixture.folders.startedAt[0] != fixture.startFolder.path());
    QCOMPARE(QDir::currentPath(), QDir(fixture.startFolder.path()).canonicalPath());
    QCOMPARE(fixture.listed(), QStringList {});
    QCOMPARE(fixture.control<QComboBox>("ComboBox1")->currentIndex(), -1);
    QCOMPARE(fixture.rememberedFolder(), fixture.save("gone"));
    QVERIFY(fixture.boxes.seen.isEmpty());
}

// The menu's start in a folder without slots offers the folders known to hold some: the recent ones, then those
// found in the Wine prefixes of the home (here a home of the test's own); a player may still browse for another.
void TestProgramStart::menuStartOffersTheSaveFoldersFound_data()
{
    QTest::addColumn<QString>("answer"); // the question's button
    QTest::newRow("a folder found") << "OpenFoundFolder";
    QTest::newRow("another folder, browsed for") << "BrowseFolder";
    QTest::newRow("cancelled") << "CancelFolder";
}

void TestProgramStart::menuStartOffersTheSaveFoldersFound()
{
    QFETCH(QString, answer);
#ifdef Q_OS_WIN
    // Windows has no Wine prefixes to search in a home: only the recent folders are offered there.
    if (answer == QLatin1String("OpenFoundFolder"))
        QSKIP("no Wine prefix on Windows");
#endif
    StartFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    QTemporaryDir home;
    const QString game = QDir(home.path()).filePath(".wine/drive_c/Program Files (x86)/Quorvald/save");
    QVERIFY(QDir().mkpath(game));
    QVERIFY(writeBytes(QDir(game).filePath("Olvek05.qvd"), sampleSaveBytes()));
    QVERIFY(writeBytes(QDir(game).filePath("Olvek06.qvd"), sampleSaveBytes()));
    fixture.searchPlaces = saveFolderSearchPlaces(home.path(), QString());
    // A recent folder that still holds a slot comes first; one that no longer does is left out.
    QTemporaryDir emptied;
    QSettings settings(fixture.settingsFile(), QSettings::IniFormat);
    rememberRecentFolder(settings, emptied.path());
    rememberRecentFolder(settings, fixture.saves.path());
    settings.sync();

    QStringList offered;
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&] {
        QWidget* question = QApplication::activeModalWidget();
        if (!question || question->objectName() != QLatin1String("SaveFolderQuestion"))
            return;
        answering.stop();
        auto* list = question->findChild<QListWidget*>(QStringLiteral("FoundFolders"));
        for (int row = 0; row < list->count(); ++row)
            offered << list->item(row)->text();
        list->setCurrentRow(1);
        question->findChild<QPushButton*>(answer)->click();
    });
    answering.start(5);
    if (answer == QLatin1String("BrowseFolder"))
        fixture.folders.answer(fixture.saves.path());
    QVERIFY(fixture.start({ "--choose-folder" }));

    QStringList expected { QStringLiteral("%1 (슬롯 1개)").arg(QDir::toNativeSeparators(fixture.saves.path())) };
#ifndef Q_OS_WIN
    expected << QStringLiteral("%1 (슬롯 2개)").arg(QDir::toNativeSeparators(game));
#endif
    QCOMPARE(offered, expected);
    const QString worked = answer == QLatin1String("OpenFoundFolder") ? game
        : answer == QLatin1String("BrowseFolder")                     ? fixture.saves.path()
                                                                      : fixture.startFolder.path();
    QCOMPARE(QDir::currentPath(), QDir(worked).canonicalPath());
    QCOMPARE(fixture.folders.startedAt.size(), answer == QLatin1String("BrowseFolder") ? 1 : 0);
    // Browsing, the dialog opens in the first folder found, the game's.
#ifndef Q_OS_WIN
    if (answer == QLatin1String("BrowseFolder"))
        QCOMPARE(fixture.folders.startedAt, QStringList { QDir(game).absolutePath() });
#endif
    if (answer == QLatin1String("OpenFoundFolder"))
        QCOMPARE(fixture.listed(), QStringList({ "Olvek05.qvd", "Olvek06.qvd" }));
    QVERIFY(fixture.boxes.seen.isEmpty());
}

// The first folder dialog of the menu's start opens in the game's folder where one is found with a slot (its own or
// its VirtualStore copy's): Quorvald in a Program Files folder, named by the environment, or the folder of the game's
// uninstall entry; else in the player's documents.
void TestProgramStart::menuStartOpensInTheGameFolder_data()
{
    QTest::addColumn<QString>("place"); // where the game is installed
    QTest::addColumn<QString>("slotIn"); // "folder", "store" (its VirtualStore copy), "" (nowhere)
    QTest::addColumn<bool>("opensThere");
    QTest::newRow("Program Files (x86)") << "ProgramFiles(x86)"
                                         << "folder" << true;
    QTest::newRow("Program Files") << "ProgramFiles"
                                   << "folder" << true;
    QTest::newRow("Program Files (x86), the slot in its VirtualStore copy") << "ProgramFiles(x86)"
                                                                            << "store" << true;
    QTest::newRow("an uninstall entry's folder") << "uninstall"
                                                 << "folder" << true;
    QTest::newRow("Program Files (x86) without a slot") << "ProgramFiles(x86)"
                                                        << "" << false;
    QTest::newRow("an uninstall entry's folder without a slot") << "uninstall"
                                                                << "" << false;
}

void TestProgramStart::menuStartOpensInTheGameFolder()
{
    QFETCH(QString, place);
    QFETCH(QString, slotIn);
    QFETCH(bool, opensThere);
#ifndef Q_OS_WIN
    if (opensThere)
        QSKIP("The game's install folders are Windows' own; on Linux the Wine prefixes' search finds the game");
#endif
    StartFixture fixture;
    const QDir root(fixture.saves.path());
    const QString programFiles = root.filePath("Program Files (x86)");
    const QString game
        = QDir(programFiles).filePath(place == QLatin1String("uninstall") ? "Games/쿼르발드" : "Quorvald");
    QVERIFY(QDir().mkpath(game));
    fixture.protectedFolders.folders = QStringList { programFiles };
    fixture.protectedFolders.virtualStore = root.filePath("VirtualStore");
    const QString store = virtualStoreFolderOf(game, fixture.protectedFolders);
    QVERIFY(QDir().mkpath(store));
    if (!slotIn.isEmpty())
        QVERIFY(writeBytes(QDir(slotIn == QLatin1String("store") ? store : game).filePath("Olvek04.qvd"),
                           sampleSaveBytes()));

    // The game's places in this process's environment and the user's registry, each put back as it was.
    QByteArray variable = place.toLatin1();
    QString entryKey;
    if (place == QLatin1String("uninstall")) {
        variable = "ProgramFiles(x86)";
        // The registry of the tests' own Wine prefix; other systems have none.
#ifdef Q_OS_WIN
        entryKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                  "QuorvaldTest-%1")
                       .arg(QCoreApplication::applicationPid());
#endif
    }
    const QByteArray before = qgetenv(variable.constData());
    const bool wasSet = qEnvironmentVariableIsSet(variable.constData());
    const QString installedAt = place == QLatin1String("uninstall") ? root.filePath("nowhere") : programFiles;
    qputenv(variable.constData(), QDir::toNativeSeparators(installedAt).toLocal8Bit());
    if (!entryKey.isEmpty()) {
        QSettings entry(entryKey, QSettings::NativeFormat);
        entry.setValue(QStringLiteral("DisplayName"), QStringLiteral("QUORVALD 1.2"));
        entry.setValue(QStringLiteral("InstallLocation"), QDir::toNativeSeparators(game) + QLatin1Char('\\'));
    }
    const auto putBack = qScopeGuard([&] {
        if (wasSet)
            qputenv(variable.constData(), before);
        else
            qunsetenv(variable.constData());
        if (!entryKey.isEmpty())
            QSettings(entryKey, QSettings::NativeFormat).remove(QString());
    });

    fixture.folders.answer(FolderAnswerer::Cancel);
    QVERIFY(fixture.start({ "--choose-folder" }));
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    QCOMPARE(fixture.folders.startedAt, QStringList { QDir(opensThere ? game : documents).absolutePath() });
    QCOMPARE(QDir::currentPath(), QDir(fixture.startFolder.path()).canonicalPath());
    QVERIFY(fixture.boxes.seen.isEmpty());
}

// 파일 → 최근 폴더: the folders of the slots opened, the latest first, eight at most; choosing one works on it, asking
// first about unsaved edits.
void TestProgramStart::recentFoldersSwitchTheFolder()
{
    StartFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    QTemporaryDir other;
    QVERIFY(writeBytes(QDir(other.path()).filePath("Olvek07.qvd"), sampleSaveBytes()));
    QVERIFY(fixture.start({ "@" }));
    auto* window = fixture.window.get();
    auto* menu = fixture.control<QMenu>("RecentFoldersMenu");
    QVERIFY(menu);
    // Opening a slot puts its folder first.
    QTest::mouseClick(fixture.control<QAbstractButton>("Button1"), Qt::LeftButton);
    QCOMPARE(recentFolders(*programSettings()).value(0), QDir::cleanPath(QDir::currentPath()));
    // Nine folders opened: eight kept.
    for (int i = 0; i < 9; ++i) {
        auto settings = programSettings();
        rememberRecentFolder(*settings, QStringLiteral("/nowhere/%1").arg(i));
    }
    QCOMPARE(recentFolders(*programSettings()).size(), RecentFoldersKept);
    {
        auto settings = programSettings();
        rememberRecentFolder(*settings, other.path());
    }
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), RecentFoldersKept);
    QCOMPARE(menu->actions().front()->data().toString(), QDir::cleanPath(other.path()));

    // With unsaved edits it asks; 취소 stays, 저장 안 함 goes.
    auto* year = fixture.control<QLineEdit>("YearData");
    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, QString::number(year->text().toInt() + 1));
    fixture.boxes.answer(QStringLiteral("취소"));
    menu->actions().front()->trigger();
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(window->FileLoaded, std::uint8_t(1));
    QCOMPARE(QDir::currentPath(), QDir(fixture.saves.path()).canonicalPath());
    fixture.boxes.answer(QStringLiteral("저장 안 함(&N)"));
    menu->actions().front()->trigger();
    QCOMPARE(fixture.boxes.seen.size(), 2);
    QCOMPARE(window->FileLoaded, std::uint8_t(0));
    QCOMPARE(QDir::currentPath(), QDir(other.path()).canonicalPath());
    QCOMPARE(fixture.listed(), QStringList { "Olvek07.qvd" });
    QVERIFY(window->windowTitle().contains(QDir::toNativeSeparators(QDir::currentPath())));
    QCOMPARE(readBytes(fixture.save("Olvek02.qvd")), sampleSaveBytes());
}

// Starts that never ask: from a terminal, with a path, or from the menu in a folder that holds a slot.
void TestProgramStart::noFolderQuestion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("slotInStartFolder");
    QTest::addColumn<QString>("listedFirst");

    QTest::newRow("a terminal start in a folder without slots") << QStringList {} << false << "";
    QTest::newRow("the menu's start in a folder with a slot")
        << QStringList { "--choose-folder" } << true << "Olvek09.qvd";
    QTest::newRow("the menu's start with a folder") << QStringList { "--choose-folder", "@" } << false << "Olvek02.qvd";
}

void TestProgramStart::noFolderQuestion()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, slotInStartFolder);
    QFETCH(QString, listedFirst);
    StartFixture fixture;
    fixture.writeSlot("Olvek02.qvd");
    if (slotInStartFolder)
        QVERIFY(writeBytes(QDir(fixture.startFolder.path()).filePath("Olvek09.qvd"), sampleSaveBytes()));
    QVERIFY(fixture.start(arguments));

    QCOMPARE(fixture.folders.startedAt, QStringList {});
    QCOMPARE(fixture.listed().value(0), listedFirst);
    QCOMPARE(fixture.rememberedFolder(), QString());
    QVERIFY(fixture.boxes.seen.isEmpty());
}

// Where the VirtualStore keeps the files of a protected folder: the same path, without its drive, under it.
void TestProgramStart::findsTheVirtualStoreFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("virtualStore"); // empty: the folder is not protected

    const QString store = QStringLiteral("C:/Users/player/AppData/Local/VirtualStore");
    QTest::newRow("a game folder") << "C:/Program Files (x86)/Quorvald/세이브"
                                   << store + QString::fromUtf8("/Program Files (x86)/Quorvald/세이브");
    QTest::newRow("a protected folder itself") << "C:/ProgramData" << store + "/ProgramData";
    QTest::newRow("a folder whose name only begins like one") << "C:/Program Files Games/Quorvald"
                                                              << "";
    QTest::newRow("another drive") << "D:/Program Files (x86)/Quorvald"
                                   << "";
    QTest::newRow("the user's own folder") << "C:/Users/player/Games/Quorvald"
                                           << "";
    QTest::newRow("the VirtualStore itself") << store + "/Program Files (x86)/Quorvald"
                                             << "";
#ifdef Q_OS_WIN
    QTest::newRow("backslashes") << "C:\\Program Files\\Quorvald\\" << store + "/Program Files/Quorvald";
    QTest::newRow("other letters: Windows ignores case")
        << "c:/program files (X86)/Quorvald" << store + "/program files (X86)/Quorvald";
#else
    QTest::newRow("other letters are another folder") << "c:/program files (X86)/Quorvald"
                                                      << "";
#endif
    QTest::newRow("a root without a drive") << "/opt/Program Files/Quorvald"
                                            << "";
}

void TestProgramStart::findsTheVirtualStoreFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, virtualStore);
    ProtectedFolders protectedFolders;
    protectedFolders.folders
        = QStringList { "C:/Program Files", "C:/Program Files (x86)", "C:/Windows", "C:/ProgramData/" };
    protectedFolders.virtualStore = QStringLiteral("C:/Users/player/AppData/Local/VirtualStore");
    QCOMPARE(virtualStoreFolderOf(folder, protectedFolders), virtualStore);
    // A system that redirects nothing.
    QCOMPARE(virtualStoreFolderOf(folder, ProtectedFolders {}), QString());
}

// A game folder in a protected folder (here a test folder standing for Program Files (x86)), laid out as Windows
// leaves it: the slots the game wrote since are in the VirtualStore folder, older ones in the folder itself. The window
// lists each slot where the game reads it, however the folder is given, and writes it there.
void TestProgramStart::worksOnTheGameFolderInTheVirtualStore_data()
{
    QTest::addColumn<QString>("given"); // empty: started in the folder; "@": the folder; "?": the folder question;
                                        // else a slot of it
    QTest::addColumn<QStringList>("inFolder");
    QTest::addColumn<QStringList>("inVirtualStore");
    QTest::addColumn<bool>("refused"); // the game folder refuses us new files, as Windows' protection does

    const QStringList folder { "Olvek01.qvd", "Olvek02.qvd", "Olvek03.qvd" };
    const QStringList store { "Olvek02.qvd", "Olvek05.qvd" };
    QTest::newRow("started there") << "" << folder << store << false;
    QTest::newRow("the folder given") << "@" << folder << store << false;
    QTest::newRow("the folder chosen") << "?" << folder << store << false;
    QTest::newRow("a slot given that the VirtualStore has") << "Olvek02.qvd" << folder << store << false;
    QTest::newRow("a slot given that only the folder has") << "Olvek01.qvd" << folder << store << false;
    QTest::newRow("a slot given in other letters") << "OLVEK05.QVD" << folder << store << false;
    QTest::newRow("a folder's own slot, the folder refusing writes") << "Olvek03.qvd" << folder << store << true;
    QTest::newRow("only the VirtualStore") << "@" << QStringList {} << QStringList { "Olvek05.qvd" } << false;
    QTest::newRow("nothing in the VirtualStore") << "" << QStringList { "Olvek01.qvd" } << QStringList {} << false;
    QTest::newRow("other files in the VirtualStore")
        << "@" << QStringList { "Olvek01.qvd" } << QStringList { "Olvek21.qvd", "config.ini" } << false;
}

void TestProgramStart::worksOnTheGameFolderInTheVirtualStore()
{
    QFETCH(QString, given);
    QFETCH(QStringList, inFolder);
    QFETCH(QStringList, inVirtualStore);
    QFETCH(bool, refused);

    StartFixture fixture;
    const QDir root(fixture.saves.path());
    fixture.protectedFolders.folders = QStringList { root.filePath("Program Files (x86)") };
    fixture.protectedFolders.virtualStore = root.filePath("VirtualStore");
    const QString game = root.filePath(QString::fromUtf8("Program Files (x86)/Quorvald/세이브"));
    fixture.protectedFolders.refusesNewFiles = [&](const QString& folder) {
        return refused && QDir(folder).canonicalPath() == QDir(game).canonicalPath();
    };
    const QString store = virtualStoreFolderOf(game, fixture.protectedFolders);
    QVERIFY(store.startsWith(root.filePath("VirtualStore/")));
    QVERIFY(store.endsWith(QString::fromUtf8("/Program Files (x86)/Quorvald/세이브")));
    QVERIFY(QDir().mkpath(game));
    QVERIFY(QDir().mkpath(store));
    // Each copy its own: the folder's are stale.
    SampleSaveOptions stale;
    stale.seed = 7;
    for (const QString& name : inFolder)
        QVERIFY(writeBytes(QDir(game).filePath(name), sampleSaveBytes(stale)));
    for (const QString& name : inVirtualStore)
        QVERIFY(writeBytes(QDir(store).filePath(name), sampleSaveBytes()));

    QStringList arguments;
    if (given == QLatin1String("@"))
        arguments = QStringList { game };
    else if (given == QLatin1String("?"))
        arguments = QStringList { "--choose-folder" };
    else if (!given.isEmpty())
        arguments = QStringList { QDir(game).filePath(given) };
    const bool slotGiven = !arguments.isEmpty() && arguments.first().endsWith(given) && given.size() > 1;
#ifndef Q_OS_WIN
    // Other letters name another file where the file system keeps case.
    if (given == QLatin1String("OLVEK05.QVD"))
        QSKIP("Only where the file system ignores case");
#endif
    if (given.isEmpty())
        QDir::setCurrent(game);
    if (given == QLatin1String("?"))
        fixture.folders.answer(game);
    QStringList expected;
    QStringList fromStore;
    QStringList fromFolder;
    for (int slot = SlotNames::First; slot <= SlotNames::Last; ++slot) {
        const QString name = QString::fromStdString(slotName(slot));
        if (inVirtualStore.contains(name))
            fromStore << name;
        else if (inFolder.contains(name))
            fromFolder << name;
        else
            continue;
        expected << name;
    }
    if (!fromStore.isEmpty())
        fixture.boxes.answer("OK");
    QVERIFY(fixture.start(arguments));

    // The window works on the game folder itself, and its caption says so.
    QCOMPARE(QDir::currentPath(), QDir(game).canonicalPath());
    QVERIFY(fixture.window->windowTitle().endsWith(QStringLiteral(" — ") + QDir::toNativeSeparators(QDir::currentPath())
                                                   + (slotGiven ? QString() : QStringLiteral("[*]"))));
    QCOMPARE(fixture.listed(), expected);
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(slotGiven ? 1 : 0));
    if (fromStore.isEmpty()) {
        QVERIFY(fixture.boxes.seen.isEmpty());
        return;
    }
    // The player is told once which slots come from where.
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(fixture.boxes.seen[0].text,
             virtualStoreNotice(QDir(game).canonicalPath(),
                                virtualStoreFolderOf(QDir::currentPath(), fixture.protectedFolders), fromStore,
                                fromFolder));
    QVERIFY(fixture.boxes.seen[0].text.contains(QDir::toNativeSeparators(QDir(store).canonicalPath())));
    QVERIFY(!fixture.boxes.seen[0].text.contains(QStringLiteral("관리자")));

    // Each slot opens from where the game reads it, and Save writes it there.
    if (!slotGiven)
        fixture.click("Button1");
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(1));
    const QString opened = fixture.control<QComboBox>("ComboBox1")->currentText();
    const bool ownSlot = !inVirtualStore.contains(opened);
    const QByteArray read = readBytes(QDir(ownSlot ? game : store).filePath(opened));
    auto* year = fixture.control<QLineEdit>("YearData");
    year->setFocus();
    year->selectAll();
    QTest::keyClick(year, Qt::Key_Delete);
    QTest::keyClicks(year, QStringLiteral("2001"));
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    const QString written = QDir(ownSlot && !refused ? game : store).filePath(opened);
    QByteArray expectedBytes = read;
    expectedBytes[YearOffset] = char(0xD1);
    expectedBytes[YearOffset + 1] = char(0x07);
    QCOMPARE(readBytes(written), expectedBytes);
    // The other copy is left as it was.
    if (inFolder.contains(opened) && written != QDir(game).filePath(opened))
        QCOMPARE(readBytes(QDir(game).filePath(opened)), sampleSaveBytes(stale));
    fixture.window.reset();

    // The next start there says nothing, and lists the same slots, the copy made by the save among them.
    QDir::setCurrent(given.isEmpty() ? game : fixture.startFolder.path());
    if (given == QLatin1String("?"))
        arguments = QStringList { game };
    QVERIFY(fixture.start(arguments));
    QCOMPARE(fixture.listed(), expected);
    QCOMPARE(fixture.boxes.seen.size(), 1);
}

#ifdef Q_OS_WIN
// The same on the system's own folders: a game folder under ProgramData, and its VirtualStore folder in the user's
// local application data (the tests' Wine prefix has both).
void TestProgramStart::worksOnTheVirtualStoreOfTheSystem()
{
    // The fixture's data folder is the user's local application data, where the VirtualStore folder is.
    StartFixture fixture;
    const ProtectedFolders system = ProtectedFolders::ofSystem();
    QStringList names;
    for (const QString& folder : system.folders)
        names << QFileInfo(folder).fileName().toLower();
    for (const char* name : { "program files", "program files (x86)", "windows", "programdata" })
        QVERIFY2(names.contains(QLatin1String(name)), qPrintable(system.folders.join(", ")));
    QVERIFY2(system.virtualStore.endsWith(QLatin1String("/VirtualStore"), Qt::CaseInsensitive),
             qPrintable(system.virtualStore));

    QString programData;
    for (const QString& folder : system.folders) {
        if (QFileInfo(folder).fileName().compare(QLatin1String("ProgramData"), Qt::CaseInsensitive) == 0)
            programData = folder;
    }
    const QString game = QDir(programData)
                             .filePath(QStringLiteral("qvd-test-%1/%2")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QString::fromUtf8("세이브")));
    const QString store = virtualStoreFolderOf(game, system);
    QCOMPARE(store, system.virtualStore + game.mid(2));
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
    // Olvek01-03 in the game folder, a newer Olvek02 and an Olvek05 (in other letters) in its VirtualStore folder.
    SampleSaveOptions stale;
    stale.seed = 7;
    for (const char* name : { "Olvek01.qvd", "Olvek02.qvd", "Olvek03.qvd" })
        QVERIFY(writeBytes(QDir(game).filePath(name), sampleSaveBytes(stale)));
    QVERIFY(writeBytes(QDir(store).filePath("Olvek02.qvd"), sampleSaveBytes()));
    QVERIFY(writeBytes(QDir(store).filePath("OLVEK05.QVD"), sampleSaveBytes()));

    fixture.boxes.answer("OK");
    QVERIFY(fixture.start({ QDir::toNativeSeparators(game) }));
    QCOMPARE(QDir::currentPath().toLower(), QDir(game).canonicalPath().toLower());
    // Every slot the game reads, each where it reads it.
    QCOMPARE(fixture.listed(), QStringList({ "Olvek01.qvd", "Olvek02.qvd", "Olvek03.qvd", "Olvek05.qvd" }));
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QVERIFY(fixture.boxes.seen[0].text.contains(QDir::toNativeSeparators(store), Qt::CaseInsensitive));
    QVERIFY(fixture.boxes.seen[0].text.contains(QStringLiteral("Olvek02.qvd, Olvek05.qvd")));
    QVERIFY(fixture.boxes.seen[0].text.contains(QStringLiteral("Olvek01.qvd, Olvek03.qvd")));
    fixture.control<QComboBox>("ComboBox1")->setCurrentIndex(1);
    fixture.click("Button1");
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(1));
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(readBytes(QDir(store).filePath("Olvek02.qvd")), sampleSaveBytes());
    QCOMPARE(readBytes(QDir(game).filePath("Olvek02.qvd")), sampleSaveBytes(stale));
    fixture.window.reset();

    // A slot given by its game-folder path: the same view, that slot opened from where the game reads it; told once.
    QVERIFY(fixture.start({ QDir(game).filePath("Olvek01.qvd") }));
    QCOMPARE(QDir::currentPath().toLower(), QDir(game).canonicalPath().toLower());
    QCOMPARE(fixture.listed().size(), 4);
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(1));
    // Its save goes to the folder itself, which takes new files under Wine (a real Windows refuses them in Program
    // Files, and the save then makes the VirtualStore's copy: tested with a folder that refuses, above).
    auto* year = fixture.control<QLineEdit>("YearData");
    year->setFocus();
    year->selectAll();
    QTest::keyClick(year, Qt::Key_Delete);
    QTest::keyClicks(year, QStringLiteral("2001"));
    fixture.click("Button2");
    QCOMPARE(fixture.boxes.seen.size(), 1);
    QCOMPARE(readBytes(QDir(game).filePath("Olvek01.qvd")).mid(YearOffset, 2), QByteArray("\xD1\x07"));
    QVERIFY(!QFileInfo::exists(QDir(store).filePath("Olvek01.qvd")));
    fixture.window.reset();
    QVERIFY(fixture.start({ QDir(game).filePath("olvek05.qvd") }));
    QCOMPARE(fixture.window->FileLoaded, std::uint8_t(1));
    // A save keeps the file's name on disk as it was.
    fixture.click("Button2");
    QCOMPARE(QDir(store).entryList(QDir::Files), QStringList({ "Olvek02.qvd", "OLVEK05.QVD" }));
    QCOMPARE(fixture.boxes.seen.size(), 1);
}
#endif

QTEST_MAIN(TestProgramStart)
#include "tst_programstart.moc"
