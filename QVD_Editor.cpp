// The program: the application titled "Quorvald Editor" and its one window, working on the save slots of the
// folder it was started in, or of the folder or slot given as its argument.

#include "editor/ProgramStart.h"
#include "editor/Unit1.h"
#include "platform/system/SystemFileServices.h"
#include "platform/toolkit/Application.h"

#include <QSettings>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char** argv)
{
    Application application(argc, argv);
#ifdef Q_OS_WIN
    // Held while the program runs, and let go by the system when it ends: the installer and the uninstaller
    // (packaging/windows/NSIS.template.in) wait for it rather than replace the program's files under it.
    ::CreateMutexW(nullptr, FALSE, L"QuorvaldEditorRunning");
#endif
    const CommandLine commandLine = readCommandLine(QCoreApplication::arguments());
    if (!commandLine.start) {
        if (!commandLine.refusal.isEmpty())
            return refuseStart(commandLine.error, commandLine.refusal, commandLine.exitStatus);
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        return commandLine.exitStatus;
    }

    SystemFileServices files;
    const QString refusal = enterWorkingFolder(*commandLine.start, files, *programSettings());
    if (!refusal.isEmpty())
        return refuseStart(QStringLiteral("%1: %2\n").arg(QString::fromLocal8Bit(argv[0]), refusal),
                           folderRefusal(commandLine.start->folder), ExitRefusedPath);

    TForm1 form(files);
    QObject::connect(&form, &TForm1::programEnded, &application, &QCoreApplication::quit, Qt::DirectConnection);
    showWindow(form, *commandLine.start);
    return application.exec();
}
