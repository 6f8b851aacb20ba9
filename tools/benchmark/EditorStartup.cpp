// The editor's start, for the start-up benchmark: the application and window built exactly as QVD_Editor.cpp
// builds them, shown, and its posted events (the first paint among them) delivered. It then prints, instead of
// running the event loop,
//   shown <monotonic ns> slots <listed slots>
// and with --open it also presses Open on the first slot and prints
//   peak <KiB>
// The player's program has no such output or option; this is a separate program linking the same editor library.

#include "editor/ProgramStart.h"
#include "editor/Unit1.h"
#include "platform/system/SystemFileServices.h"
#include "platform/toolkit/Application.h"
#include "tools/benchmark/BenchmarkSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>

#include <cstdio>

int main(int argc, char** argv)
{
    // As QVD_Editor.cpp, started with no path:
    Application application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeAll(QStringLiteral("--open"));
    const CommandLine commandLine = readCommandLine(arguments);
    if (!commandLine.start)
        return commandLine.exitStatus;

    SystemFileServices files;
    if (!enterWorkingFolder(*commandLine.start, files, *programSettings()).isEmpty())
        return ExitRefusedPath;
    TForm1 form(files);
    QObject::connect(&form, &TForm1::programEnded, &application, &QCoreApplication::quit, Qt::DirectConnection);
    showWindow(form, *commandLine.start);

    // What exec() would do first.
    settle();
    const auto* slotList = form.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    reportShown(slotList ? slotList->count() : -1);

    if (QCoreApplication::arguments().contains(QStringLiteral("--open"))) {
        form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        settle();
        std::printf("peak %lld loaded %d\n", static_cast<long long>(peakMemoryKiB()), int(form.FileLoaded));
    }
    std::fflush(stdout);
    return 0;
}
