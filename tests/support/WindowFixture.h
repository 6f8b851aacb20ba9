#pragma once

#include "SaveFixtures.h"

#include "editor/Unit1.h"
#include "platform/system/BackupFolder.h"
#include "platform/system/SystemFileServices.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

// Where a field lies in the file: in the general block, in a knight's or a city's record (the first by default).
inline int generalAt(const char* key)
{
    return fileOffset(generalField(key));
}

inline int knightAt(const char* key, int knight = 0)
{
    return fileOffset(knightField(key), knight);
}

inline int cityAt(const char* key, int city = 0)
{
    return fileOffset(cityField(key), city);
}

// Types text as key presses, one character each, as a keyboard layout that produces these characters would; unlike
// QTest::keyClicks this takes Hangul too.
inline void typeCharacters(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        const int key = character.isLetterOrNumber() && character.unicode() < 128 ? character.toUpper().unicode()
                                                                                  : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Titles the test's application as the program's own is titled, so that its boxes are captioned alike.
inline void titleLikeTheProgram()
{
    QCoreApplication::setApplicationName(Application::title());
}

// What a test saw of one message box.
struct SeenBox
{
    QString title;
    QString text;
    QString informativeText;
    // Every text of the box is shown as plain text, never read as markup.
    bool plainText = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Answers the program's modal message boxes from a timer, as a player would: by clicking a button by its text, or
// by pressing Escape. Every box a test meets must have its answer queued: a box that comes with none, or whose
// queued answer names no button of it, fails the test that met it, and is closed with Escape (its Cancel, No or OK)
// so that the test runs on to its end instead of hanging.
class BoxAnswerer : public QObject
{
public:
    static constexpr const char* Escape = "<Escape>";

    BoxAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, &BoxAnswerer::poll);
        timer.start(5);
    }

    void answer(const QString& button) { answers.push_back(button); }
    // For a test where a box may come or not (another process races the window): the answer to every box that comes
    // while none is queued, instead of failing the test.
    void answerAnyBoxWith(const QString& button) { standingAnswer = button; }
    // Runs `step` once, while the next box that comes is shown and before it is answered (another program acting
    // while the window waits for the player).
    void whileShown(std::function<void()> step) { nextBoxStep = std::move(step); }
    QList<SeenBox> seen;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenBox record;
        record.title = box->windowTitle();
        record.text = box->text();
        record.informativeText = box->informativeText();
        const QList<QLabel*> labels = box->findChildren<QLabel*>();
        record.plainText = std::all_of(labels.begin(), labels.end(), [](const QLabel* label) {
            return label->text().isEmpty() || label->textFormat() == Qt::PlainText;
        });
        record.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            record.buttons << button->text();
        if (box->defaultButton())
            record.defaultButton = box->defaultButton()->text();
        seen << record;

        if (nextBoxStep) {
            // Once: the box stays up meanwhile, and this poll is not run again until it is answered below.
            timer.stop();
            std::function<void()> step = std::move(nextBoxStep);
            nextBoxStep = nullptr;
            step();
            timer.start(5);
        }
        if (answers.empty() && !standingAnswer.isEmpty())
            answers.push_back(standingAnswer);
        if (answers.empty()) {
            fail(QStringLiteral("a message box came that the test did not expect"), record);
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        const QString reply = answers.front();
        answers.pop_front();
        if (reply == QLatin1String(Escape)) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == reply) {
                button->click();
                return;
            }
        }
        fail(QStringLiteral("the answer \"%1\" is no button of the message box").arg(reply), record);
        QTest::keyClick(box, Qt::Key_Escape);
    }

    static void fail(const QString& what, const SeenBox& box)
    {
        const QString message = QStringLiteral("%1: \"%2\", \"%3\", buttons %4")
                                    .arg(what, box.title, box.text, box.buttons.join(QLatin1String(", ")));
        QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
    }

    QTimer timer;
    std::deque<QString> answers;
    QString standingAnswer;
    std::function<void()> nextBoxStep;
};

// A temporary folder that is the user's data folder (where the backups go) for as long as it lives, so that no test
// writes into the real one. On Linux it is $XDG_DATA_HOME; on Windows the local application data folder, which the
// tests' Wine prefix reads from QVD_LOCAL_APPDATA whenever a program asks for it (tools/windows/windows-build.sh). A
// system where the folder does not follow ends the test at once, before anything is written.
class TemporaryDataFolder : public QTemporaryDir
{
public:
    TemporaryDataFolder()
        : previous(qgetenv(Variable))
        , hadOne(qEnvironmentVariableIsSet(Variable))
    {
        qputenv(Variable, QDir::toNativeSeparators(path()).toLocal8Bit());
        if (QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) != QDir(path()))
            qFatal("the user's data folder does not follow %s here: run the tests through ctest in the build folder",
                   Variable);
    }
    ~TemporaryDataFolder()
    {
        if (hadOne)
            qputenv(Variable, previous);
        else
            qunsetenv(Variable);
    }
    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;

private:
#ifdef Q_OS_WIN
    static constexpr const char* Variable = "QVD_LOCAL_APPDATA";
#else
    static constexpr const char* Variable = "XDG_DATA_HOME";
#endif
    QByteArray previous;
    bool hadOne;
};

// A window on a temporary save folder that is the working directory, as when a player starts the editor there, with a
// temporary data folder of its own.
class WindowFixture
{
public:
    explicit WindowFixture(FileServices* services = nullptr)
        : files(services ? services : &realFiles)
    {
        titleLikeTheProgram();
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    ~WindowFixture()
    {
        // The window first, while the data folder it may still use is there.
        window.reset();
        QDir::setCurrent(previousDirectory);
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // The backup folder of this save folder, and the names in it.
    QString backupFolder() const { return QString::fromStdString(backupFolderFor(folder.path().toStdString())); }
    QStringList backups() const { return folderEntries(backupFolder()); }
    // Puts a file where the backup folder would be, so that it cannot be made, for root as for anyone; the folder of
    // the writers' lock beside it still can.
    bool blockBackupFolder() const
    {
        return QDir().mkpath(QFileInfo(backupFolder()).path()) && writeBytes(backupFolder(), "in the way");
    }

    void writeSlot(const QString& name, const SampleSaveOptions& options = {})
    {
        QVERIFY(writeBytes(path(name), sampleSaveBytes(options)));
    }

    // Builds and shows the window, which lists the slots present now.
    TForm1* start()
    {
        window = std::make_unique<TForm1>(*files);
        window->show();
        // Key events go to the focus widget of the active window, as with a real keyboard.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        return window.get();
    }

    template<typename T = QWidget> T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning("no control named %s", name);
        return found;
    }

    void click(const char* button) { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }

    // Opens the first listed slot.
    void open() { click("Button1"); }

    QString statusText() const { return control<QLabel>("StatusPanel")->text(); }

    // Replaces the text of an edit as a player would: focus it, select all, type.
    void type(const char* edit, const QString& text)
    {
        auto* line = control<QLineEdit>(edit);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }

    QTemporaryDir folder;
    TemporaryDataFolder data;
    SystemFileServices realFiles;
    FileServices* files;
    BoxAnswerer boxes;
    std::unique_ptr<TForm1> window;

private:
    QString previousDirectory;
};
