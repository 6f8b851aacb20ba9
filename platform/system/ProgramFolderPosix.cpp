#include "platform/system/ProgramFolder.h"

#include <QFileInfo>

QString programFolder()
{
    // Linux names the program's file in /proc; elsewhere there is no such link, and so no folder.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}
