/*
 * Supplies no protected folders and judges refusal by the folder's write permission.
 */
#include "platform/system/SaveFolderLocation.h"

#include <QFileInfo>

ProtectedFolders ProtectedFolders::ofSystem()
{
    return {};
}

bool systemRefusesNewFiles(const QString& folder)
{
    return !QFileInfo(folder).isWritable();
}
