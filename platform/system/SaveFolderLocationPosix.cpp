/*
 * Lists no protected folders, so gameFolderOf answers with the folder it was given.
 */
#include "platform/system/SaveFolderLocation.h"

ProtectedFolders ProtectedFolders::ofSystem()
{
    return {};
}
