#pragma once

#include <QString>

// The folder of the running program's own file, found without a QCoreApplication (whose start would change the C
// library's locale): where the files installed with it are looked for. Empty when the system does not say.
QString programFolder();
