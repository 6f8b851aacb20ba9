// The program: the application titled "Quorvald Editor" and its one window, working on the save slots of the
// folder it was started in, or of the folder or slot given as its argument.

#include "editor/ProgramStart.h"
#include "editor/Unit1.h"
#include "platform/Application.h"
#include "platform/QtFileServices.h"

#include <QSettings>

#include <cstdio>

int main(int argc, char** argv)
{
    Application application(argc, argv);
    const CommandLine commandLine = readCommandLine(QCoreApplication::arguments());
    if (!commandLine.start) {
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.error.toLocal8Bit().constData(), stderr);
        return commandLine.exitStatus;
    }

    QtFileServices files;
    const QString refusal = enterWorkingFolder(*commandLine.start, files, *programSettings());
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], refusal.toLocal8Bit().constData());
        return ExitRefusedPath;
    }

    TForm1 form(files);
    QObject::connect(&form, &TForm1::programEnded, &application, &QCoreApplication::quit, Qt::DirectConnection);
    showWindow(form, *commandLine.start);
    return application.exec();
}
